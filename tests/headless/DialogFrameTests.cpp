// The dialog frame on the headless host, where a transcript cannot see: the settings as the
// dialog keeps them, whole editor texts, the routing, the custom messages, teardown, and the
// calls the dialog makes into a recording library. What start-up shows is in the transcripts.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>
#include <string>

#include "DialogFixture.h"
#include "session/BrickSession.h"
#include "tessel/DirEnt.h"
#include "tessel/ReaderWriter.h"
#include "testlib/TestSupport.h"
#include "ui/TestClientDialog.h"

using namespace ui;
using namespace window;
using commands_test::DialogFixture;

using session::BrickSession;
using DialogFrame = DialogFixture;
using Kind = ui::HeadlessEvent::Kind;

TEST_F(DialogFrame, SettingsReachTheMembers)
{
    Construct("[PATHS]\nFIRMWARE=/fw/\n[FIRMWARE]\nSOURCE=a.lgo\n[PORTS]\nUSB=U1\nSerial=S1\n"
              "[OPTIONS]\nAUTORUN=True\nAUTOCLEAR=yes\nAUTODOWNLOAD=TRUE\n"
              "[DEBUG]\nLOGFILE=/tmp/x.log\n");
    EXPECT_STREQ(dialog().firmwareDir(), "/fw/");
    EXPECT_STREQ(dialog().firmwareFile(), "a.lgo");
    EXPECT_STREQ(dialog().usbPort(), "U1");
    EXPECT_STREQ(dialog().serialPort(), "S1");
    EXPECT_TRUE(dialog().autoRun());
    EXPECT_FALSE(dialog().autoClear()); // only "true", in any case, is true
    EXPECT_TRUE(dialog().autoDownload());
    EXPECT_STREQ(dialog().logFile(), "/tmp/x.log");
    EXPECT_EQ(dialog().handle(), kNoWindow);
}

TEST_F(DialogFrame, ReadEditorTextAndLoadScriptFileKeepWholeTexts)
{
    Open("");
    for (std::size_t length : {0u, 1023u, 1024u, 5000u, 1u << 20}) {
        SCOPED_TRACE(length);
        std::string text(length, 'a');
        if (length > 2)
            text[length / 2] = '\n';
        host().SetControlText(window(), IdEditor, text.c_str());
        std::unique_ptr<char[]> read = dialog().ReadEditorText();
        ASSERT_NE(read, nullptr);
        EXPECT_TRUE(text == read.get());
    }
    host().SetControlText(window(), IdEditor, "kept");
    EXPECT_FALSE(dialog().LoadScriptFile((dir() / "none").string().c_str()));
    EXPECT_FALSE(dialog().LoadScriptFile(dir().string().c_str()));
    EXPECT_FALSE(dialog().LoadScriptFile(""));
    EXPECT_EQ(host().ControlText(window(), IdEditor), "kept");
    EXPECT_TRUE(dialog().LoadScriptFile(WriteFile("empty.onyx2", "").c_str()));
    EXPECT_EQ(host().ControlText(window(), IdEditor), "");
    EXPECT_STREQ(dialog().currentFile(), "");
}

TEST_F(DialogFrame, CustomMessagesWithoutHandlerChangeNothing)
{
    Open("[PORTS]\nUSB=KIVOTOWER1\n");
    host().SetControlText(window(), IdEditor, "text");
    ClearEvents();
    const tessel::Long handle = dialog().brickHandle();
    for (Message m : {kMsgUser + 0, kMsgUser + 5, kMsgUser + 6, kMsgUser + 7, kMsgUser + 8,
                      kMsgUser + 9, kMsgUser + 10}) {
        ASSERT_TRUE(host().PostMessage(window(), m, 0xFFFFFFFFu, -1));
    }
    EXPECT_EQ(host().DispatchPending(), 7);
    EXPECT_TRUE(EventsOf(Kind::Status).empty());
    EXPECT_TRUE(EventsOf(Kind::Title).empty());
    EXPECT_TRUE(EventsOf(Kind::Question).empty());
    EXPECT_EQ(host().ControlText(window(), IdEditor), "text");
    EXPECT_EQ(dialog().brickHandle(), handle);
    EXPECT_EQ(dialog().stressIteration(), 0);
    EXPECT_EQ(dialog().operationsInFlight(), 0);
}

TEST_F(DialogFrame, EveryCommandIdIsRoutedAndTheRestLeftToTheHost)
{
    Open("");
    // The commands are what the template offers: its buttons and its menu items. The exits
    // are left out (they close the window) and so is History, which the window host shows.
    const DialogTemplate& layout = TestClientDialogTemplate();
    std::set<int> commands;
    for (int i = 0; i < layout.controlCount; ++i) {
        const ControlSpec& spec = layout.controls[i];
        if (spec.kind == ControlKind::PushButton || spec.kind == ControlKind::RadioButton) {
            commands.insert(spec.id);
        } else if (spec.kind != ControlKind::CheckBox) {
            EXPECT_FALSE(dialog().RouteCommand(spec.id)) << spec.id;
        }
    }
    for (int m = 0; m < layout.menuCount; ++m) {
        for (int i = 0; i < layout.menus[m].itemCount; ++i) {
            if (layout.menus[m].items[i].caption != nullptr) {
                commands.insert(layout.menus[m].items[i].id);
            }
        }
    }
    for (int id : {int{kIdCancel}, int{IdFileExit}, int{IdHistory}}) {
        commands.erase(id);
    }
    EXPECT_GE(commands.size(), 20u);
    for (int id : commands) {
        EXPECT_TRUE(dialog().RouteCommand(id)) << id;
        host().DispatchPending();
    }
    EXPECT_FALSE(dialog().RouteCommand(IdHistory));
    for (int id : {0, 1, 3}) {
        EXPECT_FALSE(dialog().RouteCommand(id)) << id;
    }
    EXPECT_TRUE(host().WindowExists(window()));
    EXPECT_FALSE(host().QuitRequested());
    // Routed by id whatever the notification code.
    const std::size_t boxes = EventsOf(Kind::MessageBox).size();
    host().SendMessage(window(), kMsgCommand, MakeCommand(IdAbout, 0x0300), 0);
    EXPECT_EQ(EventsOf(Kind::MessageBox).size(), boxes + 1);
}

TEST_F(DialogFrame, CancelDestroysTheWindowAndPostsQuitZero)
{
    Open("[PORTS]\nUSB=KIVOTOWER1\n");
    const WindowHandle w = window();
    host().SendMessage(w, kMsgCommand, MakeCommand(kIdCancel), 0);
    EXPECT_FALSE(host().WindowExists(w));
    EXPECT_EQ(dialog().handle(), kNoWindow);
    EXPECT_TRUE(host().QuitRequested());
    EXPECT_EQ(host().ExitCode(), 0);
    EXPECT_EQ(dialog().session(), nullptr);
    EXPECT_EQ(dialog().brickHandle(), 0);
    // The nested pump sees the request and leaves it for the outer loop.
    EXPECT_FALSE(host().PumpMessage());
    EXPECT_EQ(host().RunMessageLoop(), 0);
}

TEST_F(DialogFrame, ExitReleasesAResultFileStillQueued)
{
    Open("");
    ASSERT_NE(dialog().session(), nullptr);
    DirEnt* entry = dialog().session()->resultEntry();
    ASSERT_NE(entry, nullptr);
    ReaderWriter* file = entry->open(tessel::FileResult);
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(host().PostMessage(window(), kMsgExecResult, 0, reinterpret_cast<LParam>(file)));
    host().SendMessage(window(), kMsgCommand, MakeCommand(IdFileExit), 0);
    // TearDown counts the live workspace objects: the file must be gone.
}

namespace {

// The recording library, opened by the absolute path the session uses too.
class RecordingFrame : public DialogFixture {
protected:
    void SetUp() override
    {
        settleOnTearDown_ = false;
        if (commands_test::RecordingLibraryDirectory().empty())
            GTEST_SKIP() << "no testlib";
        library_ = std::make_unique<testsupport::RecordingLibrary>(
            commands_test::RecordingLibraryDirectory() + "/");
        ASSERT_TRUE(library_->loaded());
    }
    void TearDown() override
    {
        DialogFixture::TearDown();
        library_.reset();
    }
    RecordingState& state() { return library_->state(); }
    const RecordedCall& calls(int slot) { return state().calls[slot]; }
    void StartWithHandle(tessel::Long handle, const char* ports = "[PORTS]\nUSB=T1\n")
    {
        state().results[tessel::SlotCreate] = handle;
        Open(ports, "", commands_test::RecordingLibraryDirectory());
        ASSERT_EQ(dialog().brickHandle(), handle);
    }

    std::unique_ptr<testsupport::RecordingLibrary> library_;
};

} // namespace

TEST_F(RecordingFrame, TeardownSwitchesReceptionOffBeforeDestroyingTheHandle)
{
    StartWithHandle(77);
    host().SetCheck(window(), IdReceive, true);
    host().SendMessage(window(), kMsgCommand, MakeCommand(IdReceive), 0);
    ASSERT_TRUE(dialog().receiving());
    ASSERT_EQ(calls(tessel::SlotExec).count, 1);
    EXPECT_NE(calls(tessel::SlotExec).pointers[3], nullptr); // the callback

    host().SendMessage(window(), kMsgCommand, MakeCommand(IdFileExit), 0);
    EXPECT_EQ(calls(tessel::SlotExec).count, 2);
    EXPECT_EQ(calls(tessel::SlotExec).numbers[0], 77);
    for (const void* pointer : calls(tessel::SlotExec).pointers) {
        EXPECT_EQ(pointer, nullptr);
    }
    EXPECT_EQ(calls(tessel::SlotDestroy).count, 1);
    EXPECT_EQ(calls(tessel::SlotDestroy).numbers[0], 77);
    EXPECT_EQ(calls(tessel::SlotTerminate).count, 1);
}

TEST_F(RecordingFrame, AsyncExecutionResultNumberLivesInTheDialog)
{
    StartWithHandle(9);
    ASSERT_EQ(dialog().StartAsyncExec(nullptr), 0);
    const void* first = calls(tessel::SlotExec).pointers[1];
    ASSERT_EQ(dialog().StartAsyncExec(nullptr), 0);
    // The same place both times, so not a handler's stack slot: the dialog's own member.
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(calls(tessel::SlotExec).pointers[1], first);
    EXPECT_EQ(calls(tessel::SlotExec).pointers[4], dialog().CallbackContext());
    EXPECT_EQ(dialog().operationsInFlight(), 2);
    host().PostMessage(window(), kMsgExecResult, 0, 0);
    host().DispatchPending();
    EXPECT_EQ(dialog().operationsInFlight(), 1);
    // A call the library refuses reports nothing back, so it is not waited for.
    state().results[tessel::SlotExec] = static_cast<tessel::Long>(0xE0050C41u);
    EXPECT_LT(dialog().StartAsyncExec(nullptr), 0);
    EXPECT_EQ(dialog().operationsInFlight(), 1);
}

TEST_F(RecordingFrame, DownloadIsInFlightUntilItsLastOrAFailingReport)
{
    StartWithHandle(9);
    EXPECT_FALSE(dialog().DownloadObject(nullptr));
    EXPECT_EQ(host().ControlText(window(), IdStatusBox), "No code");
    EXPECT_TRUE(dialog().failureShown());
    EXPECT_EQ(calls(tessel::SlotDownload).count, 0);
    EXPECT_EQ(dialog().operationsInFlight(), 0);

    for (const WParam report : {WParam(0), static_cast<WParam>(0xE0050C41u)}) {
        SCOPED_TRACE(report);
        ReaderWriter* object = nullptr;
        ASSERT_GE(dialog().session()->TranslateText(6, tessel::FileScript, "a", &object, nullptr,
                                                    nullptr, nullptr),
                  0);
        ASSERT_EQ(BrickSession::CountCommands(object), 1);
        ClearEvents();
        dialog().ResetFailureShown();
        EXPECT_TRUE(dialog().DownloadObject(object));
        BrickSession::ReleaseReaderWriter(&object);
        EXPECT_EQ(calls(tessel::SlotDownload).pointers[2], dialog().CallbackContext());
        EXPECT_EQ(dialog().downloadTotal(), 1);
        EXPECT_EQ(dialog().operationsInFlight(), 1);
        ASSERT_FALSE(EventsOf(Kind::Status).empty());
        EXPECT_EQ(EventsOf(Kind::Status)[0].text, "Downloading");
        EXPECT_GE(host().RepaintCount(), 1);
        ASSERT_TRUE(host().PostMessage(window(), kMsgDownloadProgress, report, report ? 0 : 1));
        host().DispatchPending();
        EXPECT_EQ(dialog().operationsInFlight(), 0);
        EXPECT_EQ(dialog().failureShown(), report != 0);
    }
}

// A library that keeps a reference of its own on every handle it is given: whatever a command
// does, with the translation failing or not, the client gives back exactly its own references.
TEST_F(RecordingFrame, EveryCommandGivesBackExactlyItsOwnReferences)
{
    StartWithHandle(9);
    state().holdHandles = true;
    const std::string script = WriteFile("file.onyx2", "program p { main { sound 1 } }");
    SetText(IdDownloadFileName, script);
    SetText(IdFirmwareFileName, WriteFile("firm.kvo", "image"));
    const auto command = [this](int id) {
        host().SendMessage(window(), kMsgCommand, MakeCommand(id), 0);
        host().DispatchPending();
        EXPECT_STREQ(state().ownershipFault, "") << "after command " << id;
    };
    for (const tessel::Long translated : {static_cast<tessel::Long>(0xE0050C10u), 0}) {
        SCOPED_TRACE(translated);
        state().results[tessel::SlotTranslate] = translated;
        for (const int id :
             {int{IdValidate}, int{IdExecute}, int{IdExecuteAsync}, int{IdDownload},
              int{IdDownloadFile}, int{IdConvertToCsv}, int{IdMacroToCsv}, int{IdNewFirmware}}) {
            SetText(IdEditor, "sound 1");
            command(id);
        }
    }
    host().SetCheck(window(), IdReceive, true);
    command(IdReceive);
    host().SetCheck(window(), IdReceive, false);
    command(IdReceive);
    EXPECT_EQ(dialog().operationsInFlight(), 0);
    Stop();
    // At tslTerminate the library let go of its own references and checked the rest.
    EXPECT_STREQ(state().ownershipFault, "");
    EXPECT_EQ(state().heldCount, 0);
}

// A library that calls back without the context it was given still hands over a result file.
TEST_F(RecordingFrame, ExecutionReportWithoutContextReleasesItsResultFile)
{
    StartWithHandle(9);
    ReaderWriter* file = dialog().session()->resultEntry()->open(tessel::FileResult);
    ASSERT_NE(file, nullptr);
    file->addRef();
    EXPECT_EQ(TestClientDialog::ExecCallback(0, nullptr, 0, file), 0);
    EXPECT_EQ(file->refCount(), 1);
    BrickSession::ReleaseReaderWriter(&file);
}

// A brick status without a text gets the status's own error text; where that is longer than
// the status buffer it ends after a whole name, never inside one.
TEST_F(RecordingFrame, MissingStatusTextIsFilledInWithWholeNames)
{
    StartWithHandle(9);
    state().results[tessel::SlotStatus] = 77;
    state().textOut[0] = '\0';
    host().SendMessage(window(), kMsgCommand, MakeCommand(IdTest), 0);
    EXPECT_EQ(host().ControlText(window(), IdStatusBox),
              "Error (0xe0050420) from Tessel driver: IDSTATUS_RESULT_UNKNOWN");
}

TEST_F(RecordingFrame, TraceOptionReachesTheLibraryAndWritesTheHeader)
{
    Construct("", "", commands_test::RecordingLibraryDirectory());
    EXPECT_EQ(calls(tessel::SlotSet).count, 0);
    Stop();
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir());
    Construct("[DEBUG]\nTRACE=65539\n", "", commands_test::RecordingLibraryDirectory());
    std::filesystem::current_path(old);
    // Only the low 16 bits count.
    EXPECT_EQ(dialog().traceOptions(), 3);
    ASSERT_EQ(calls(tessel::SlotSet).count, 1);
    EXPECT_EQ(calls(tessel::SlotSet).numbers[0], 0);
    EXPECT_EQ(calls(tessel::SlotSet).numbers[1], tessel::PropTrace);
    EXPECT_EQ(calls(tessel::SlotSet).numbers[2], 3);
    EXPECT_EQ(ReadFile(dir() / "tsltrace.txt"), "Trace file \"tsltrace.txt\", options: 3\n\n");
}
