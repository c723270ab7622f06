// The dialog's commands where a transcript cannot see: the caret, what is still in flight,
// the stress test's iteration, the brick type changed behind the dialog's back.
#include <string>

#include "DialogFixture.h"

namespace commands_test {
namespace {

class DialogState : public DialogFixture {
protected:
    std::int32_t Caret()
    {
        std::int32_t start = -1, end = -1;
        host().GetEditSelection(window(), ui::IdEditor, &start, &end);
        EXPECT_EQ(start, end);
        return start;
    }
    void EditBinary(const std::string& objectText)
    {
        SetText(ui::IdEditor, objectText);
        host().ListSelect(window(), ui::IdSourceList, ui::SourceListBin);
    }
};

TEST_F(DialogState, ATranslationErrorPlacesTheCaretOnTheFaultyWord)
{
    ASSERT_NO_FATAL_FAILURE(StartOnCom1());
    const std::pair<std::string, int> cases[] = {
        {"program P {\n    main {\n        speed = 1\n    }\n}\n", ui::IdValidate},
        {"sound 4\nwait 10\n", ui::IdExecute},
        {"program P {\n    main {\n        sound 4\n        speed = 2\n    }\n}\n", ui::IdDownload},
        {"program Tune { main { sound 4 speed } }", ui::IdConvertToCsv},
    };
    for (const auto& [script, command] : cases) {
        SCOPED_TRACE(script);
        SetText(ui::IdEditor, script);
        Command(command);
        Settle();
        const std::size_t word = script.find(command == ui::IdExecute ? "wait" : "speed");
        EXPECT_EQ(Caret(), static_cast<std::int32_t>(word));
        EXPECT_EQ(host().FocusedControl(window()), ui::IdEditor);
    }
    // A file that does not translate leaves the caret where it was.
    SetText(ui::IdEditor, "not even looked at");
    host().SetEditSelection(window(), ui::IdEditor, 5, 5);
    SetText(ui::IdDownloadFileName, WriteFile("broken.onyx2", "program P { main { speed = 1 } }"));
    Click(ui::IdDownloadFile);
    Settle();
    EXPECT_EQ(Caret(), 5);
}

TEST_F(DialogState, AnAsyncCallRefusedOutrightLeavesTheFirstRunning)
{
    // A second execution while the first is still on the slow link: the library refuses it
    // at once and will never report on it.
    ASSERT_NO_FATAL_FAILURE(Start("link-time = 1000\n[brick b1]\n[port COM1]\n", "Serial=COM1"));
    EditBinary("tobj 1 6 immediate\ncmd 20 04\n");
    Click(ui::IdExecuteAsync);
    Click(ui::IdExecuteAsync);
    EXPECT_EQ(LastStatus(),
              "Error (0xe005040a) from Tessel driver: cannot execute request (driver busy)");
    EXPECT_FALSE(Offered());
    EXPECT_EQ(dialog().operationsInFlight(), 1);
    Settle();
    EXPECT_EQ(LastStatus(), "Exec ok");
}

TEST_F(DialogState, ClosingWithAResultOnItsWayAndReceptionOnComesDownCleanly)
{
    ASSERT_NO_FATAL_FAILURE(StartOnCom1());
    Click(ui::IdReceive);
    ASSERT_TRUE(dialog().receiving());
    EditBinary("tobj 1 6 immediate\ncmd 32\n");
    Click(ui::IdExecuteAsync);
    // The fixture counts live workspace objects once the session is gone.
    Stop(false);
}

TEST_F(DialogState, TheStressCountIsReadAgainAtEveryStep)
{
    ASSERT_NO_FATAL_FAILURE(StartOnCom1());
    SetText(ui::IdEditor, "program S {\n    main {\n        sound 4\n    }\n");
    SetText(ui::IdStressCount, "100");
    Click(ui::IdStress); // iteration 1 is on its way
    SetText(ui::IdStressCount, "2");
    Settle();
    EXPECT_EQ(LastStatus(), "Stress test passed ok");
    EXPECT_EQ(dialog().stressIteration(), 0);
}

TEST_F(DialogState, ADownloadThatBreaksOffStallsTheStressTestUntilTheUserDownloads)
{
    ASSERT_NO_FATAL_FAILURE(
        Start(std::string(kFastLink) + "[brick b1]\n[port KIVOTOWER1]\nunplug-after = 3\n",
              "USB=KIVOTOWER1"));
    ASSERT_GE(dialog().session()->Set(dialog().brickHandle(), tessel::PropDownloadBlockSize, 2), 0);
    SetText(ui::IdEditor, "program S {\n    main {\n        sound 1\n        sound 2\n"
                          "        sound 3\n        sound 4\n        sound 5\n    }\n");
    SetText(ui::IdStressCount, "100");
    Click(ui::IdStress);
    Settle();
    EXPECT_EQ(
        LastStatus(),
        "Error (0xe0050474) from Tessel driver: Kivo USB Tower has been unplugged from this port");
    EXPECT_EQ(dialog().stressIteration(), 1);
    // A download of the user's own is no stress iteration: the stalled test ends.
    Click(ui::IdDownload);
    EXPECT_EQ(dialog().stressIteration(), 0);
    Settle();
}

TEST_F(DialogState, TestDetectsABrickTypeChangedBehindTheDialog)
{
    ASSERT_NO_FATAL_FAILURE(StartOnCom1("type = rover\n"));
    dialog().session()->Set(dialog().brickHandle(), tessel::PropBrickType, tessel::BrickOnyx2);
    host().ListSelect(window(), ui::IdBrickList, ui::BrickListOnyx2);
    Click(ui::IdTest);
    EXPECT_EQ(LastStatus(), "Brick type changed to Rover brick");
    EXPECT_EQ(host().ListSelection(window(), ui::IdBrickList), ui::BrickListRover);
    std::int16_t type = -1;
    char text[tessel::kPathSize] = {};
    dialog().session()->Get(dialog().brickHandle(), tessel::PropBrickType, &type, text, 260);
    EXPECT_EQ(type, tessel::BrickRover) << "the handle follows the brick";
    Stop();

    // Something answering as another type that the search cannot name is no brick.
    ASSERT_NO_FATAL_FAILURE(StartOnCom1("type = none\n"));
    dialog().session()->Set(dialog().brickHandle(), tessel::PropBrickType, tessel::BrickOnyx2);
    Click(ui::IdTest);
    EXPECT_EQ(LastStatus(), "No brick");
}

TEST_F(DialogState, AFirmwareDownloadBrokenOffAnywhereLeavesNoClosingStepsPending)
{
    // Wherever the link breaks, a failed firmware download must not leave its closing steps
    // for the next ordinary download to run.
    for (int packet = 1; packet <= 24; ++packet) {
        SCOPED_TRACE(packet);
        ASSERT_NO_FATAL_FAILURE(Start(std::string(kFastLink) + "[brick b1]\n[port KIVOTOWER1]\n" +
                                          "unplug-after = " + std::to_string(packet) + "\n",
                                      "USB=KIVOTOWER1"));
        SetText(ui::IdFirmwareFileName, std::string(HARBOR_FIRMWARE_DIR) + "/Onyx2firm.kvo");
        Click(ui::IdNewFirmware);
        Settle();
        EXPECT_FALSE(dialog().firmwarePending());
        Stop();
    }
}

} // namespace
} // namespace commands_test
