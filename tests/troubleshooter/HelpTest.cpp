// The help file the client ships, its reader and headless viewer, and the help protocol of a
// run: the hidden window, the outcome topics, and the commands whose tests open the next topic.
#include <gtest/gtest.h>

#include <deque>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "Fakes.h"
#include "troubleshooter/HeadlessHelpViewer.h"
#include "troubleshooter/HelpDocument.h"
#include "troubleshooter/HelpLink.h"
#include "troubleshooter/TroubleShooter.h"
#include "ui/headless/HeadlessHost.h"

using troubleshooter::HeadlessHelpViewer;
using troubleshooter::HelpDocument;
using troubleshooter::HelpLink;
using troubleshooter::TroubleShooter;

namespace {

// The shipped file's topics must equal exactly the five fixed topics plus every topic
// HelpLink::TopicOf names for outcomes 1000 to 1499, 26 in all. A topic added on either side alone
// fails the test.
TEST(ShooterHelpFile, HasExactlyTheTopicsTheClientOpensAndEveryLinkLeadsSomewhere)
{
    HelpDocument document;
    ASSERT_TRUE(document.Load(HARBOR_HELP_FILE));
    std::set<std::string> required = {"Found_working_IR_Transmitter", "IR_Transmitter_ok",
                                      "Onyx_ok", "IR_Transmitter_range_set_ok",
                                      "Found_working_COM_port"};
    // Outcomes without a topic give null and add nothing; the set keeps one copy when outcomes
    // share a topic.
    for (int outcome = 1000; outcome < 1500; ++outcome) {
        if (const char* topic = HelpLink::TopicOf(outcome)) {
            required.insert(topic);
        }
    }
    EXPECT_EQ(required.size(), 26u);
    const Strings ids = document.TopicIds();
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()), required);

    // The command ids a link may carry; only 2004, 2006 and 3001 take an argument after '?'.
    const std::set<int> commands = {2000, 2001, 2002, 2003, 2004, 2006, 2007, 2008, 3001};
    const std::regex link("href=\"([^\"]*)\"");
    for (const std::string& id : ids) {
        SCOPED_TRACE(id);
        const std::string html = document.TopicHtml(id);
        bool closes = false;
        for (std::sregex_iterator it(html.begin(), html.end(), link), end; it != end; ++it) {
            const std::string href = (*it)[1];
            SCOPED_TRACE(href);
            // A "#" link jumps within the file and must name an existing topic; every other link
            // must parse as a command link.
            if (href[0] == '#') {
                EXPECT_TRUE(document.HasTopic(href.substr(1)));
                continue;
            }
            int command = 0;
            std::int32_t argument = 0;
            ASSERT_TRUE(HelpDocument::ParseCommandLink(href, &command, &argument));
            EXPECT_EQ(commands.count(command), 1u);
            const bool takesArgument = command == 2004 || command == 2006 || command == 3001;
            EXPECT_EQ(href.find('?') != std::string::npos, takesArgument);
            EXPECT_TRUE(command != 2006 || (argument >= 1 && argument <= 3));
            EXPECT_TRUE(command != 3001 || argument == 1 || argument == 3);
            closes = closes || command == 2000;
        }
        // Each topic needs a link to command 2000, the close.
        EXPECT_TRUE(closes) << "no way to close";
        const Strings text = document.TopicText(id);
        EXPECT_GE(text.size(), 2u);
        for (const std::string& line : text) {
            // Visible text must contain no markup: no '<' and no undecoded '&' entity.
            EXPECT_EQ(line.find_first_of("<&"), std::string::npos) << line;
        }
    }
}

TEST(HelpDocumentText, TopicsAreReadAsLinesWithWhatToType)
{
    HelpDocument document;
    // Covered here: a section inside an HTML comment is ignored, and the second section with id A
    // is dropped so the first one stays. Entities are decoded, command links become "[help id
    // arg]" and topic links "[topic B]". A line break with its indentation becomes one space, and
    // list items become "- " lines.
    ASSERT_TRUE(document.Parse(
        "<!-- <section id=\"Commented\"> --><section id=\"A\"><h2>Title &amp; more</h2>\n"
        "<p>Go <a href=\"cmd:2004?3\">to COM3</a>,\n   or <a href=\"cmd:2002\">test</a>"
        " or <a href=\"#B\">read B</a>.</p><ul><li>one</li><li>two</li></ul></section>"
        "<section id=\"B\"><p>b</p></section><section id=\"A\">duplicate</section>"));
    EXPECT_EQ(document.TopicIds(), (Strings{"A", "B"}));
    EXPECT_EQ(document.TopicText("A"),
              (Strings{"Title & more",
                       "Go to COM3 [help 2004 3], or test [help 2002] or read B [topic B].",
                       "- one", "- two"}));
    // An unknown topic gives no lines rather than an error.
    EXPECT_TRUE(document.TopicText("C").empty());
    // Files without topics are no help files.
    EXPECT_FALSE(document.Parse("<html><body>nothing</body></html>"));
    EXPECT_FALSE(document.Parse(""));
    EXPECT_FALSE(document.Load("/nonexistent/shooter.hlp"));
    // An existing but empty file is also rejected; TempLog gives it a unique path and removes it
    // afterwards.
    TempLog empty;
    std::fclose(std::fopen(empty.path(), "w"));
    EXPECT_FALSE(document.Load(empty.path()));
}

TEST(HelpDocumentText, JumpMacrosAndCommandLinks)
{
    std::string file;
    std::string topic;
    EXPECT_TRUE(HelpDocument::ParseJumpMacro("JI(\"shooter.hlp\",\"Onyx_ok\")", &file, &topic));
    EXPECT_EQ(file + "|" + topic, "shooter.hlp|Onyx_ok");
    // Rejected: an empty topic, a missing closing parenthesis, a single argument, another macro
    // name, an empty string, a trailing space and null.
    for (const char* bad : {"JI(\"shooter.hlp\",\"\")", "JI(\"shooter.hlp\",\"x\"", "JI(\"a\")",
                            "JumpId(\"a\",\"b\")", "", "JI(\"shooter.hlp\",\"x\") ",
                            static_cast<const char*>(nullptr)}) {
        EXPECT_FALSE(HelpDocument::ParseJumpMacro(bad, &file, &topic)) << (bad ? bad : "<null>");
    }
    int id = 0;
    // argument starts at 99 to show that a link without '?' sets it to 0.
    std::int32_t argument = 99;
    EXPECT_TRUE(HelpDocument::ParseCommandLink("cmd:2002", &id, &argument));
    EXPECT_EQ(id, 2002);
    EXPECT_EQ(argument, 0);
    EXPECT_TRUE(HelpDocument::ParseCommandLink("cmd:2004?-3", &id, &argument));
    EXPECT_EQ(argument, -3);
    // Rejected: no id, a non-digit id, an id as large as 70000, '?' with nothing after it,
    // trailing characters, an argument beyond 32 bits, topic links and other URLs.
    for (const char* bad : {"cmd:", "cmd:x", "cmd:70000", "cmd:2004?", "cmd:2004?3x",
                            "cmd:2004?99999999999", "#Topic", "http://x"}) {
        EXPECT_FALSE(HelpDocument::ParseCommandLink(bad, &id, &argument)) << bad;
    }
}

// A viewer whose printed lines are collected in printed and whose topics come from the help file's
// directory, and an owner window whose Sink records each command posted to it.
class HeadlessViewer : public testing::Test {
protected:
    struct Sink : window::WindowObject {
        std::vector<std::pair<int, window::LParam>> commands;
        bool OnMessage(window::Message message, window::WParam wParam, window::LParam lParam,
                       window::LResult&) override
        {
            if (message == window::kMsgCommand) {
                // Keeps the id and lParam of each command, so tests compare exact (id, argument)
                // pairs.
                commands.emplace_back(window::CommandId(wParam), lParam);
            }
            return true;
        }
    };

    ui::HeadlessHost host;
    Strings printed;
    // Members are initialised in declaration order, so host and printed exist before the viewer is
    // built and sink exists before owner's window is created.
    HeadlessHelpViewer viewer{host, [this](const std::string& line) { printed.push_back(line); },
                              HelpDirectory()};
    Sink sink;
    const window::WindowHandle owner = host.CreatePlainWindow("trbl_wnd", &sink);
    const char* const onyxOk = "JI(\"shooter.hlp\",\"Onyx_ok\")";
};

TEST_F(HeadlessViewer, PrintsTheTopicAndSendsCommandsToItsOwner)
{
    // OpenFile and a successful jump return 1. Topic lines are printed indented under "[help]",
    // and links are shown as "[help id]".
    EXPECT_EQ(viewer.OpenFile(owner, "shooter.hlp"), 1);
    EXPECT_EQ(viewer.RunMacro(owner, "shooter.hlp", "JI(\"shooter.hlp\",\"IR_Transmitter_ok\")"),
              1);
    EXPECT_EQ(viewer.currentTopic(), "IR_Transmitter_ok");
    ASSERT_GE(printed.size(), 4u);
    EXPECT_EQ(printed[0], "[help] opened shooter.hlp");
    EXPECT_EQ(printed[1], "[help] topic IR_Transmitter_ok");
    EXPECT_EQ(printed[2], "[help]   The tower is working");
    EXPECT_EQ(printed.back(), "[help]   Test the brick [help 2003] - Close [help 2000]");
    // An unknown topic returns 0 and prints the missing name.
    EXPECT_EQ(viewer.RunMacro(owner, "shooter.hlp", "JI(\"shooter.hlp\",\"Nowhere\")"), 0);
    EXPECT_EQ(printed.back(), "[help] no topic Nowhere");
    EXPECT_TRUE(viewer.ShowTopic("Onyx_ok"));

    // Command posts to the owner, but nothing arrives before DispatchPending, which is why the
    // sink is checked only after it.
    EXPECT_TRUE(viewer.Command(2004, 3));
    // The end of the input closes the help, once.
    viewer.InputEnded();
    // The second InputEnded adds nothing; the expected list holds a single 2000.
    viewer.InputEnded();
    host.DispatchPending();
    EXPECT_EQ(sink.commands, (std::vector<std::pair<int, window::LParam>>{{2004, 3}, {2000, 0}}));
    EXPECT_EQ(viewer.Quit(owner, "shooter.hlp"), 1);
    EXPECT_FALSE(viewer.IsOpen());
    EXPECT_EQ(printed.back(), "[help] closed");
    // Once closed, Command returns false and posts nothing.
    EXPECT_FALSE(viewer.Command(2002, 0));
}

TEST_F(HeadlessViewer, ANewOwnerTakesTheViewerOver)
{
    // When a second owner opens the file, the viewer posts a close (2000) to the first owner. From
    // then on, the first owner's jumps return 0 and its Quit returns 1 without closing the viewer.
    Sink second;
    const window::WindowHandle later = host.CreatePlainWindow("trbl_wnd", &second);
    EXPECT_EQ(viewer.OpenFile(owner, "shooter.hlp"), 1);
    EXPECT_EQ(viewer.OpenFile(later, "shooter.hlp"), 1);
    host.DispatchPending();
    EXPECT_EQ(sink.commands, (std::vector<std::pair<int, window::LParam>>{{2000, 0}}));
    // The first owner's own close and topics no longer touch the viewer.
    EXPECT_EQ(viewer.RunMacro(owner, "shooter.hlp", onyxOk), 0);
    EXPECT_EQ(viewer.Quit(owner, "shooter.hlp"), 1);
    EXPECT_TRUE(viewer.IsOpen());
    EXPECT_EQ(viewer.RunMacro(later, "shooter.hlp", onyxOk), 1);
    EXPECT_TRUE(viewer.Command(2002, 0));
    host.DispatchPending();
    EXPECT_EQ(second.commands.size(), 1u);
    EXPECT_EQ(viewer.Quit(later, "shooter.hlp"), 1);
    EXPECT_FALSE(viewer.IsOpen());
}

// The jump macro for a topic of shooter.hlp, in the form the viewer's calls record.
std::string Jump(const char* topic)
{
    return std::string("JI(\"shooter.hlp\",\"") + topic + "\")";
}

class HelpProtocol : public ShooterFixture {
protected:
    HelpProtocol()
    {
        // Any headless event fails the test; outcomes may reach the user only through the viewer.
        host.SetListener([](const ui::HeadlessEvent& event) {
            ADD_FAILURE() << "the help link shows nothing itself: " << event.text;
        });
        // A dry queue runs the help's next scripted command, as a link of the shown topic
        // would send it; with none left the quit request ends a faulty run.
        host.SetIdleHandler([this] {
            // Counts each time the queue ran dry, so a test can check how often the run waited on
            // the help.
            ++idleCalls;
            if (script.empty()) {
                host.PostQuit(0);
            } else {
                // Posted to the window that last called the viewer, which is the link's hidden
                // window.
                host.PostMessage(viewer.lastOwner, window::kMsgCommand,
                                 window::MakeCommand(script.front().first), script.front().second);
                script.pop_front();
            }
            return true;
        });
    }

    ui::HeadlessHost host;
    RecordingViewer viewer;
    // Declared after host and viewer, and built after the base fixture's calls, handle, log and
    // system.
    TroubleShooter shooter{&calls, &handle, log.path(), &system};
    std::deque<std::pair<int, window::LParam>> script;
    int idleCalls = 0;
};

TEST_F(HelpProtocol, HiddenWindowOpensTheFileOnceShowsTopicsAndClosesTheHelpWhenItGoes)
{
    window::WindowHandle window = window::kNoWindow;
    {
        // The link lives only in this block, so its destruction happens before the checks below:
        // its window is gone and the help has been quit.
        HelpLink link(&shooter, host, &viewer);
        window = link.window();
        EXPECT_EQ(host.FindWindowOfClass("trbl_wnd"), window);
        EXPECT_FALSE(host.WindowVisible(window));
        EXPECT_FALSE(link.HelpOpen());
        // The first outcome opens the file; later ones only jump. Outcome 1310 has no topic, so no
        // macro is run for it.
        EXPECT_FALSE(link.ShowOutcome(1310)) << "no topic, but the help opens";
        EXPECT_TRUE(link.HelpOpen());
        EXPECT_TRUE(link.ShowOutcome(1011));
        EXPECT_TRUE(link.ShowOutcome(1203));
        EXPECT_EQ(viewer.lastOwner, window);
    }
    EXPECT_FALSE(host.WindowExists(window));
    // One open, one jump per outcome that has a topic, and one quit when the link is destroyed.
    EXPECT_EQ(viewer.calls, (Strings{"open shooter.hlp", "macro " + Jump("Download_interrupted"),
                                     "macro " + Jump("COM_port_invalid"), "quit shooter.hlp"}));
}

TEST_F(HelpProtocol, OnlyAnAnswerOfExactlyOneOpensTheHelp)
{
    // Any answer other than 1 leaves the help closed, so the second outcome tries to open it again
    // and the viewer sees four calls in all.
    for (int answer : {0, 2, -1}) {
        RecordingViewer refusing;
        refusing.openAnswer = answer;
        HelpLink link(&shooter, host, &refusing);
        EXPECT_TRUE(link.ShowOutcome(1001));
        EXPECT_FALSE(link.HelpOpen()) << answer;
        link.ShowOutcome(1001);
        EXPECT_EQ(refusing.calls.size(), 4u) << "the next outcome tries to open it again";
    }
    // Without a viewer the topic is still found, so ShowOutcome returns true, but nothing opens.
    HelpLink without(&shooter, host, nullptr);
    EXPECT_TRUE(without.ShowOutcome(1001));
    EXPECT_FALSE(without.HelpOpen());
}

// A window system that makes no windows: the help's commands, its close included, would have
// nowhere to go, so the help must not be opened and nothing may wait for it.
class WindowlessHost final : public ui::HeadlessHost {
public:
    window::WindowHandle CreatePlainWindow(const char*, window::WindowObject*) override
    {
        return window::kNoWindow;
    }
};

TEST_F(HelpProtocol, WithoutItsWindowTheHelpIsNeverOpened)
{
    WindowlessHost windowless;
    HelpLink link(&shooter, windowless, &viewer);
    EXPECT_EQ(link.window(), window::kNoWindow);
    EXPECT_TRUE(link.ShowOutcome(1001)) << "the topic is still known";
    EXPECT_FALSE(link.HelpOpen()) << "a run would not wait for it";
    EXPECT_EQ(viewer.calls, Strings{"macro " + Jump("IR_Transmitter_not_found")})
        << "the file is never opened";
}

TEST_F(HelpProtocol, FailedTestJumpsToItsOwnOutcomeAndCloseEndsThePump)
{
    HelpLink link(&shooter, host, &viewer);
    calls.lastStatus[3] = 4; // the brick's status: no tower
    // The first dry queue sends 2003, which fails and jumps to its own outcome. The second sends
    // 2000, which closes the help and ends the pump without a quit request, so the idle handler
    // runs twice.
    script = {{2003, 0}, {2000, 0}};
    EXPECT_TRUE(shooter.Diagnose(Packed(0xE0050402u), &link));
    EXPECT_EQ(viewer.calls, (Strings{"open shooter.hlp", "macro " + Jump("Onyx_not_alive"),
                                     "macro " + Jump("IR_Transmitter_or_cable_not_connected"),
                                     "quit shooter.hlp"}));
    EXPECT_EQ(idleCalls, 2);
    EXPECT_FALSE(host.QuitRequested());
}

TEST_F(HelpProtocol, RepairedUsbTowerLetsTheArgumentStand)
{
    HelpLink link(&shooter, host, &viewer);
    calls.portKind = 3;
    // Answering at the diagnosis, lost before each of the two commands, found again by each.
    calls.statusAnswers[2] = {1, 4, 1, 4, 1};
    calls.findPortAnswers = {{0, "KIVOTOWER"}, {0, "KIVOTOWER"}};
    // 2001 finds the tower again and jumps to Found_working_IR_Transmitter. 2008 carries the code
    // as its argument and jumps to the long-range failure topic. Neither command adds a tower
    // search to the log body.
    script = {{2001, 0}, {2008, Packed(0xE0050413u)}, {2000, 0}};
    shooter.Diagnose(Packed(0xE0050401u), &link);
    EXPECT_EQ(viewer.macros,
              (Strings{Jump("IR_Transmitter_not_found"), Jump("Found_working_IR_Transmitter"),
                       Jump("Failed_to_set_IR_Transmitter_to_long_range")}));
    EXPECT_EQ(log.body().find("Find Tower:"), std::string::npos);
    EXPECT_EQ(log.body().find("Enum USB ports"), std::string::npos);
}

TEST_F(HelpProtocol, UnknownCommandsAndCommandsWithoutTroubleShooterDoNothing)
{
    // With forbidCalls set, any brick call fails the test.
    calls.forbidCalls = true;
    HelpLink link(&shooter, host, &viewer);
    // Ids outside the help's command set return 0.
    for (int id : {1999, 2005, 2009, 3000, 3002, 0}) {
        EXPECT_EQ(link.HandleHelpCommand(id, 1), 0);
    }
    // A link without a TroubleShooter ignores every command but 2000: no viewer call and nothing
    // in the log.
    HelpLink orphan(nullptr, host, &viewer);
    for (int id : {2001, 2002, 2003, 2004, 2006, 2007, 2008, 3001}) {
        orphan.HandleHelpCommand(id, 3);
    }
    EXPECT_TRUE(viewer.calls.empty());
    EXPECT_EQ(log.body(), "");
    // Opens the help first, so that the close that follows has something to act on.
    orphan.ShowOutcome(1001);
    orphan.HandleHelpCommand(2000, 0);
    EXPECT_FALSE(orphan.HelpOpen()) << "only close acts";
}

TEST_F(HelpProtocol, QuitRequestEndsTheRunAndStaysPending)
{
    HelpLink link(&shooter, host, &viewer);
    // With an empty script, the first dry queue posts a quit. That ends the run with the help
    // closed, and the quit request is still pending afterwards.
    EXPECT_TRUE(shooter.Diagnose(Packed(0xE0050401u), &link));
    EXPECT_FALSE(link.HelpOpen());
    EXPECT_TRUE(host.QuitRequested());
    EXPECT_EQ(viewer.calls.back(), "quit shooter.hlp");
}

} // namespace
