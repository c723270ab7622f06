// What the Trouble Shooter's transcripts cannot see: the shipped help file against the outcome
// table, the help document's parser, the log's bounds, and log lines from records that only
// another system has. The runs a person follows, log file included, are transcripts
// (tests/transcripts/shooter) and the rows of resources/scenarios/outcomes.tsv.
#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <cstring>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/SystemInfoScripted.h"
#include "testlib/TestSupport.h"
#include "troubleshooter/HelpDocument.h"
#include "troubleshooter/HelpLink.h"
#include "troubleshooter/TroubleShooter.h"

using namespace troubleshooter;

namespace {

using Strings = std::vector<std::string>;

TEST(ShooterHelpFile, HasExactlyTheTopicsTheClientOpensAndEveryLinkLeadsSomewhere)
{
    HelpDocument document;
    ASSERT_TRUE(document.Load(HARBOR_HELP_FILE));
    // These five topics are opened directly by the client, besides the topics that outcomes lead
    // to.
    std::set<std::string> required = {"Found_working_IR_Transmitter", "IR_Transmitter_ok",
                                      "Onyx_ok", "IR_Transmitter_range_set_ok",
                                      "Found_working_COM_port"};
    // Outcomes with no topic give null and are skipped; the set collapses shared topics, so 26
    // counts distinct topics.
    for (int outcome = 1000; outcome < 1500; ++outcome) {
        if (const char* topic = HelpLink::TopicOf(outcome)) {
            required.insert(topic);
        }
    }
    EXPECT_EQ(required.size(), 26u);
    const Strings ids = document.TopicIds();
    // The file must hold exactly these topics, with nothing extra and nothing missing.
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()), required);

    // These are the only command ids a "cmd:" link may use.
    const std::set<int> commands = {2000, 2001, 2002, 2003, 2004, 2006, 2007, 2008, 3001};
    const std::regex link("href=\"([^\"]*)\"");
    for (const std::string& id : ids) {
        SCOPED_TRACE(id);
        const std::string html = document.TopicHtml(id);
        bool closes = false;
        for (std::sregex_iterator it(html.begin(), html.end(), link), end; it != end; ++it) {
            const std::string href = (*it)[1];
            SCOPED_TRACE(href);
            if (href[0] == '#') {
                EXPECT_TRUE(document.HasTopic(href.substr(1)));
                continue;
            }
            int command = 0;
            std::int32_t argument = 0;
            ASSERT_TRUE(HelpDocument::ParseCommandLink(href, &command, &argument));
            EXPECT_EQ(commands.count(command), 1u);
            // Only 2004, 2006 and 3001 take "?argument"; every other command must come without
            // one.
            const bool takesArgument = command == 2004 || command == 2006 || command == 3001;
            EXPECT_EQ(href.find('?') != std::string::npos, takesArgument);
            EXPECT_TRUE(command != 2006 || (argument >= 1 && argument <= 3));
            EXPECT_TRUE(command != 3001 || argument == 1 || argument == 3);
            closes = closes || command == 2000;
        }
        // Every topic needs a link to command 2000.
        EXPECT_TRUE(closes) << "no way to close";
        for (const std::string& line : document.TopicText(id)) {
            // The text form of a topic must keep no tag or entity.
            EXPECT_EQ(line.find_first_of("<&"), std::string::npos) << line;
        }
    }
}

TEST(HelpDocumentText, TopicsAreReadAsLinesWithWhatToTypeAndLinksParsed)
{
    HelpDocument document;
    // The sample holds a commented-out section, an entity, a line break with indentation, three
    // kinds of link, a list, a second topic and a duplicate id A.
    ASSERT_TRUE(document.Parse(
        "<!-- <section id=\"Commented\"> --><section id=\"A\"><h2>Title &amp; more</h2>\n"
        "<p>Go <a href=\"cmd:2004?3\">to COM3</a>,\n   or <a href=\"cmd:2002\">test</a>"
        " or <a href=\"#B\">read B</a>.</p><ul><li>one</li><li>two</li></ul></section>"
        "<section id=\"B\"><p>b</p></section><section id=\"A\">duplicate</section>"));
    // The commented section is ignored, and the duplicate A is neither listed again nor used for
    // A's text.
    EXPECT_EQ(document.TopicIds(), (Strings{"A", "B"}));
    // Runs of whitespace become one space, "&amp;" becomes "&", links become bracketed markers,
    // and list items start with "- ".
    EXPECT_EQ(document.TopicText("A"),
              (Strings{"Title & more",
                       "Go to COM3 [help 2004 3], or test [help 2002] or read B [topic B].",
                       "- one", "- two"}));
    // An unknown topic gives empty text rather than an error.
    EXPECT_TRUE(document.TopicText("C").empty());
    // Files without topics are no help files.
    EXPECT_FALSE(document.Parse("<html><body>nothing</body></html>"));
    EXPECT_FALSE(document.Parse(""));
    EXPECT_FALSE(document.Load("/nonexistent/shooter.hlp"));
    testsupport::TempDirectory dir;
    // An empty file fails to load, just like a missing one.
    EXPECT_FALSE(document.Load(dir.write("empty.hlp", "").c_str()));

    // Jump macros and command links.
    std::string file, topic;
    EXPECT_TRUE(HelpDocument::ParseJumpMacro("JI(\"shooter.hlp\",\"Onyx_ok\")", &file, &topic));
    EXPECT_EQ(file + "|" + topic, "shooter.hlp|Onyx_ok");
    // Rejected macros: an empty topic, a missing closing parenthesis, a single argument, another
    // macro name, an empty string, trailing space, and null.
    for (const char* bad : {"JI(\"shooter.hlp\",\"\")", "JI(\"shooter.hlp\",\"x\"", "JI(\"a\")",
                            "JumpId(\"a\",\"b\")", "", "JI(\"shooter.hlp\",\"x\") ",
                            static_cast<const char*>(nullptr)}) {
        EXPECT_FALSE(HelpDocument::ParseJumpMacro(bad, &file, &topic)) << (bad ? bad : "<null>");
    }
    int id = 0;
    std::int32_t argument = 99;
    EXPECT_TRUE(HelpDocument::ParseCommandLink("cmd:2002", &id, &argument));
    // A link with no "?" sets the argument to 0: the argument started as 99, and 2002 * 10 + 0
    // gives 20020.
    EXPECT_EQ(id * 10 + argument, 20020);
    EXPECT_TRUE(HelpDocument::ParseCommandLink("cmd:2004?-3", &id, &argument));
    EXPECT_EQ(argument, -3);
    // Rejected links: an empty or non-numeric id, id 70000, an empty argument or one with trailing
    // characters, an argument too large for 32 bits, topic links, and other schemes.
    for (const char* bad : {"cmd:", "cmd:x", "cmd:70000", "cmd:2004?", "cmd:2004?3x",
                            "cmd:2004?99999999999", "#Topic", "http://x"}) {
        EXPECT_FALSE(HelpDocument::ParseCommandLink(bad, &id, &argument)) << bad;
    }
}

// The log after its banner, from a run with scripted system answers and no brick calls.
class ShooterLog : public testing::Test {
protected:
    // The banner ends at the first blank line; a log with no blank line is returned whole.
    std::string Body() const
    {
        const std::string log = dir.read("shooter.log");
        const auto end = log.find("\n\n");
        return end == std::string::npos ? log : log.substr(end + 2);
    }
    testsupport::TempDirectory dir;
    // This member is initialised after dir, because it is declared after dir and needs dir's path.
    const std::string path = dir.path() + "shooter.log";
    platform::ScriptedSystemInfo system;
};

TEST_F(ShooterLog, LinesStayWithinTheirBuffers)
{
    TroubleShooter shooter(nullptr, nullptr, path.c_str(), &system);
    // No session or slot is needed to log, and the negative step still writes a line starting
    // "\tPPP".
    shooter.LogStep(std::string(3000, 'P').c_str(), -1);
    EXPECT_EQ(Body().rfind("\tPPP", 0), 0u);
    EXPECT_LT(Body().size(), 3000u);
    // A service-pack text without its terminator ends within its field.
    system.hasKernelRecord = false;
    system.hasExtendedRecord = true;
    system.version.platformId = 2;
    system.version.majorVersion = 5;
    std::memset(system.version.csdVersion, 'S', sizeof system.version.csdVersion);
    // The body length is taken first, so only the newly written OS line is compared.
    const std::size_t before = Body().size();
    shooter.WriteOsVersion();
    const std::string line = Body().substr(before);
    EXPECT_EQ(line.rfind("Windows 2000 version 5.0 SSS", 0), 0u);
    EXPECT_LE(line.size(), 256u);
}

// The operating-system line from the extended record, else the basic one (with the edition from
// the product type text).
TEST_F(ShooterLog, OperatingSystemLineOfOtherSystems)
{
    // An extended record is one with a product type.
    const struct {
        const char* line;
        platform::VersionRecord version; // major, minor, build, platform, service pack, ...
        const char* productTypeText = nullptr;
    } cases[] = {
        {"Windows 2000Professional version 5.0 Service Pack 4 (Build 2195)\n\n",
         {5, 0, 2195, 2, "Service Pack 4", 0, 0, 0, 1}},
        {"Windows NTServer version 4.0 SP6 (Build 1381)\n\n", {4, 0, 1381, 2, "SP6", 0, 0, 0, 3}},
        {"Windows NTWorkstation version 4.0 SP3 (Build 1381)\n\n",
         {4, 0, 0x05650565, 2, "SP3"},
         "winNT"},
        {"Windows 2000 version 5.0  (Build 2195)\n\n", {5, 0, 2195, 2, ""}, "LANMANNT"},
        {"Windows 98 version 4.10  A  (Build 2222)\n", {4, 10, 0x040A08AE, 1, " A "}},
        {"Win32s\n", {1, 0, 0, 0, ""}},
        {"Unknown OS\n", {1, 0, 0, 7, ""}}};
    // Field order in each record is major, minor, build, platform, service pack and then the rest,
    // so {1, 0, 0, 0, ""} is platform 0, which gives "Win32s", and platform 7 gives "Unknown OS".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        platform::ScriptedSystemInfo scripted;
        // A record with a product type is offered as extended; one without is offered as basic,
        // together with productTypeText.
        scripted.hasExtendedRecord = c.version.productType != 0;
        scripted.hasBasicRecord = c.version.productType == 0;
        scripted.version = c.version;
        scripted.productTypeText = c.productTypeText;
        TroubleShooter(nullptr, nullptr, path.c_str(), &scripted).WriteOsVersion();
        EXPECT_EQ(Body(), c.line);
    }
}

// The running system's answers, which the transcripts' logs match only loosely.
TEST(HostSystemInfo, TellsTheTruthWithinItsBuffers)
{
    testsupport::TempDirectory dir;
    platform::HostSystemInfo host;
    TroubleShooter(nullptr, nullptr, (dir.path() + "os.log").c_str(), &host).WriteOsVersion();
    utsname names{};
    ASSERT_EQ(uname(&names), 0);
    const std::string log = dir.read("os.log");
    // The OS line follows the banner's blank line and is made from uname's fields.
    EXPECT_EQ(log.substr(log.find("\n\n") + 2), std::string(names.sysname) + " version " +
                                                    names.release + " (" + names.machine + ")\n");
    char tiny[2];
    EXPECT_TRUE(host.UserName(tiny, sizeof tiny));
    EXPECT_EQ(std::strlen(tiny), 1u);
    // The computer name is also cut to one character in a two-byte buffer, and the call still
    // succeeds.
    EXPECT_TRUE(host.ComputerName(tiny, sizeof tiny));
    EXPECT_EQ(std::strlen(tiny), 1u);
    EXPECT_GE(host.Processor().count, 1u);
    EXPECT_EQ(platform::HostSystemInfo::ProcessorTypeOf("x86_64"), 8664u);
    EXPECT_EQ(platform::HostSystemInfo::ProcessorTypeOf("i686"), 586u);
    EXPECT_EQ(platform::HostSystemInfo::ProcessorTypeOf("riscv64"), 0u);
}

// Unlisted values give no outcome but the label they are logged under.
TEST(OutcomeTable, UnlistedValuesAreLoggedUnderTheirLabel)
{
    const std::pair<std::uint32_t, const char*> unlisted[] = {
        {0xE0050454u, "Jump Brick"},         {0xE0050801u, "Jump Script"},
        {0xE0050C49u, "Jump Tessel"},        {0xE1000304u, "Jump Wisp"},
        {0xE0051001u, "Jump Tessel Module"}, {0xE2000104u, "Jump facility"}};
    for (const auto& [value, expected] : unlisted) {
        const char* label = nullptr;
        // OutcomeOf takes a signed 32-bit code, so these values are cast and arrive as negative
        // numbers.
        EXPECT_EQ(TroubleShooter::OutcomeOf(static_cast<std::int32_t>(value), 3, &label), 0);
        EXPECT_STREQ(label, expected) << std::hex << value;
    }
}

} // namespace
