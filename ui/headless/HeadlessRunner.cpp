// The headless command runner.
#include "ui/headless/HeadlessRunner.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <istream>
#include <ostream>

#include "session/SessionRecord.h"
#include "troubleshooter/HeadlessHelpViewer.h"
#include "ui/TestClientDialog.h"

namespace ui {

using session::SessionRecord;
using troubleshooter::HeadlessHelpViewer;
using window::Answer;
using window::ControlKind;
using window::ControlSpec;
using window::DialogTemplate;
using window::kMsgCommand;
using window::kNoWindow;
using window::MakeCommand;
using window::MenuItemSpec;
using window::MenuSpec;
using window::WindowHandle;

namespace {

// Id of the help command that closes the help file, and the hidden help window's class.
constexpr int kHelpQuitCommand = 2000;
// finish looks for a window of this class to close the help before exiting.
constexpr const char* kHelpWindowClass = "trbl_wnd";
// The caption of the Trouble Shooter offers: asking it means the command failed.
constexpr const char* kOfferCaption = "Diagnostics";

// Compares bytes with ASCII case folded; both strings must end together, so "Open" does not equal
// "Open File". b must be null-terminated.
bool EqualNoCase(const std::string& a, const char* b)
{
    std::size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return i == a.size() && b[i] == '\0';
}

// Trailing '\r' is removed as well, so input with CRLF line ends works: "  Wait 50\r" becomes
// "Wait 50".
std::string Trim(const std::string& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) {
        ++begin;
    }
    while (end > begin &&
           (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r')) {
        --end;
    }
    return text.substr(begin, end - begin);
}

// "on"/"yes"/"1" and "off"/"no"/"0"; -1 for anything else.
int ParseSwitch(const std::string& text)
{
    // Words ignore case, but digits must match exactly: "ON" gives 1, and "01" gives -1.
    if (EqualNoCase(text, "on") || EqualNoCase(text, "yes") || text == "1") {
        return 1;
    }
    if (EqualNoCase(text, "off") || EqualNoCase(text, "no") || text == "0") {
        return 0;
    }
    return -1;
}

bool ParseInt(const std::string& text, long& value)
{
    // strtol would consume nothing from "" and stop at the terminator, so an empty text would pass
    // as 0 without this check.
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    // Text after the digits is rejected: "12x" fails and "12" passes.
    return end != nullptr && *end == '\0';
}

std::int64_t NowMs()
{
    using namespace std::chrono;
    // The steady clock, so deadlines do not move when the wall clock is set.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A caption as a command name: the '&' that marks its access key left out ("&&" stands for
// one '&').
std::string CommandName(const char* caption)
{
    // "&Open..." becomes "Open..." and "Save && Exit" becomes "Save & Exit"; a lone '&' at the end
    // is dropped.
    std::string name;
    for (const char* c = caption; *c != '\0'; ++c) {
        if (*c == '&') {
            ++c;
            if (*c == '\0') {
                break;
            }
        }
        name += *c;
    }
    return name;
}

bool EndsWithEllipsis(const std::string& name)
{
    // Needs more than the dots, so a name of just "..." is not split into an empty name.
    return name.size() > 3 && name.compare(name.size() - 3, 3, "...") == 0;
}

} // namespace

// One script command: its name, the member that runs it, and the control ids that member uses.
struct HeadlessRunner::Command {
    std::string name;
    Handler handler;
    int id;     // the command id, or the control the argument goes to
    int editId; // onClickEdit: the edit box
};

std::vector<HeadlessRunner::Command> HeadlessRunner::CommandTable()
{
    using R = HeadlessRunner;
    // The fixed entries come first, so a template caption with the same name (ignoring case) is
    // skipped and these handlers win.
    std::vector<Command> table = {
        // Buttons and menu items with an argument of their own, a name of their own, or a
        // name another item also has ("Open" is the port's, "Open..." the file's).
        {"Open File", &R::onClickChoice, IdFileOpen, 0},
        {"Save", &R::onClickChoice, IdFileSave, 0}, // FILE answers a Save As dialog
        {"Exit", &R::onExit, IdFileExit, 0},
        {"Open", &R::onClickChoice, IdOpenPort, 0}, // PORT answers the choice of ports
        {"Download Firmware", &R::onClickEdit, IdNewFirmware, IdFirmwareFileName},
        {"New Firmware", &R::onClickEdit, IdNewFirmware, IdFirmwareFileName},
        {"Download File", &R::onClickEdit, IdDownloadFile, IdDownloadFileName},
        {"Stress", &R::onClickEdit, IdStress, IdStressCount},
        {"Receive", &R::onReceive, IdReceive, 0},
        // What a person types or chooses
        {"Auto Clear", &R::onCheckBox, IdAutoClear, 0},
        {"Auto Run", &R::onCheckBox, IdAutoRun, 0},
        {"Brick", &R::onList, IdBrickList, 0},
        {"Source", &R::onList, IdSourceList, 0},
        {"Editor", &R::onEditor, IdEditor, 0},
        {"Set", &R::onSetText, 0, 0},
        {"Check", &R::onSetCheck, 0, 0},
        {"Answer", &R::onAnswer, 0, 0},
        // Checks and pacing
        {"Expect Title", &R::onExpectTitle, 0, 0},
        {"Expect Editor", &R::onExpectEditor, 0, 0},
        {"Expect File", &R::onExpectFile, 0, 0},
        {"Expect", &R::onExpect, 0, 0},
        {"Print", &R::onPrint, 0, 0},
        {"Wait Status", &R::onWaitStatus, 0, 0},
        {"Wait", &R::onWait, 0, 0},
        {"Pump", &R::onPump, 0, 0},
        {"Help", &R::onHelp, 0, 0},
    };
    AddTemplateCommands(table);
    return table;
}

void HeadlessRunner::AddTemplateCommands(std::vector<Command>& table)
{
    using R = HeadlessRunner;
    // The first entry of a name wins; any later one that matches it ignoring case is dropped.
    const auto add = [&table](const std::string& name, Handler handler, int id) {
        for (const Command& command : table) {
            if (EqualNoCase(name, command.name.c_str())) {
                return;
            }
        }
        table.push_back({name, handler, id, 0});
    };
    // Every other button and menu item by its caption. An item whose caption ends in "..."
    // shows a file dialog that the argument answers; it goes by its name without the dots too.
    const DialogTemplate& layout = TestClientDialogTemplate();
    for (int i = 0; i < layout.controlCount; ++i) {
        const ControlSpec& control = layout.controls[i];
        // Radio buttons are clicked by name just like push buttons.
        if (control.kind == ControlKind::PushButton || control.kind == ControlKind::RadioButton) {
            add(CommandName(control.caption), &R::onClick, control.id);
        }
    }
    for (int m = 0; m < layout.menuCount; ++m) {
        const MenuSpec& menu = layout.menus[m];
        for (int i = 0; i < menu.itemCount; ++i) {
            const MenuItemSpec& item = menu.items[i];
            if (item.caption == nullptr) {
                continue;
            }
            const std::string name = CommandName(item.caption);
            if (!EndsWithEllipsis(name)) {
                add(name, &R::onClick, item.id);
                continue;
            }
            // "Save As..." and "Save As" both reach the same item, and the argument answers its
            // file dialog.
            add(name, &R::onClickChoice, item.id);
            add(name.substr(0, name.size() - 3), &R::onClickChoice, item.id);
        }
    }
}

const HeadlessRunner::Command* HeadlessRunner::matchCommand(const std::string& line,
                                                            std::string& argument) const
{
    // Picks the longest name that is a case-insensitive prefix of the line and is followed by the
    // line's end or a blank: "Expect Title x" picks "Expect Title" over "Expect", and "Opened"
    // matches nothing.
    const Command* best = nullptr;
    std::size_t bestLength = 0;
    for (const Command& command : commands_) {
        const std::size_t n = command.name.size();
        // n <= bestLength also skips a later name of equal length, so on a tie the earlier table
        // entry wins.
        if (n <= bestLength || line.size() < n) {
            continue;
        }
        if (!EqualNoCase(line.substr(0, n), command.name.c_str())) {
            continue;
        }
        if (line.size() > n && line[n] != ' ' && line[n] != '\t') {
            continue;
        }
        best = &command;
        bestLength = n;
    }
    if (best != nullptr) {
        std::size_t start = bestLength;
        while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) {
            ++start;
        }
        // The argument is the rest of the line after the blanks; execute has already trimmed its
        // end.
        argument = line.substr(start);
    }
    return best;
}

HeadlessRunner::HeadlessRunner(HeadlessHost& host, TestClientDialog& dialog, std::istream& in,
                               std::ostream& out, std::ostream& err, const HeadlessOptions& options)
    : host_(host), dialog_(dialog), in_(in), out_(out), err_(err), options_(options),
      commands_(CommandTable())
{
    host_.SetDefaultAnswer(options_.defaultAnswer);
    if (options_.fixedTicks) {
        // Every reading then gives 0, so elapsed times in the transcript repeat from run to run.
        host_.FixTickCount(0);
    }
    // The host now drives the runner: events are printed through onEvent, and each idle turn runs
    // the next input line.
    host_.SetListener([this](const HeadlessEvent& event) { onEvent(event); });
    host_.SetIdleHandler([this] { return idle(); });
    helpViewer_ = std::make_unique<HeadlessHelpViewer>(
        host_, [this](const std::string& line) { print(line); }, options_.helpDirectory);
    dialog_.SetHelpViewer(helpViewer_.get());
}

HeadlessRunner::~HeadlessRunner()
{
    // Unhooked so that the dialog and the host do not call into a destroyed runner.
    dialog_.SetHelpViewer(nullptr);
    host_.SetListener(nullptr);
    host_.SetIdleHandler(nullptr);
}

std::string HeadlessRunner::Escape(const std::string& text)
{
    // The transcript and the session record write a text the same way.
    return SessionRecord::Escape(text);
}

std::string HeadlessRunner::Unescape(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash as the last character is kept as it stands.
        if (text[i] != '\\' || i + 1 == text.size()) {
            result += text[i];
            continue;
        }
        // Only n, r and t are escapes: "a\nb" becomes two lines, while "\x" stays "\x".
        const char next = text[++i];
        switch (next) {
        case 'n':
            result += '\n';
            break;
        case 'r':
            result += '\r';
            break;
        case 't':
            result += '\t';
            break;
        default:
            // Not an escape: both characters stand, so device names such as "\\.\COM1"
            // and Windows paths are written as they are.
            result += '\\';
            result += next;
        }
    }
    return result;
}

void HeadlessRunner::print(const std::string& line)
{
    out_ << line << '\n';
    // Flushed line by line, so the transcript keeps its order relative to the error stream and to
    // anything waiting on the output.
    out_.flush();
}

void HeadlessRunner::onEvent(const HeadlessEvent& event)
{
    switch (event.kind) {
    case HeadlessEvent::Kind::Status:
        print("status: " + Escape(event.text));
        break;
    case HeadlessEvent::Kind::Title:
        print("title: " + Escape(event.text));
        break;
    case HeadlessEvent::Kind::Question:
        print("question: " + Escape(event.caption) + ": " + Escape(event.text) + " -> " +
              (event.cancelled ? "cancel"
               : event.answer  ? "yes"
                               : "no"));
        // Only the caption decides; a question of this caption fails the current command whatever
        // the answer was.
        if (event.caption == kOfferCaption) {
            commandFailed_ = true;
        }
        break;
    case HeadlessEvent::Kind::MessageBox:
        print("message: " + Escape(event.caption) + ": " + Escape(event.text));
        break;
    case HeadlessEvent::Kind::OpenFile:
        print("open file: " + (event.answer ? Escape(event.text) : std::string("cancelled")));
        break;
    case HeadlessEvent::Kind::SaveFile:
        print("save file: " + (event.answer ? Escape(event.text) : std::string("cancelled")));
        break;
    case HeadlessEvent::Kind::Beep:
        print("beep");
        break;
    }
}

int HeadlessRunner::Run()
{
    // What the start-up shows (port opened, file loaded, a download) comes before the first
    // command. Start-up is not a command: nothing of it is counted, and the first command
    // starts from a clean slate.
    dialog_.ResetFailureShown();
    if (!dialog_.Create()) {
        err_ << "harbor: the dialog window could not be created\n";
        return HeadlessFailed;
    }
    // Everything runs inside this loop through idle(); it returns once finish has requested the
    // quit.
    host_.RunMessageLoop();
    // The last command is judged here, since no idle turn follows it.
    judgeCommand();
    print("done: " + std::to_string(commandsRun_) + " commands, " +
          std::to_string(commandsFailed_) + " failed");
    // A bad-command status stays; only an otherwise clean run becomes failed.
    if (status_ == HeadlessOk && commandsFailed_ > 0) {
        status_ = HeadlessFailed;
    }
    return status_;
}

void HeadlessRunner::waitForOperations(int timeoutMs)
{
    // Returns once the in-flight count is no higher than the abandoned mark; with a mark of 1 and
    // one operation still running it returns at once.
    const std::int64_t deadline = NowMs() + timeoutMs;
    for (;;) {
        host_.DispatchPending();
        const int inFlight = dialog_.operationsInFlight();
        // A late report of an operation given up on lowers the count below the mark.
        if (abandoned_ > inFlight) {
            abandoned_ = inFlight;
        }
        if (inFlight <= abandoned_ || host_.QuitRequested()) {
            return;
        }
        const std::int64_t left = deadline - NowMs();
        if (left <= 0) {
            // Given up: later commands do not wait for it again.
            print("wait: timed out");
            commandFailed_ = true;
            abandoned_ = inFlight;
            return;
        }
        // Sleeps until a message arrives or the remaining time is up, then checks again.
        host_.WaitForMessage(static_cast<int>(left));
    }
}

void HeadlessRunner::judgeCommand()
{
    // Each command is judged once: the open flag makes a second call do nothing.
    if (!commandOpen_) {
        return;
    }
    commandOpen_ = false;
    // A command fails when the runner flagged it or when the dialog showed a failure while it ran.
    if (commandFailed_ || dialog_.failureShown()) {
        ++commandsFailed_;
    }
    commandFailed_ = false;
    dialog_.ResetFailureShown();
}

bool HeadlessRunner::idle()
{
    // Returning false lets PumpMessage block, which it does only once the exit has been sent or
    // the quit requested.
    if (exitSent_ || host_.QuitRequested()) {
        return false;
    }
    // A download or execution started by the last command reports back first, so that
    // scripted sessions are repeatable and its failure counts for that command.
    waitForOperations(options_.waitTimeoutMs);
    // Messages posted during the wait run before the next line, and the command is judged only
    // once the queue is empty.
    if (host_.QueuedMessages() != 0) {
        return true;
    }
    judgeCommand();
    // After the input ends, each idle turn calls finish again, which moves through its stages one
    // at a time.
    if (inputEnded_) {
        finish();
        return true;
    }
    std::string line;
    if (!std::getline(in_, line)) {
        inputEnded_ = true;
        finish();
        return true;
    }
    ++lineNumber_;
    // A false result means a bad command, which ends the run.
    if (!execute(line)) {
        finish();
    }
    return true;
}

void HeadlessRunner::finish()
{
    // A help session still open ends first, as when a person closes the help window: its
    // nested loop returns, and the handler that offered the Trouble Shooter finishes before
    // the dialog window goes.
    if (!helpCloseSent_ && helpViewer_->IsOpen()) {
        // Each of the two help-closing steps happens once; the next idle turn goes on to the
        // following stage.
        helpCloseSent_ = true;
        inputEnded_ = true;
        helpViewer_->InputEnded();
        return;
    }
    // Reached only when the help viewer is not open.
    const WindowHandle help = host_.FindWindowOfClass(kHelpWindowClass);
    if (help != kNoWindow && !helpCloseSent_) {
        helpCloseSent_ = true;
        inputEnded_ = true;
        // Posted, not sent, so the help window handles it from the loop like any other message.
        host_.PostMessage(help, kMsgCommand, MakeCommand(kHelpQuitCommand), 0);
        return;
    }
    exitSent_ = true;
    inputEnded_ = true;
    if (dialog_.handle() != kNoWindow) {
        // Sent, so the exit handler and its questions finish before the window is destroyed below.
        host_.SendMessage(dialog_.handle(), kMsgCommand, MakeCommand(IdFileExit), 0);
    }
    // Exit asks about a running download and unsaved changes, and the answers are printed;
    // but a batch run has nobody to go back to, so it ends whatever they were.
    if (dialog_.handle() != kNoWindow) {
        host_.DestroyWindow(dialog_.handle());
    }
    // The quit is requested once; the exit handler may already have done it.
    if (!host_.QuitRequested()) {
        host_.PostQuit(0);
    }
}

bool HeadlessRunner::badCommand(const std::string& message)
{
    // The message may quote the input line, whose control characters would drive the
    // terminal.
    err_ << "harbor: " << Escape(message) << " (line " << lineNumber_ << ")\n";
    err_.flush();
    // Overrides the status for the whole run; closing the command keeps judgeCommand from also
    // counting it as failed.
    status_ = HeadlessBadCommand;
    commandOpen_ = false;
    return false;
}

bool HeadlessRunner::click(int id, const std::string& name)
{
    // False both for a disabled control and for an id the dialog does not have.
    if (host_.Click(dialog_.handle(), id)) {
        return true;
    }
    print("refused: " + name + " is disabled");
    commandFailed_ = true;
    return false;
}

bool HeadlessRunner::execute(const std::string& rawLine)
{
    const std::string line = Trim(rawLine);
    // Blank lines and comments are neither counted nor recorded.
    if (line.empty() || line[0] == '#') {
        return true;
    }
    std::string argument;
    const Command* command = matchCommand(line, argument);
    if (command == nullptr) {
        // The error names only the first word of the line.
        std::string name = line.substr(0, line.find_first_of(" \t"));
        return badCommand("unknown command \"" + name + "\"");
    }
    if (options_.echo) {
        print("> " + Escape(line));
    }
    // The session's record holds the command whether or not it is echoed.
    dialog_.record().Command(line);
    // The per-command state is reset before the handler, so failures in the handler and in the
    // waits after it count for this command.
    commandOpen_ = true;
    commandFailed_ = false;
    dialog_.ResetFailureShown();
    ++commandsRun_;
    return (this->*command->handler)(*command, argument);
}

bool HeadlessRunner::onExit(const Command& command, const std::string& argument)
{
    if (!argument.empty()) {
        return badCommand(command.name + " takes no argument");
    }
    // exitSent_ then makes idle() return false, so no further input is read.
    finish();
    return true;
}

bool HeadlessRunner::onClick(const Command& command, const std::string& argument)
{
    if (!argument.empty()) {
        return badCommand(command.name + " takes no argument");
    }
    click(command.id, command.name);
    return true;
}

bool HeadlessRunner::onClickChoice(const Command& command, const std::string& argument)
{
    // The argument answers the command's question or file dialog.
    host_.SetChoice(argument, command.id == IdFileOpen ? HeadlessEvent::Kind::OpenFile
                                                       : HeadlessEvent::Kind::SaveFile);
    click(command.id, command.name);
    // The choice lasts only for the click, so later dialogs do not reuse it.
    host_.SetChoice("");
    return true;
}

bool HeadlessRunner::onClickEdit(const Command& command, const std::string& argument)
{
    // Without an argument the edit box keeps whatever it held.
    if (!argument.empty()) {
        host_.SetControlText(dialog_.handle(), command.editId, argument.c_str());
    }
    click(command.id, command.name);
    return true;
}

bool HeadlessRunner::onReceive(const Command& command, const std::string& argument)
{
    const WindowHandle window = dialog_.handle();
    // With no argument the box is toggled: a checked box gives state 0, is set checked, and the
    // click unchecks it.
    const int state =
        argument.empty() ? !host_.IsChecked(window, command.id) : ParseSwitch(argument);
    if (state < 0) {
        return badCommand(command.name + " takes on or off");
    }
    // The click toggles the box, so it starts from the other state.
    host_.SetCheck(window, command.id, state == 0);
    click(command.id, command.name);
    return true;
}

bool HeadlessRunner::onCheckBox(const Command& command, const std::string& argument)
{
    const int state = ParseSwitch(argument);
    if (state < 0) {
        return badCommand(command.name + " takes on or off");
    }
    // Only the state is set; no command is sent, so no handler runs.
    host_.SetCheck(dialog_.handle(), command.id, state == 1);
    return true;
}

bool HeadlessRunner::onList(const Command& command, const std::string& argument)
{
    const WindowHandle window = dialog_.handle();
    int index = -1;
    if (!EqualNoCase(argument, "none")) {
        // Every entry is checked, so with duplicate entries the last match is selected; "none"
        // clears the selection, and no command is sent.
        for (int i = 0; i < host_.ListCount(window, command.id); ++i) {
            if (EqualNoCase(argument, host_.ListEntry(window, command.id, i).c_str())) {
                index = i;
            }
        }
        if (index < 0) {
            return badCommand(command.name + " has no entry \"" + argument + "\"");
        }
    }
    host_.ListSelect(window, command.id, index);
    return true;
}

bool HeadlessRunner::onEditor(const Command& command, const std::string& argument)
{
    // Typed by the person: the script now differs from its file.
    host_.SetControlText(dialog_.handle(), command.id, Unescape(argument).c_str());
    host_.SetEditModified(dialog_.handle(), command.id, true);
    return true;
}

bool HeadlessRunner::controlArgument(const Command& command, const std::string& argument, int& id,
                                     std::string& value)
{
    const std::size_t blank = argument.find_first_of(" \t");
    long number = 0;
    // "1005 some text" gives id 1005 and value "some text"; a value that is absent becomes "".
    if (!ParseInt(argument.substr(0, blank), number)) {
        return badCommand(command.name + " takes a control id");
    }
    id = static_cast<int>(number);
    value = blank == std::string::npos ? std::string() : Trim(argument.substr(blank));
    return true;
}

bool HeadlessRunner::onSetText(const Command& command, const std::string& argument)
{
    int id = 0;
    std::string value;
    if (!controlArgument(command, argument, id, value)) {
        return false;
    }
    host_.SetControlText(dialog_.handle(), id, Unescape(value).c_str());
    return true;
}

bool HeadlessRunner::onSetCheck(const Command& command, const std::string& argument)
{
    int id = 0;
    std::string value;
    if (!controlArgument(command, argument, id, value)) {
        return false;
    }
    const int state = ParseSwitch(value);
    if (state < 0) {
        return badCommand(command.name + " takes a control id and on or off");
    }
    host_.SetCheck(dialog_.handle(), id, state == 1);
    return true;
}

bool HeadlessRunner::onAnswer(const Command& command, const std::string& argument)
{
    std::size_t start = argument.find_first_not_of(" \t");
    int queued = 0;
    while (start != std::string::npos) {
        std::size_t end = argument.find_first_of(" \t", start);
        if (end == std::string::npos) {
            end = argument.size();
        }
        const std::string word = argument.substr(start, end - start);
        // 2 marks cancel here; "Answer yes no cancel" queues three answers, used in that order.
        const int state = EqualNoCase(word, "cancel") ? 2 : ParseSwitch(word);
        if (state < 0) {
            return badCommand(command.name + " takes yes, no or cancel");
        }
        host_.QueueAnswer(state == 2 ? Answer::Cancel : state == 1 ? Answer::Yes : Answer::No);
        ++queued;
        start = argument.find_first_not_of(" \t", end);
    }
    if (queued == 0) {
        return badCommand(command.name + " takes yes, no or cancel");
    }
    return true;
}

bool HeadlessRunner::shownText(const std::string& what, std::string& text) const
{
    const WindowHandle window = dialog_.handle();
    // Names are matched ignoring case; an unknown name returns false and leaves text as it was.
    if (EqualNoCase(what, "status")) {
        text = host_.ControlText(window, IdStatusBox);
    } else if (EqualNoCase(what, "editor")) {
        text = host_.ControlText(window, IdEditor);
    } else if (EqualNoCase(what, "title")) {
        text = host_.WindowTitle(window);
    } else if (EqualNoCase(what, "file")) {
        text = dialog_.currentFile();
    } else {
        return false;
    }
    return true;
}

bool HeadlessRunner::expectShown(const char* what, const std::string& argument)
{
    std::string actual;
    // The names passed in are always known, so the result is not needed.
    shownText(what, actual);
    // Compared exactly after unescaping; a mismatch prints the actual text and fails the command,
    // but the run goes on.
    if (actual != Unescape(argument)) {
        print(std::string("expect: ") + what + " is \"" + Escape(actual) + "\"");
        commandFailed_ = true;
    }
    return true;
}

bool HeadlessRunner::onExpect(const Command&, const std::string& argument)
{
    return expectShown("status", argument);
}

bool HeadlessRunner::onExpectTitle(const Command&, const std::string& argument)
{
    return expectShown("title", argument);
}

bool HeadlessRunner::onExpectEditor(const Command&, const std::string& argument)
{
    return expectShown("editor", argument);
}

bool HeadlessRunner::onExpectFile(const Command&, const std::string& argument)
{
    return expectShown("file", argument);
}

bool HeadlessRunner::onPrint(const Command& command, const std::string& argument)
{
    std::string text;
    if (!shownText(argument, text)) {
        return badCommand(command.name + " takes status, editor, title or file");
    }
    std::string what = argument;
    // The label is printed in lower case, so "Print Title" prints "title: ...".
    std::transform(what.begin(), what.end(), what.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    print(what + ": " + Escape(text));
    return true;
}

bool HeadlessRunner::onWait(const Command& command, const std::string& argument)
{
    long ms = options_.waitTimeoutMs;
    // Without an argument the option's timeout is used; 0 makes a single dispatch pass.
    if (!argument.empty() && (!ParseInt(argument, ms) || ms < 0)) {
        return badCommand(command.name + " takes milliseconds");
    }
    waitForOperations(static_cast<int>(ms));
    return true;
}

bool HeadlessRunner::onWaitStatus(const Command&, const std::string& argument)
{
    const std::string wanted = Unescape(argument);
    const std::int64_t deadline = NowMs() + options_.waitTimeoutMs;
    for (;;) {
        host_.DispatchPending();
        // Checked after each dispatch pass, until an exact match; a quit request ends the wait as
        // a timeout.
        if (host_.ControlText(dialog_.handle(), IdStatusBox) == wanted) {
            return true;
        }
        const std::int64_t left = deadline - NowMs();
        if (left <= 0 || host_.QuitRequested()) {
            print("wait: timed out");
            commandFailed_ = true;
            return true;
        }
        host_.WaitForMessage(static_cast<int>(left));
    }
}

bool HeadlessRunner::onPump(const Command& command, const std::string& argument)
{
    // The argument is required; this dispatches for the whole time and does not wait on
    // operations.
    long ms = 0;
    if (!ParseInt(argument, ms) || ms < 0) {
        return badCommand(command.name + " takes milliseconds");
    }
    const std::int64_t deadline = NowMs() + ms;
    for (;;) {
        host_.DispatchPending();
        const std::int64_t left = deadline - NowMs();
        if (left <= 0 || host_.QuitRequested()) {
            return true;
        }
        host_.WaitForMessage(static_cast<int>(left));
    }
}

bool HeadlessRunner::onHelp(const Command& command, const std::string& argument)
{
    // "Help ID [NUMBER]" follows a command link of the shown topic, "Help Topic NAME" a
    // plain link to another topic.
    const std::size_t blank = argument.find_first_of(" \t");
    // "Help 3 7" gives id 3 and value 7; "Help Topic Intro" gives a topic link to Intro.
    const std::string first = argument.substr(0, blank);
    const std::string rest =
        blank == std::string::npos ? std::string() : Trim(argument.substr(blank));
    long id = 0;
    long value = 0;
    const bool topic = EqualNoCase(first, "topic");
    // A topic needs a name; otherwise the first word must be a number, and any rest must be a
    // number too.
    if (topic ? rest.empty()
              : (!ParseInt(first, id) || (!rest.empty() && !ParseInt(rest, value)))) {
        return badCommand(command.name +
                          " takes a command id and an optional number, or Topic NAME");
    }
    if (!helpViewer_->IsOpen()) {
        print("refused: no help is open");
        commandFailed_ = true;
        return true;
    }
    followHelpLink(topic, first, rest, id, value);
    return true;
}

void HeadlessRunner::followHelpLink(bool topic, const std::string& first, const std::string& rest,
                                    long id, long value)
{
    // Only a link of the topic shown can be followed, as only those can be clicked.
    const bool linked =
        topic ? helpViewer_->HasTopicLink(rest)
              : helpViewer_->HasCommandLink(static_cast<int>(id), static_cast<std::int32_t>(value));
    if (!linked) {
        print("refused: the topic shown has no link " +
              (topic ? "[topic " + rest + "]"
                     : "[help " + first + (rest.empty() ? "" : " " + rest) + "]"));
        commandFailed_ = true;
        return;
    }
    // A link that is offered but whose action reports failure still fails the command.
    const bool done =
        topic ? helpViewer_->ShowTopic(rest)
              : helpViewer_->Command(static_cast<int>(id), static_cast<std::int32_t>(value));
    if (!done) {
        commandFailed_ = true;
    }
}

} // namespace ui
