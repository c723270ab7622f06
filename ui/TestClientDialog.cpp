// The dialog frame: settings, the layout of dialog 101 and menu 202, initialisation and
// teardown, the message routing and the helpers every command group shares.
#include "ui/TestClientDialog.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

#include "errors/ErrorText.h"
#include "platform/RegularFile.h"
#include "session/BrickSession.h"
#include "session/CommandLine.h"
#include "session/Settings.h"
#include "tessel/ReaderWriter.h"

namespace ui {

using errors::GetErrorText;

using session::BrickSession;
using session::SessionRecord;
using window::Answer;
using window::CommandId;
using window::ControlKind;
using window::ControlSpec;
using window::DialogTemplate;
using window::kIdCancel;
using window::kMsgCommand;
using window::kMsgDestroy;
using window::kMsgInitDialog;
using window::kMsgUser;
using window::kNoControlId;
using window::kNoWindow;
using window::LParam;
using window::LResult;
using window::MenuItemSpec;
using window::MenuSpec;
using window::Message;
using window::StyleDisabled;
using window::StyleGroupStart;
using window::StyleHidden;
using window::StyleHScroll;
using window::StyleNone;
using window::StyleReadOnly;
using window::StyleVScroll;
using window::WindowHandle;
using window::WindowHost;
using window::WParam;

namespace {

// The controls of dialog 101, in tab order. Geometry in dialog units of a 372 by 289 frame.
constexpr ControlSpec kControls[] = {
    {IdEditor, ControlKind::MultiEdit, "", StyleHScroll | StyleVScroll, 7, 7, 262, 150},

    {kNoControlId, ControlKind::Label, "Brick:", StyleNone, 277, 9, 28, 8},
    {IdBrickList, ControlKind::DropList, "", StyleNone, 307, 7, 58, 60},
    {kNoControlId, ControlKind::Label, "Source:", StyleNone, 277, 26, 28, 8},
    {IdSourceList, ControlKind::DropList, "", StyleNone, 307, 24, 58, 60},

    {kNoControlId, ControlKind::GroupBox, "Download", StyleNone, 277, 42, 88, 36},
    {IdAutoClear, ControlKind::CheckBox, "Auto Clear", StyleNone, 283, 52, 76, 10},
    {IdAutoRun, ControlKind::CheckBox, "Auto Run", StyleNone, 283, 64, 76, 10},

    {kNoControlId, ControlKind::GroupBox, "Range", StyleNone, 277, 82, 88, 48},
    {IdRangeShort, ControlKind::RadioButton, "Short", StyleDisabled | StyleGroupStart, 283, 92, 76,
     10},
    {IdRangeMedium, ControlKind::RadioButton, "Medium", StyleDisabled, 283, 104, 76, 10},
    {IdRangeLong, ControlKind::RadioButton, "Long", StyleDisabled, 283, 116, 76, 10},

    {IdReceive, ControlKind::CheckBox, "Receive", StyleHidden, 283, 136, 76, 10},

    {IdOpenPort, ControlKind::PushButton, "Open", StyleNone, 7, 164, 50, 14},
    {IdClosePort, ControlKind::PushButton, "Close", StyleNone, 60, 164, 50, 14},
    {IdTest, ControlKind::PushButton, "Test", StyleNone, 113, 164, 50, 14},
    {IdStatistics, ControlKind::PushButton, "Statistics", StyleNone, 166, 164, 50, 14},
    {IdInfo, ControlKind::PushButton, "Info", StyleNone, 219, 164, 50, 14},

    {IdValidate, ControlKind::PushButton, "Validate", StyleNone, 7, 182, 50, 14},
    {IdExecute, ControlKind::PushButton, "Execute", StyleNone, 60, 182, 50, 14},
    {IdDownload, ControlKind::PushButton, "Download", StyleNone, 113, 182, 50, 14},
    {IdExecuteAsync, ControlKind::PushButton, "Async", StyleHidden, 166, 182, 50, 14},
    {IdUpload, ControlKind::PushButton, "Upload", StyleHidden, 219, 182, 50, 14},

    {IdDownloadFile, ControlKind::PushButton, "Download File", StyleNone, 7, 200, 50, 14},
    {IdDownloadFileName, ControlKind::Edit, "", StyleNone, 60, 200, 209, 14},
    {IdNewFirmware, ControlKind::PushButton, "New Firmware", StyleNone, 7, 218, 50, 14},
    {IdFirmwareFileName, ControlKind::Edit, "", StyleNone, 60, 218, 209, 14},

    {IdStress, ControlKind::PushButton, "Stress", StyleHidden, 277, 200, 40, 14},
    {IdStressCount, ControlKind::Edit, "", StyleHidden, 320, 200, 45, 14},

    {IdStatusBox, ControlKind::MultiEdit, "", StyleReadOnly | StyleVScroll, 7, 238, 358, 44},
};

// The third field greys an item, as the Convert to CSV entry shows; the fourth, where given, is a
// shortcut text. Entries with no text and id 0 sit between the groups.
constexpr MenuItemSpec kFileMenu[] = {
    {"&New", IdFileNew, false, "Ctrl+N"},
    {"&Open...", IdFileOpen, false, "Ctrl+O"},
    {"&Save", IdFileSave, false, "Ctrl+S"},
    {"Save &As...", IdFileSaveAs, false, "Ctrl+Shift+S"},
    {nullptr, 0, false},
    {"Save Session &Log...", IdSaveSessionLog, false},
    {nullptr, 0, false},
    {"E&xit", IdFileExit, false, "Ctrl+Q"},
};
// These reuse the push-button ids, so choosing an item and clicking its button reach the same case
// in RouteCommand.
constexpr MenuItemSpec kPortMenu[] = {
    {"&Open", IdOpenPort, false},
    {"&Test", IdTest, false},
    {"&Statistics", IdStatistics, false},
    {"&Close", IdClosePort, false},
};
// Execute Async is reachable here although its button is created hidden.
constexpr MenuItemSpec kScriptMenu[] = {
    {"&Validate", IdValidate, false},
    {"&Execute", IdExecute, false},
    {"Execute &Async", IdExecuteAsync, false},
    {"&Download", IdDownload, false},
};
// Upload and Stress are reachable here although their buttons are StyleHidden.
constexpr MenuItemSpec kSpecialMenu[] = {
    {"&Info", IdInfo, false},
    {"&Upload", IdUpload, false},
    {"&Stress", IdStress, false},
    {"Download &Firmware", IdNewFirmware, false},
    // Greyed in the menu only: the command itself is routed like any other.
    {"&Convert to CSV", IdConvertToCsv, true},
    {"&Macro To CSV", IdMacroToCsv, false},
};
constexpr MenuItemSpec kHelpMenu[] = {
    {"About", IdAbout, false},
    {"&History", IdHistory, false},
};

// The count is deduced from the array type at compile time, so kMenus and kTemplate follow their
// arrays when items are added or removed.
template <typename T, int N> constexpr int CountOf(const T (&)[N])
{
    return N;
}

// The five top-level menus, each pointing at its item array and that array's count.
constexpr MenuSpec kMenus[] = {
    {"&File", kFileMenu, CountOf(kFileMenu)},
    {"&Port", kPortMenu, CountOf(kPortMenu)},
    {"&Script", kScriptMenu, CountOf(kScriptMenu)},
    // Each title has a key of its own: P belongs to Port.
    {"Sp&ecial", kSpecialMenu, CountOf(kSpecialMenu)},
    {"&Help", kHelpMenu, CountOf(kHelpMenu)},
};

// Frame size 372 by 289 is the frame the control geometry in kControls is laid out for; font is
// named with point size 8.
constexpr DialogTemplate kTemplate = {
    kDialogTemplateId, kDialogCaption, "MS Sans Serif", 8, 372, 289, kControls, CountOf(kControls),
    kMenuId,           kMenus,         CountOf(kMenus),
};

// Status texts formatted from a port name and a brick name fit easily; longer ones are cut.
constexpr int kFormattedStatusSize = 1024;

// A script larger than this is not a script; the editor refuses it rather than the memory.
constexpr long kMaxScriptFileSize = 16L * 1024 * 1024;

// The text of a window title: caption, " - " and a 260-character file name.
constexpr int kTitleSize = 300;

// Example: size 4 and text "COM10" give "COM" and a terminator. A null text stores an empty
// string.
void CopyText(char* target, std::uint32_t size, const char* text)
{
    // Cut to the buffer, terminator included.
    std::snprintf(target, size, "%s", text ? text : "");
}

// The part of a path after its last '/' or '\': a Linux path separates with '/', a Windows
// one with '\'; either ends a directory.
const char* FileNamePart(const char* path)
{
    // The whole path is the answer until a separator is met, so "a.txt" returns itself,
    // "d/s\\a.txt" returns "a.txt", and a path ending in a separator returns an empty name.
    const char* name = path;
    for (const char* p = path; *p != '\0'; ++p) {
        if (*p == '/' || *p == '\\') {
            name = p + 1;
        }
    }
    return name;
}

} // namespace

const DialogTemplate& TestClientDialogTemplate()
{
    // Every Create uses this one static template.
    return kTemplate;
}

// record_ binds to the caller's record or to ownRecord_, which is made only when none is given;
// this relies on ownRecord_ being initialised before record_, and recorder_ before host_. Every
// host_ call below goes through recorder_, which wraps the real host and writes into record_.
TestClientDialog::TestClientDialog(WindowHost& host, const char* commandLine, SessionRecord* record)
    : ownRecord_(record == nullptr ? std::make_unique<SessionRecord>() : nullptr),
      record_(record != nullptr ? *record : *ownRecord_), recorder_(host, record_), host_(recorder_)
{
    // The window half of the target is filled in OnInitDialog, once a handle exists.
    postTarget_.host = &host_;

    // A null command line is split as an empty one.
    const session::CommandLineParts parts =
        session::SplitCommandLine(commandLine ? commandLine : "");
    // Cut, the name would open (and a Save write) another file: kept aside to be shown.
    if (parts.currentFile.size() < kPathSize) {
        // A name shorter than kPathSize fits currentFile_ with its terminator.
        SetCurrentFile(parts.currentFile.c_str());
    } else {
        // Shown as a failure in OnInitDialog; currentFile_ stays empty, so no file is loaded at
        // start.
        startupFileTooLong_ = parts.currentFile;
    }

    // Read from the settings path the command line named.
    const session::DialogSettings settings =
        session::ReadDialogSettings(parts.settingsPath.c_str());
    // Each text setting is cut to its buffer by CopyText.
    CopyText(firmwareFile_, sizeof firmwareFile_, settings.firmwareFile);
    CopyText(firmwareDir_, sizeof firmwareDir_, settings.firmwareDir);
    CopyText(serialPort_, sizeof serialPort_, settings.serialPort);
    CopyText(usbPort_, sizeof usbPort_, settings.usbPort);
    autoRun_ = settings.autoRun;
    autoClear_ = settings.autoClear;
    autoDownload_ = settings.autoDownload;
    CopyText(logFile_, sizeof logFile_, settings.logFile);

    // With nothrow the session may be null; every user below checks session_ before calling it.
    session_ = new (std::nothrow) BrickSession(parts.settingsPath.c_str());
    // Called after session_ is made, so the Library fact can carry its path.
    RecordStartFacts(parts.settingsPath.c_str());

    // The options are kept even without a session, but only applied to one that exists.
    traceOptions_ = session::ReadTraceOptions(parts.settingsPath.c_str());
    if (session_ != nullptr) {
        session::ApplyTraceOptions(*session_, traceOptions_);
    }
}

TestClientDialog::~TestClientDialog()
{
    // If destroying the window delivers kMsgDestroy, OnDestroy has already deleted session_ and
    // set it null, and the delete below does nothing.
    if (handle() != kNoWindow) {
        host_.DestroyWindow(handle());
    }
    // A window that was never made leaves the session to us.
    delete session_;
    session_ = nullptr;
}

bool TestClientDialog::Create()
{
    // This dialog is handed over as the receiver of the window's messages.
    const WindowHandle window = host_.CreateDialogWindow(TestClientDialogTemplate(), this);
    // No window means nothing is shown and the caller gets false.
    if (window == kNoWindow) {
        return false;
    }
    host_.ShowWindow(window);
    return true;
}

bool TestClientDialog::OnMessage(Message message, WParam wParam, LParam lParam, LResult& result)
{
    // Every handled message answers 0; false tells the host the message was not handled here.
    result = 0;
    if (message == kMsgInitDialog) {
        OnInitDialog();
        return true;
    }
    if (message == kMsgDestroy) {
        OnDestroy();
        return true;
    }
    // Every id in the range goes to OnCustomMessage, including those it ignores.
    if (message >= kMsgUser && message <= kMsgUserLast) {
        OnCustomMessage(message, wParam, lParam);
        return true;
    }
    if (message == kMsgCommand) {
        // Routed by the id alone, whatever the notification code.
        return RouteCommand(CommandId(wParam));
    }
    return false;
}

void TestClientDialog::OnUndelivered(Message message, WParam wParam, LParam lParam)
{
    // A result file travels with its message; nobody else will release it.
    if (message == kMsgExecResult) {
        // Only kMsgExecResult carries an owned pointer in lParam; the other custom messages carry
        // plain numbers.
        auto* file = reinterpret_cast<ReaderWriter*>(lParam);
        BrickSession::ReleaseReaderWriter(&file);
    }
}

// Long: a switch with one case per command id of the dialog template.
bool TestClientDialog::RouteCommand(int id)
{
    switch (id) {
    // Cancel takes the same path as File Exit, with its download and save questions.
    case kIdCancel:
    case IdFileExit:
        OnExit();
        break;
    case IdFileNew:
        OnFileNew();
        break;
    case IdFileOpen:
        OnFileOpen();
        break;
    // The five recent-file ids are consecutive: IdRecentFile1 + 3, for example, calls
    // OnRecentFile(3).
    case IdRecentFile1:
    case IdRecentFile1 + 1:
    case IdRecentFile1 + 2:
    case IdRecentFile1 + 3:
    case IdRecentFile1 + 4:
        // Fails the build if the recent-file count changes without the cases.
        static_assert(kRecentFileCount == 5, "one case per recent file");
        OnRecentFile(id - IdRecentFile1);
        break;
    case IdFileSave:
        OnFileSave();
        break;
    case IdFileSaveAs:
        OnFileSaveAs();
        break;
    case IdAbout:
        OnAbout();
        break;
    case IdOpenPort:
        OnOpenPort();
        break;
    case IdClosePort:
        OnClosePort();
        break;
    case IdTest:
        OnTest();
        break;
    case IdStatistics:
        OnStatistics();
        break;
    // Each radio button maps to its range constant.
    case IdRangeShort:
        OnRange(tessel::RangeShort);
        break;
    case IdRangeMedium:
        OnRange(tessel::RangeMedium);
        break;
    case IdRangeLong:
        OnRange(tessel::RangeLong);
        break;
    case IdValidate:
        OnValidate();
        break;
    case IdExecute:
        OnExecute();
        break;
    case IdExecuteAsync:
        OnExecuteAsync();
        break;
    case IdDownload:
        OnDownload();
        break;
    case IdDownloadFile:
        OnDownloadFile();
        break;
    case IdReceive:
        OnReceive();
        break;
    case IdNewFirmware:
        OnDownloadFirmware();
        break;
    case IdInfo:
        OnInfo();
        break;
    case IdUpload:
        OnUpload();
        break;
    case IdStress:
        OnStress();
        break;
    case IdConvertToCsv:
        OnConvertToCsv();
        break;
    case IdMacroToCsv:
        OnMacroToCsv();
        break;
    case IdSaveSessionLog:
        OnSaveSessionLog();
        break;
    default:
        // Unknown ids are reported as not handled.
        return false;
    }
    return true;
}

void TestClientDialog::OnCustomMessage(Message message, WParam wParam, LParam lParam)
{
    // wParam carries a packed code: its low 32 bits are the signed value.
    const auto status = static_cast<std::int32_t>(static_cast<std::uint32_t>(wParam));
    switch (message) {
    case kMsgStressNext:
        // The next iteration starts here; StressStep ends the chain once the count typed in is
        // passed.
        ++stressIteration_;
        StressStep();
        break;
    case kMsgDownloadProgress: {
        // lParam carries the command count reached so far.
        const auto count = static_cast<std::int32_t>(lParam);
        // The download has ended before its last report is handled, as an execution has
        // before its result is: the handler may hold a whole Trouble Shooter session, and its
        // closing steps may start new work.
        if ((status < 0 || count >= downloadTotal_) && downloadsInFlight_ > 0) {
            --downloadsInFlight_;
        }
        OnDownloadProgress(status, count);
        break;
    }
    case kMsgExecResult:
        // Same guard as downloads: a result without a matching start leaves the counter at zero.
        if (execsInFlight_ > 0) {
            --execsInFlight_;
        }
        // The result file passes to OnExecResult with the message.
        OnExecResult(status, reinterpret_cast<ReaderWriter*>(lParam));
        break;
    case kMsgBrickMessage:
        // Both values are cut to their low 32 bits.
        OnBrickMessage(status, static_cast<std::int32_t>(lParam));
        break;
    default:
        // WM_USER+0 and +5 to +10 are accepted and ignored.
        break;
    }
}

void TestClientDialog::OnInitDialog()
{
    // Set before the port is opened below, so any callback from here on posts to this window.
    postTarget_.window = handle();
    const WindowHandle window = handle();

    // The order of these items must match BrickListRover and BrickListOnyx2, which ListSelect and
    // SelectedBrickType use as positions.
    host_.ListAdd(window, IdBrickList, "Rover");
    host_.ListAdd(window, IdBrickList, "Onyx2");
    host_.ListSelect(window, IdBrickList, BrickListOnyx2);

    // Same rule for the source list: the order must match the SourceList constants
    // SelectedSourceType tests.
    host_.ListAdd(window, IdSourceList, "Script");
    host_.ListAdd(window, IdSourceList, "Opal");
    host_.ListAdd(window, IdSourceList, "RAW");
    host_.ListAdd(window, IdSourceList, "BIN");
    host_.ListSelect(window, IdSourceList, SourceListScript);

    host_.SetCheck(window, IdAutoClear, autoClear_);
    host_.SetCheck(window, IdAutoRun, autoRun_);
    // The stress test runs 100 iterations unless the count is changed.
    host_.SetControlText(window, IdStressCount, "100");
    host_.SetControlText(window, IdFirmwareFileName, firmwareFile_);

    // Room for the device prefix on top of a whole 260-character port setting.
    char port[kPathSize + 4] = {};
    // The USB port is tried first; the serial port only when USB is not set or Create returned 0.
    // Example: usbPort_ "usb0" becomes kPortPrefix followed by "usb0".
    if (session_ != nullptr && usbPort_[0] != '\0') {
        std::snprintf(port, sizeof port, "%s%s", tessel::kPortPrefix, usbPort_);
        brickHandle_ = session_->Create(port);
    }
    if (session_ != nullptr && brickHandle_ == 0 && serialPort_[0] != '\0') {
        std::snprintf(port, sizeof port, "%s%s", tessel::kPortPrefix, serialPort_);
        brickHandle_ = session_->Create(port);
    }
    // port holds the last name tried, which is the one that opened.
    if (brickHandle_ != 0) {
        OnPortOpened(port);
    }

    // Loaded before the startup file below.
    LoadRecentFiles();

    if (!startupFileTooLong_.empty()) {
        ShowFailureF("File name too long: %s", startupFileTooLong_.c_str());
        startupFileTooLong_.clear();
    }
    // The title and an automatic download follow only a successful load; a failed one clears
    // currentFile_ so the dialog holds no file name.
    if (currentFile_[0] != '\0') {
        if (LoadScriptFile(currentFile_)) {
            UpdateTitle();
            if (autoDownload_) {
                OnDownload();
            }
        } else {
            currentFile_[0] = '\0';
        }
    }
}

void TestClientDialog::OnDestroy()
{
    // While receiving, Exec is called with null arguments before the handle is destroyed, and
    // receiving_ is cleared.
    if (brickHandle_ != 0 && session_ != nullptr) {
        if (receiving_) {
            session_->Exec(brickHandle_, nullptr, nullptr, nullptr, nullptr, nullptr);
            receiving_ = false;
        }
        session_->Destroy(brickHandle_);
    }
    // Cleared even without a session, so PortReady fails from now on.
    brickHandle_ = 0;
    // Terminates the library, whose threads then call back no more.
    delete session_;
    session_ = nullptr;
}

void TestClientDialog::OnExit()
{
    // Quitting ends a download a second later; the person is asked first.
    if (downloadsInFlight_ > 0 && handle() != kNoWindow &&
        !host_.AskYesNo(handle(), "A download is still running. Quit anyway?", kDialogCaption)) {
        return;
    }
    // A refused or failed save keeps the dialog open.
    if (!SaveChangesFirst()) {
        return;
    }
    if (handle() != kNoWindow) {
        host_.DestroyWindow(handle());
    }
    // Posted after the window is destroyed.
    host_.PostQuit(0);
}

bool TestClientDialog::SaveChangesFirst()
{
    // Without a window or unmodified text there is nothing to save, so the caller goes on.
    if (handle() == kNoWindow || !host_.IsEditModified(handle(), IdEditor)) {
        return true;
    }
    // Room for a whole file name plus the question; snprintf cuts anything longer.
    char question[kPathSize + 32];
    std::snprintf(question, sizeof question, "Save changes to %s?",
                  currentFile_[0] != '\0' ? FileNamePart(currentFile_) : "Untitled");
    switch (host_.AskYesNoCancel(handle(), question, kDialogCaption)) {
    case Answer::Yes:
        OnFileSave();
        // A cancelled Save As or a failed write keeps the changes, and the caller stops.
        return !host_.IsEditModified(handle(), IdEditor);
    case Answer::No:
        return true;
    // Cancel stops the caller by returning false below.
    case Answer::Cancel:
        break;
    }
    return false;
}

std::unique_ptr<char[]> TestClientDialog::ReadEditorText()
{
    // Sized from the editor's length, so a large text takes one read; the loop still
    // catches a text that grew in between, since a full buffer means there may be more.
    std::uint32_t n = 1024;
    const std::uint32_t length = host_.GetControlTextLength(handle(), IdEditor);
    while (n < length + 2 && n < 0x40000000u) {
        n *= 2;
    }
    for (;;) {
        std::unique_ptr<char[]> text(new (std::nothrow) char[n + 1]);
        // On allocation failure an empty one-character string is returned, never null, so callers
        // see empty text.
        if (!text) {
            std::unique_ptr<char[]> empty(new char[1]);
            empty[0] = '\0';
            return empty;
        }
        const std::uint32_t got = host_.GetControlText(handle(), IdEditor, text.get(), n);
        // The buffer has n + 1 chars, so index n is always in range.
        text[got < n ? got : n] = '\0';
        // A read that left at least one char spare is complete; n 4096 with got 4095 doubles to
        // 8192 and reads again, until the cap.
        if (got + 1 < n || n >= 0x40000000u) {
            return text;
        }
        n *= 2;
    }
}

tessel::Short TestClientDialog::SelectedBrickType()
{
    // Any selection other than Rover, none included, gives Onyx2.
    return host_.ListSelection(handle(), IdBrickList) == BrickListRover ? tessel::BrickRover
                                                                        : tessel::BrickOnyx2;
}

std::int32_t TestClientDialog::SelectedSourceType()
{
    switch (host_.ListSelection(handle(), IdSourceList)) {
    case SourceListOpal:
        return tessel::FileOpal;
    case SourceListRaw:
        return tessel::FileRaw;
    case SourceListBin:
        return tessel::FileCode;
    default:
        // Script for the Script item and any other selection.
        return tessel::FileScript;
    }
}

void TestClientDialog::UpdateTitle()
{
    char title[kTitleSize];
    // An empty currentFile_ leaves nothing after the " - ".
    std::snprintf(title, sizeof title, "%s - %s", kDialogCaption, FileNamePart(currentFile_));
    host_.SetWindowTitle(handle(), title);
}

bool TestClientDialog::LoadScriptFile(const char* path)
{
    // A null or empty path fails without a message.
    if (path == nullptr || path[0] == '\0') {
        return false;
    }
    // A FIFO or a device would block the open or never end; a folder has no bytes to show.
    bool notRegular = false;
    std::FILE* file = platform::OpenRegularFile(path, &notRegular);
    if (file == nullptr) {
        // Only a non-regular file is reported; other open failures stay silent.
        if (notRegular) {
            ShowFailureF("Could not open %s: not a regular file", path);
        }
        return false;
    }
    bool loaded = false;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        // Size is taken by seeking to the end; an ftell of -1 fails silently.
        const long size = std::ftell(file);
        if (size > kMaxScriptFileSize) {
            ShowFailureF("Could not open %s: larger than 16 MiB", path);
        } else if (size >= 0 && std::fseek(file, 0, SEEK_SET) == 0) {
            // One extra char for the terminator; an allocation failure returns false silently.
            std::unique_ptr<char[]> text(new (std::nothrow) char[size + 1]);
            if (text) {
                const std::size_t got = std::fread(text.get(), 1, size, file);
                // The editor ends its text at a zero byte: a Save would then cut the file.
                const void* zero = got == static_cast<std::size_t>(size)
                                       ? std::memchr(text.get(), '\0', got)
                                       : nullptr;
                if (zero != nullptr) {
                    ShowFailureF("Could not open %s: a zero byte at offset %ld", path,
                                 static_cast<long>(static_cast<const char*>(zero) - text.get()));
                } else if (got == static_cast<std::size_t>(size)) {
                    text[size] = '\0';
                    host_.SetControlText(handle(), IdEditor, text.get());
                    loaded = true;
                }
            }
        }
    }
    // Reached on every path once the file is open.
    std::fclose(file);
    return loaded;
}

tessel::Long TestClientDialog::RunCommand(const char* text, tessel::Short brickType)
{
    if (session_ == nullptr) {
        return static_cast<tessel::Long>(tessel::kLinkFailed);
    }
    ReaderWriter* object = nullptr;
    // Translate, then execute the resulting object on the open brick.
    tessel::Long code = session_->TranslateText(brickType, tessel::FileScript, text, &object,
                                                nullptr, nullptr, nullptr);
    if (code >= 0) {
        code = session_->ExecCode(brickHandle_, object, nullptr, nullptr, nullptr, nullptr);
    }
    // The object is released whether or not translation succeeded.
    BrickSession::ReleaseReaderWriter(&object);
    return code;
}

std::unique_ptr<char[]> TestClientDialog::ReadFileText(ReaderWriter* file)
{
    if (file == nullptr) {
        return nullptr;
    }
    // An object that cannot be opened for reading gives null.
    if (file->openRead().packedCode() != RwOk.packedCode()) {
        return nullptr;
    }
    std::unique_ptr<char[]> text;
    const std::int32_t size = file->size();
    // An empty or negatively sized file closes and returns null.
    if (size > 0) {
        text.reset(new (std::nothrow) char[static_cast<std::size_t>(size) + 1]);
        if (text) {
            const std::int32_t got = file->read(text.get(), size);
            // A read that returns 0, a negative count or more than size leaves an empty string.
            text[got > 0 && got <= size ? got : 0] = '\0';
        }
    }
    file->close();
    return text;
}

bool TestClientDialog::DownloadObject(ReaderWriter* object)
{
    // Zero or fewer commands starts nothing and returns false; StressStep ends the test on that
    // false.
    downloadTotal_ = BrickSession::CountCommands(object);
    if (downloadTotal_ <= 0) {
        ShowFailure("No code");
        return false;
    }
    ShowStatus("Downloading");
    // The progress bar runs from 0 to the command total and is reset to 0, 0 if the download
    // cannot start.
    host_.ShowProgress(handle(), IdStatusBox, 0, downloadTotal_);
    host_.Repaint(handle());
    // The start tick is kept in downloadStart_.
    downloadStart_ = host_.TickCount();
    const tessel::Long code =
        session_ != nullptr
            ? session_->Download(brickHandle_, object, DownloadCallback, CallbackContext())
            : static_cast<tessel::Long>(tessel::kLinkFailed);
    if (code < 0) {
        host_.ShowProgress(handle(), IdStatusBox, 0, 0);
        ShowError(code, nullptr);
        OfferTroubleShooter(code);
        return false;
    }
    // Counted only once the download has started; OnCustomMessage lowers the count at its end.
    ++downloadsInFlight_;
    return true;
}

tessel::Long TestClientDialog::StartAsyncExec(ReaderWriter* object)
{
    if (session_ == nullptr) {
        return static_cast<tessel::Long>(tessel::kLinkFailed);
    }
    const tessel::Long code = session_->ExecCode(brickHandle_, object, &asyncResult_, nullptr,
                                                 ExecCallback, CallbackContext());
    // Counted only when the execution started; kMsgExecResult lowers it.
    if (code >= 0) {
        ++execsInFlight_;
    }
    return code;
}

bool TestClientDialog::PortReady()
{
    // One message covers both a closed port and a missing library.
    if (brickHandle_ == 0 || session_ == nullptr) {
        ShowFailure("Port not open");
        return false;
    }
    return true;
}

// Unlike PortReady, a missing library is reported with the kLinkFailed error text.
bool TestClientDialog::PortAndLibraryReady()
{
    if (brickHandle_ == 0) {
        ShowFailure("Port not open");
        return false;
    }
    if (session_ == nullptr) {
        ShowError(static_cast<std::int32_t>(tessel::kLinkFailed), nullptr);
        return false;
    }
    return true;
}

void TestClientDialog::ShowStatus(const char* text)
{
    host_.SetControlText(handle(), IdStatusBox, text ? text : "");
}

void TestClientDialog::ShowStatusV(const char* format, va_list args, bool failure)
{
    char text[kFormattedStatusSize];
    // Text is cut to kFormattedStatusSize bytes, terminator included.
    std::vsnprintf(text, sizeof text, format, args);
    if (failure) {
        failureShown_ = true;
    }
    ShowStatus(text);
}

// Same as ShowStatusV but leaves failureShown_ alone; ShowFailureF sets it.
void TestClientDialog::ShowStatusF(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ShowStatusV(format, args, false);
    va_end(args);
}

void TestClientDialog::ShowFailure(const char* text)
{
    failureShown_ = true;
    ShowStatus(text);
}

void TestClientDialog::ShowFailureF(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ShowStatusV(format, args, true);
    va_end(args);
}

// Shows the library's text for code as a failure.
void TestClientDialog::ShowError(std::int32_t code, IError* sink)
{
    ShowFailure(GetErrorText(code, sink));
}

void TestClientDialog::PlaceEditorCaret(std::int32_t position)
{
    host_.SetEditSelection(handle(), IdEditor, position, position);
}

void TestClientDialog::FocusEditor()
{
    host_.SetFocus(handle(), IdEditor);
}

void TestClientDialog::SetCurrentFile(const char* path)
{
    CopyText(currentFile_, sizeof currentFile_, path);
}

namespace {

// Posts for a callback; any thread. False when there is nowhere to post.
bool PostFromCallback(void* context, Message message, tessel::Long status, LParam lParam)
{
    // The context is the PostTarget this dialog holds.
    const auto* target = static_cast<const PostTarget*>(context);
    if (target == nullptr || target->host == nullptr) {
        return false;
    }
    // The status goes through uint32 so OnCustomMessage can recover its sign.
    return target->host->PostMessage(
        target->window, message, static_cast<WParam>(static_cast<std::uint32_t>(status)), lParam);
}

} // namespace

int TSL_STDCALL TestClientDialog::DownloadCallback(tessel::Long status, void* context,
                                                   tessel::Long count, ReaderWriter* result)
{
    // A null context answers 0; otherwise 1, whether or not the post succeeded.
    if (context == nullptr) {
        return 0;
    }
    PostFromCallback(context, kMsgDownloadProgress, status, count);
    return 1;
}

int TSL_STDCALL TestClientDialog::ExecCallback(tessel::Long status, void* context,
                                               tessel::Long count, ReaderWriter* result)
{
    // The result file is the receiver's whether or not there is anywhere to post it.
    if (context == nullptr) {
        BrickSession::ReleaseReaderWriter(&result);
        return 0;
    }
    if (!PostFromCallback(context, kMsgExecResult, status, reinterpret_cast<LParam>(result))) {
        // The window is gone: the file was handed to us and nobody else will release it.
        BrickSession::ReleaseReaderWriter(&result);
    }
    return 1;
}

int TSL_STDCALL TestClientDialog::ReceiveCallback(tessel::Long status, void* context,
                                                  tessel::Long count, ReaderWriter* result)
{
    if (context == nullptr) {
        return 0;
    }
    // Brick messages travel as numbers only; the result argument is not used.
    PostFromCallback(context, kMsgBrickMessage, status, count);
    return 1;
}

} // namespace ui
