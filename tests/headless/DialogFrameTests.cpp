// The dialog frame on the headless host, where a transcript cannot see: whole editor texts,
// teardown, and the calls the dialog makes into a recording library that keeps references of
// its own. What the dialog shows is in the transcripts.
#include <string>

#include "DialogFixture.h"
#include "tessel/DirEnt.h"
#include "tessel/ReaderWriter.h"

using namespace ui;
using namespace window;
using session::BrickSession;
using DialogFrame = commands_test::DialogFixture;

TEST_F(DialogFrame, ReadEditorTextAndLoadScriptFileKeepWholeTexts)
{
    Open("");
    for (std::size_t length : {0u, 1023u, 1024u, 1u << 20}) {
        std::string text(length, 'a');
        if (length > 2) {
            text[length / 2] = '\n';
        }
        SetText(IdEditor, text);
        std::unique_ptr<char[]> read = dialog().ReadEditorText();
        EXPECT_TRUE(read != nullptr && text == read.get()) << length;
    }
    SetText(IdEditor, "kept");
    EXPECT_FALSE(dialog().LoadScriptFile(""));
    EXPECT_EQ(Text(IdEditor), "kept");
    EXPECT_TRUE(dialog().LoadScriptFile(WriteFile("empty.onyx2", "").c_str()));
    EXPECT_EQ(Text(IdEditor), "");
}

// Cancel closes as Exit does; a result file still queued for the window is given back (the
// fixture counts the live workspace objects at the end).
TEST_F(DialogFrame, CancelDestroysTheWindowReleasesWhatIsQueuedAndPostsQuitZero)
{
    Open("[PORTS]\nUSB=KIVOTOWER1\n");
    const WindowHandle w = window();
    ReaderWriter* file = dialog().session()->resultEntry()->open(tessel::FileResult);
    ASSERT_TRUE(host().PostMessage(w, kMsgExecResult, 0, reinterpret_cast<LParam>(file)));
    Command(kIdCancel);
    EXPECT_FALSE(host().WindowExists(w));
    EXPECT_EQ(dialog().session(), nullptr);
    EXPECT_EQ(host().RunMessageLoop(), 0);
}

namespace {

class RecordingFrame : public DialogFrame {
protected:
    void SetUp() override
    {
        settleOnTearDown_ = false;
        ASSERT_TRUE(library_.loaded());
    }
    RecordingState& state() { return library_.state(); }
    const RecordedCall& calls(int slot) { return state().calls[slot]; }
    void StartWithHandle(tessel::Long handle)
    {
        state().results[tessel::SlotCreate] = handle;
        Open("[PORTS]\nUSB=T1\n", testsupport::RecordingLibraryDirectory());
        ASSERT_EQ(dialog().brickHandle(), handle);
    }

    testsupport::RecordingLibrary library_;
};

} // namespace

TEST_F(RecordingFrame, TeardownSwitchesReceptionOffBeforeDestroyingTheHandle)
{
    StartWithHandle(77);
    host().SetCheck(window(), IdReceive, true);
    Command(IdReceive);
    ASSERT_TRUE(dialog().receiving());
    ASSERT_EQ(calls(tessel::SlotExec).count, 1);
    EXPECT_NE(calls(tessel::SlotExec).pointers[3], nullptr); // the callback

    Command(IdFileExit);
    EXPECT_EQ(calls(tessel::SlotExec).count, 2);
    EXPECT_EQ(calls(tessel::SlotExec).pointers[3], nullptr);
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
    EXPECT_EQ(dialog().operationsInFlight(), 0);

    for (const WParam report : {WParam(0), static_cast<WParam>(0xE0050C41u)}) {
        ReaderWriter* object = nullptr;
        ASSERT_GE(dialog().session()->TranslateText(6, tessel::FileScript, "a", &object, nullptr,
                                                    nullptr, nullptr),
                  0);
        ClearEvents();
        dialog().ResetFailureShown();
        EXPECT_TRUE(dialog().DownloadObject(object));
        BrickSession::ReleaseReaderWriter(&object);
        EXPECT_EQ(calls(tessel::SlotDownload).pointers[2], dialog().CallbackContext());
        EXPECT_EQ(dialog().downloadTotal(), 1);
        EXPECT_EQ(dialog().operationsInFlight(), 1);
        ASSERT_TRUE(host().PostMessage(window(), kMsgDownloadProgress, report, report ? 0 : 1));
        host().DispatchPending();
        EXPECT_EQ(dialog().operationsInFlight(), 0);
        EXPECT_EQ(dialog().failureShown(), report != 0) << report;
    }
}

// A library that keeps a reference of its own on every handle it is given: whatever a command
// does, with the translation failing or not, the client gives back exactly its own references.
TEST_F(RecordingFrame, EveryCommandGivesBackExactlyItsOwnReferences)
{
    StartWithHandle(9);
    state().holdHandles = true;
    SetText(IdDownloadFileName, WriteFile("file.onyx2", "program p { main { sound 1 } }"));
    SetText(IdFirmwareFileName, WriteFile("firm.kvo", "image"));
    const auto command = [this](int id) {
        Command(id);
        host().DispatchPending();
        EXPECT_STREQ(state().ownershipFault, "") << "after command " << id;
    };
    for (const tessel::Long translated : {static_cast<tessel::Long>(0xE0050C10u), 0}) {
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

// A library that calls back without the context it was given still hands over a result file;
// a brick status without a text gets the status's own error text.
TEST_F(RecordingFrame, ReportsWithoutContextOrTextAreHandled)
{
    StartWithHandle(9);
    ReaderWriter* file = dialog().session()->resultEntry()->open(tessel::FileResult);
    file->addRef();
    EXPECT_EQ(TestClientDialog::ExecCallback(0, nullptr, 0, file), 0);
    EXPECT_EQ(file->refCount(), 1);
    BrickSession::ReleaseReaderWriter(&file);

    state().results[tessel::SlotStatus] = 77;
    state().textOut[0] = '\0';
    Command(IdTest);
    EXPECT_EQ(Text(IdStatusBox), "Error (0xe0050420) from Tessel driver: IDSTATUS_RESULT_UNKNOWN");
}
