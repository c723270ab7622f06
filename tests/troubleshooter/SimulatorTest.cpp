// Against the simulated library, which each test loads by absolute path from the folder it
// was built into: the diagnosis through the dialog's session adapter, and the dialog's offers
// on the headless host where a transcript cannot reach them: a help file that is missing, a
// quiet repair, a second run while the first is open. The runs a person follows through the
// help are transcripts (tests/transcripts/shooter).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Fakes.h"
#include "errors/ErrorText.h"
#include "platform/SystemInfoScripted.h"
#include "session/BrickSession.h"
#include "troubleshooter/HeadlessHelpViewer.h"
#include "troubleshooter/SessionBrickCalls.h"
#include "troubleshooter/TroubleShooter.h"
#include "ui/TestClientDialog.h"
#include "ui/headless/HeadlessHost.h"
#include "workspace/LiveObjects.h"

using session::BrickSession;

using troubleshooter::HeadlessHelpViewer;
using troubleshooter::SessionBrickCalls;
using troubleshooter::TroubleShooter;

using errors::StatusToError;

#ifndef HARBOR_SIM_DIR
// When the build does not define the simulator folder, the macro is empty, and SetUp's assertion
// then stops each test before it loads anything.
#define HARBOR_SIM_DIR ""
#endif

namespace {

// Each test writes its scenario and settings into a directory of its own; no workspace object
// may outlive a test.
class SimulatorFixture : public testing::Test {
protected:
    // Each test gets its own folder under the temp directory, named by process id and a running
    // number. For example, the third test of process 4242 uses harbor-shooter-4242-3, so tests in
    // parallel processes do not collide.
    void SetUp() override
    {
        // The counter is a function-local static because gtest builds a new fixture object for
        // each test, so a member counter would restart at zero every time.
        static int number = 0;
        dir_ = std::filesystem::temp_directory_path() /
               ("harbor-shooter-" + std::to_string(getpid()) + "-" + std::to_string(++number));
        // Clears anything left by an earlier process that had the same id before the folder is
        // made afresh.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        // The folder already exists when this fails, so TearDown still has a real directory to
        // remove.
        ASSERT_NE(std::string(HARBOR_SIM_DIR), "") << "the simulated library is not built";
    }
    void TearDown() override
    {
        // The session is dropped before the live-object check because anything it still holds
        // would count against zero.
        session_.reset();
        EXPECT_EQ(workspace::LiveObjectCount(), 0);
        // The error_code overload keeps a failed removal from throwing during teardown.
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    // Writes the scenario (link time 0 is added) and the settings, with lines of the test's own.
    void WriteScenario(const std::string& scenario, const std::string& settings = "")
    {
        ::setenv("TESSEL_SIM", WriteFile("scenario.txt", "link-time = 0\n" + scenario).c_str(), 1);
        // TESSEL_SIM now names the scenario file. The settings point DLL at the simulator folder
        // with a trailing slash and turn MEMFILES on. The caller's lines follow [DEBUG], so a
        // plain key such as StartDialog's LOGFILE lands in that section unless the caller opens
        // another, as with [PORTS].
        WriteFile("harbor.ini", "[PATHS]\nDLL=" + std::string(HARBOR_SIM_DIR) +
                                    "/\n[DEBUG]\nMEMFILES=TRUE\n" + settings);
    }
    void Start(const std::string& scenario)
    {
        // The scenario and settings are written before the session is built, so the session finds
        // them when it is constructed.
        WriteScenario(scenario);
        session_ = std::make_unique<BrickSession>((dir_ / "harbor.ini").string().c_str());
        // The macro is a string literal, so it joins the message at compile time.
        ASSERT_TRUE(session_->libraryLoaded()) << "Tessel.dll not found in " HARBOR_SIM_DIR;
    }
    std::string LogPath() const { return (dir_ / "shooter.log").string(); }
    std::string Log() const { return ReadFile(LogPath()); }
    std::string WriteFile(const std::string& name, const std::string& bytes)
    {
        const std::string path = (dir_ / name).string();
        // The stream is a temporary, so it is closed and the bytes are on disk when the path is
        // returned; binary mode keeps the bytes untranslated.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    BrickSession& session() { return *session_; }
    // The adapter holds this slot's address rather than the session itself, so a test can clear
    // the slot, as CallsAfterTheSessionIsGoneFailQuietly does, and the adapter sees the change.
    BrickSession* sessionSlot_ = nullptr; // the dialog's pointer, as the adapter reads it
    std::filesystem::path dir_;
    std::unique_ptr<BrickSession> session_;
};

class SimulatedDiagnosis : public SimulatorFixture {
protected:
    // Open may be called more than once in a test; each call replaces the adapter and the shooter,
    // destroying the previous pair.
    void Open(const char* port)
    {
        // The slot is set before its address goes to the adapter, so the adapter's first call
        // already finds the session.
        sessionSlot_ = session_.get();
        handle = session().Create(port);
        // A zero handle means Create failed; the port name is added to the failure message.
        ASSERT_NE(handle, 0) << port;
        calls = std::make_unique<SessionBrickCalls>(&sessionSlot_);
        // The shooter receives the handle's address, so a diagnosis that reopens the port rewrites
        // this member in place.
        shooter =
            std::make_unique<TroubleShooter>(calls.get(), &handle, LogPath().c_str(), &system);
    }
    std::string Body() const { return LogBody(Log()); }

    platform::ScriptedSystemInfo system;
    tessel::Long handle = 0;
    std::unique_ptr<SessionBrickCalls> calls;
    std::unique_ptr<TroubleShooter> shooter;
    RecordingView view;
};

TEST_F(SimulatedDiagnosis, UnpluggedUsbTowerIsFoundAgain)
{
    // With unplug-after set to 0, the tower drops out at once, so the first command below already
    // fails.
    Start("[brick onyx2]\n[port KIVOTOWER1]\nunplug-after = 0\n");
    Open("KIVOTOWER1");
    const tessel::Long failed = session().RunImmediate(handle, "sound 4", nullptr);
    ASSERT_EQ(failed, Packed(0xE0050474u)) << "the tower should be unplugged now";
    // The handle is kept so the test can show that the diagnosis replaced it.
    const tessel::Long lost = handle;

    shooter->Diagnose(failed, &view);
    // view.shown collects the topic ids the diagnosis displayed; here it holds exactly one.
    EXPECT_EQ(view.shown, std::vector<int>{1105});
    EXPECT_NE(handle, lost);
    // The replacement handle answers the port status query with 1.
    EXPECT_EQ(session().Status(handle, tessel::StatusPort, nullptr, 0), 1);
    // The body traces the repair in order: the port is identified, then searched for (find,
    // create, set brick type, status), then identified again, ending with the tower found.
    EXPECT_EQ(Body(),
              "Computer: BENCH-PC\nUser name: tester\nProcessor Type: 586 (1)\n"
              "Linux version 6.1.0-test (x86_64)\n"
              "\tDiagnosing Error failed:\n"
              "\t\tError (0xe0050474) from Tessel driver: Kivo USB Tower has been unplugged from "
              "this port\n"
              "\nGet Tower Type:\n\tGet port name ok\n\tPort 3 is KIVOTOWER1\n"
              "\nFind USB Tower:\n\tFind port ok\n\tCreate port KIVOTOWER1 ok\n"
              "\tSet brick type ok\n\tPort status ok\n"
              "\nGet Tower Type:\n\tGet port name ok\n\tPort 3 is KIVOTOWER1\n"
              "\tFind USB tower ok\n");
    // The test destroys the handle the diagnosis opened, since Open did not create it.
    session().Destroy(handle);
}

TEST_F(SimulatedDiagnosis, ComPortNamedInsteadOfTheUsbTower)
{
    // The named port has no tower behind it (tower = no), and a COM1 port exists beside it.
    Start("[brick onyx2]\n[port KIVOTOWER1]\ntower = no\n[port COM1]\n");
    Open("KIVOTOWER1");
    // Diagnose returns true here, and OutcomeEdgeCases ties that result to a topic having been
    // shown.
    EXPECT_TRUE(shooter->Diagnose(Packed(0xE005040Bu), &view));
    // The port state (no tower) decides, not the given tower fault.
    EXPECT_EQ(view.shown, std::vector<int>{1002});
    EXPECT_NE(Body().find("\nFind USB Tower:\n\tFind port ok\n\tFind USB tower failed:\n"
                          "\t\tError (0xe0050444) from Tessel driver: no more ports found\n"),
              std::string::npos);
    // The search released the old port and found no tower, so the shooter left the handle at zero.
    EXPECT_EQ(handle, 0) << "the search closed the old port and opened none";
}

// Outcomes that depend on the port type or have no catalogue text, and a facility that has
// no outcome at all, which is logged under its jump label instead.
TEST_F(SimulatedDiagnosis, OutcomeEdgeCases)
{
    // Each case gives a port, an error, the topic ids expected, and a piece of log text that must
    // appear, or nullptr for none.
    struct Case {
        const char* port;
        std::uint32_t error;
        std::vector<int> shown;
        const char* logged;
    };
    // The same error yields 1102 on the USB port and 1002 on COM1. The third case's log line stops
    // after "driver: " because no catalogue text follows. The fourth shows nothing and is logged
    // under the jump label.
    const Case cases[] = {
        {"KIVOTOWER1", 0xE0050C52u, {1102}, nullptr},
        {"COM1", 0xE0050C52u, {1002}, nullptr},
        {"KIVOTOWER1",
         0xE0050476u,
         {1103},
         "\tDiagnosing Error failed:\n\t\tError (0xe0050476) from Tessel driver: "},
        {"COM1",
         0xE0030010u,
         {},
         "\tJump facility failed:\n\t\tError (0xe0030010) from Opal: undefined label\n"}};
    // Both ports answer with a tower, so no case should start a tower search.
    Start("[brick onyx2]\n[port KIVOTOWER1]\n[port COM1]\n");
    for (const Case& c : cases) {
        // The error is printed in decimal, because std::to_string formats the unsigned value that
        // way.
        SCOPED_TRACE(std::string(c.port) + " " + std::to_string(c.error));
        Open(c.port);
        // The view is shared by all cases, so it is emptied before each run.
        view.shown.clear();
        // The return value must match whether any topic was shown: true for the first three cases,
        // false for the last.
        EXPECT_EQ(shooter->Diagnose(Packed(c.error), &view), !c.shown.empty());
        EXPECT_EQ(view.shown, c.shown);
        EXPECT_EQ(Body().find("Find USB Tower"), std::string::npos) << "the tower answers";
        if (c.logged != nullptr) {
            EXPECT_NE(Body().find(c.logged), std::string::npos) << Body();
        }
        // Each case destroys the handle its own Open created.
        session().Destroy(handle);
    }
}

TEST_F(SimulatedDiagnosis, CallsAfterTheSessionIsGoneFailQuietly)
{
    Start("[brick onyx2]\n[port COM1]\n");
    Open("COM1");
    // The order matters: the handle is closed while the session exists, then the session goes,
    // then the slot is cleared, so the adapter finds no session at all.
    session().Destroy(handle);
    session_.reset();
    sessionSlot_ = nullptr;
    // With no session, the adapter reports the no-library status, converted to an error code.
    EXPECT_EQ(shooter->TestTower(), StatusToError(tessel::kStatusNoLibrary));
    // FindTower cannot reach a session and returns the link-failed code instead of faulting.
    EXPECT_EQ(shooter->FindTower(), Packed(tessel::kLinkFailed));
}

// A "link" that starts a second run with its argument as the error.
constexpr int kNestedRun = -1;

class TroubleShooterOffers : public SimulatorFixture {
protected:
    void TearDown() override
    {
        // The dialog goes first because it was built on the host reference. The base TearDown then
        // drops the session and checks that no workspace objects remain.
        dialog_.reset();
        host_.reset();
        SimulatorFixture::TearDown();
    }

    // Starts the dialog on the scenario with ports (the [PORTS] lines) and a log file.
    void StartDialog(const std::string& scenario, const std::string& ports,
                     const std::string& helpDirectory = HelpDirectory())
    {
        // The settings add LOGFILE under [DEBUG] and then a [PORTS] section holding the caller's
        // port lines.
        WriteScenario(scenario, "LOGFILE=" + LogPath() + "\n[PORTS]\n" + ports + "\n");
        host_ = std::make_unique<ui::HeadlessHost>();
        host_->SetListener([this](const ui::HeadlessEvent& event) {
            if (event.kind == ui::HeadlessEvent::Kind::Question) {
                // Questions are recorded as caption and text joined by a bar, so a test can assert
                // on both at once.
                questions.push_back(event.caption + "|" + event.text);
            }
        });
        viewer_ = std::make_unique<HeadlessHelpViewer>(
            *host_,
            [this](const std::string& line) {
                printed.push_back(line);
                // rfind starting at position 0 is a starts-with test. The substr(13) below skips
                // the 13 characters of "[help] topic ", so "[help] topic Onyx_ok" yields
                // "Onyx_ok".
                if (line.rfind("[help] topic ", 0) == 0) {
                    topics.push_back(line.substr(13));
                }
            },
            helpDirectory);
        // The help's links, in order; when they run out the viewer is closed, as at the end
        // of a headless run.
        host_->SetIdleHandler([this] {
            // If the viewer is closed while the pump still idles, nothing else will end the run.
            // Posting a quit stops the pump, and ExpectRunEndedCleanly then fails on
            // QuitRequested.
            if (!viewer_->IsOpen()) {
                host_->PostQuit(0); // nothing can end the pump any more: a fault
                return true;
            }
            if (links.empty()) {
                // Once the scripted links are used up, the viewer is told its input ended, which
                // closes it as a headless run would.
                viewer_->InputEnded();
                return true;
            }
            const auto link = links.front();
            links.pop_front();
            // A nested entry answers the dialog's next question with yes and starts a second offer
            // from inside the first run's pump, keeping its result for the test.
            if (link.first == kNestedRun) {
                // The dialog stays usable: another failure offers another run meanwhile.
                host_->QueueAnswer(true);
                nestedResult = dialog_->OfferTroubleShooter(link.second);
                return true;
            }
            // Any other entry is passed to the viewer as a command id and argument, as if the
            // person had clicked that link.
            viewer_->Command(link.first, link.second);
            return true;
        });
        // The quoted path puts the program inside the test's own folder, beside the harbor.ini
        // written above.
        const std::string commandLine = "\"" + (dir_ / "harbor.exe").string() + "\"";
        dialog_ = std::make_unique<ui::TestClientDialog>(*host_, commandLine.c_str());
        // The viewer is attached before Create, so the dialog has it from the start.
        dialog_->SetHelpViewer(viewer_.get());
        ASSERT_TRUE(dialog_->Create());
    }

    void ExpectRunEndedCleanly()
    {
        // A requested quit means the idle handler found the help closed while the pump was still
        // running.
        EXPECT_FALSE(host_->QuitRequested()) << "the help never closed";
        EXPECT_FALSE(viewer_->IsOpen());
        // No window of class trbl_wnd may remain after the run.
        EXPECT_EQ(host_->FindWindowOfClass("trbl_wnd"), window::kNoWindow);
        const std::string log = Log();
        // rfind at position 0 checks that the log starts with the header line.
        EXPECT_EQ(log.rfind("Marl 2.0 Diagnostic Trouble Shooter\n", 0), 0u);
        EXPECT_NE(log.find("\nTrouble Shooter closed\n\tTime: \t"), std::string::npos);
    }

    ui::TestClientDialog& dialog() { return *dialog_; }

    std::unique_ptr<ui::HeadlessHost> host_;
    std::unique_ptr<HeadlessHelpViewer> viewer_;
    std::unique_ptr<ui::TestClientDialog> dialog_;
    // Each entry is a help command id and its argument, or kNestedRun with the error for a second
    // run; entries are consumed from the front one per idle call.
    std::deque<std::pair<int, std::int32_t>> links;
    Strings printed;
    Strings topics; // the topic ids among the printed lines
    Strings questions;
    bool nestedResult = false;
};

constexpr char kSerialBench[] = "[brick onyx2]\n[port COM1]\n[port COM3]\n";

TEST_F(TroubleShooterOffers, ASecondRunTakesTheHelpOverAndBothEnd)
{
    StartDialog(kSerialBench, "Serial=COM1");
    // The first idle call starts the nested run with another error; the two help links follow.
    links = {{kNestedRun, Packed(0xE0050402u)}, {2003, 0}, {2000, 0}};
    // This answer is for the outer offer's question; the nested run queues its own.
    host_->QueueAnswer(true);
    EXPECT_TRUE(dialog().OfferTroubleShooter(Packed(0xE0050421u)));
    // The three topics arrive in this order through one viewer, showing that the nested run took
    // over the help and that both runs ended.
    EXPECT_EQ(topics,
              (Strings{"IR_Transmitter_or_cable_not_connected", "Onyx_not_alive", "Onyx_ok"}));
    EXPECT_TRUE(nestedResult) << "the second run showed a topic";
    ExpectRunEndedCleanly();
}

TEST_F(TroubleShooterOffers, MissingHelpFileEndsTheRunWithTheDiagnosisLogged)
{
    // The help directory does not exist, so the viewer cannot open its file.
    StartDialog(kSerialBench, "Serial=COM1", "/nonexistent/");
    host_->QueueAnswer(true);
    EXPECT_TRUE(dialog().OfferTroubleShooter(Packed(0xE0050421u)));
    EXPECT_TRUE(topics.empty());
    // The directory is joined to shooter.hlp with no separator added; the slash comes from the
    // argument itself.
    EXPECT_EQ(printed.front(), "[help] cannot open /nonexistent/shooter.hlp");
    ExpectRunEndedCleanly();
    // The diagnosis is written to the log even though no help could be shown.
    EXPECT_NE(Log().find("\tDiagnosing Error failed:\n"), std::string::npos);
}

TEST_F(TroubleShooterOffers, QuietRepairFindsTheUsbTowerAndAsksNothing)
{
    // Here the tower drops out only after a number of commands rather than at once.
    StartDialog("[brick onyx2]\n[port KIVOTOWER1]\nunplug-after = 20\n", "USB=KIVOTOWER1");
    // Type 3 is the USB port type, the same number the first test's log reports for KIVOTOWER1.
    ASSERT_EQ(dialog().portType(), 3);
    tessel::Long result = 0;
    // Commands are repeated until one fails, with a cap of 40 so the loop ends even if the tower
    // never drops out.
    for (int i = 0; i < 40 && result == 0; ++i) {
        result = dialog().session()->RunImmediate(dialog().brickHandle(), "sound 4", nullptr);
    }
    ASSERT_EQ(result, Packed(0xE0050474u));
    EXPECT_TRUE(dialog().QuietRepair(4));
    // After the repair, the dialog's handle runs the same command successfully.
    EXPECT_EQ(dialog().session()->RunImmediate(dialog().brickHandle(), "sound 4", nullptr), 0);
    // A quiet repair asks no question, prints no help and creates no log file.
    EXPECT_TRUE(questions.empty());
    EXPECT_TRUE(printed.empty());
    EXPECT_FALSE(std::filesystem::exists(LogPath()));
}

TEST_F(TroubleShooterOffers,
       SerialTowerIsNotRepairedQuietlyAndTheDialogGoesOnWithThePortATestOpened)
{
    StartDialog(kSerialBench, "Serial=COM1");
    const tessel::Long handle = dialog().brickHandle();
    // A serial port is refused a quiet repair; the handle stays as it was and no log is started.
    EXPECT_FALSE(dialog().QuietRepair(4));
    EXPECT_EQ(dialog().brickHandle(), handle);
    EXPECT_FALSE(std::filesystem::exists(LogPath()));
    // The command 2004 is given argument 3 before the closing link 2000.
    links = {{2004, 3}, {2000, 0}};
    host_->QueueAnswer(true);
    EXPECT_TRUE(dialog().OfferTroubleShooter(Packed(0xE0050421u)));
    // After the run, the dialog works on the handle that the help's port test opened, which
    // answers the port status query with 1.
    EXPECT_EQ(dialog().session()->Status(dialog().brickHandle(), tessel::StatusPort, nullptr, 0),
              1);
}

} // namespace
