#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "session/BrickSession.h"
#include "session/CommandLine.h"
#include "session/Settings.h"
#include "testlib/TestSupport.h"

using session::BrickSession;

namespace {

TEST(DialogSettingsReading, EachKeyReachesItsMemberCutToItsBufferAndOnlyTrueIsTrue)
{
    testsupport::TempDirectory dir;
    const std::string longPort(400, 'p');
    const auto read = session::ReadDialogSettings(
        dir.write("h.ini",
                  "[PATHS]\nFIRMWARE=/fw/\n[FIRMWARE]\nSOURCE=a.lgo\n[PORTS]\nUSB=" + longPort +
                      "\nSerial=S1\n[OPTIONS]\nAUTORUN=True\nAUTOCLEAR=yes\n"
                      "AUTODOWNLOAD=TRUE\n[DEBUG]\nLOGFILE=/tmp/x.log\n")
            .c_str());
    EXPECT_STREQ(read.firmwareDir, "/fw/");
    EXPECT_STREQ(read.firmwareFile, "a.lgo");
    EXPECT_EQ(std::string(read.usbPort), longPort.substr(0, 259));
    EXPECT_STREQ(read.serialPort, "S1");
    EXPECT_TRUE(read.autoRun);
    EXPECT_FALSE(read.autoClear);
    EXPECT_TRUE(read.autoDownload);
    EXPECT_STREQ(read.logFile, "/tmp/x.log");
    // "true" followed by more than the 12-character buffer holds is cut to "true" + blanks.
    const auto cut = session::ReadDialogSettings(
        dir.write("c.ini", "[OPTIONS]\nAUTORUN=true" + std::string(20, ' ') + "x\n").c_str());
    EXPECT_FALSE(cut.autoRun);
    // A boolean option is true only for "true" in any letter case.
    for (const char* text : {"true", "True", "TRUE"})
        EXPECT_TRUE(session::IsTrueOption(text)) << text;
    for (const char* text :
         {"1", "yes", "FALSE", "true1", "tru", "", static_cast<const char*>(nullptr)})
        EXPECT_FALSE(session::IsTrueOption(text)) << (text ? text : "null");
}

TEST(TraceOptions, LeadingDecimalNumberKeptToItsLowSixteenBitsAsSigned)
{
    const std::pair<const char*, int> cases[] = {
        {"7", 7},    {"  +12abc", 12}, {"-3", -3},   {"", 0},           {"-", 0},
        {"0x10", 0}, {"65536", 0},     {"65537", 1}, {"32768", -32768}, {"-32769", 32767}};
    for (const auto& [text, options] : cases)
        EXPECT_EQ(session::ParseTraceOptions(text), options) << text;
    // Beyond any integer type, still exactly the low 16 bits (10^20 mod 2^16 is 0).
    EXPECT_EQ(session::ParseTraceOptions("100000000000000000000"), 0);
    EXPECT_EQ(session::ParseTraceOptions("99999999999999999999"), -1);
    EXPECT_EQ(session::ParseTraceOptions(nullptr), 0);
}

// What trace options reach the library in a session is in the transcript settings/trace-option;
// here what it cannot show: no call for 0, and a trace file that cannot be written still
// switches tracing on.
TEST(TraceOption, ZeroDoesNothingAndAnUnwritableFileStillSwitchesTracingOn)
{
    testsupport::RecordingLibrary library;
    ASSERT_TRUE(library.loaded());
    testsupport::TempDirectory dir;
    const RecordedCall& set = library.state().calls[tessel::SlotSet];
    const std::string path =
        dir.write("h.ini", "[PATHS]\nDLL=" + testsupport::RecordingLibraryDirectory() +
                               "\n[DEBUG]\nMEMFILES=TRUE\nTRACE=\n");
    EXPECT_EQ(session::ReadTraceOptions(path.c_str()), 0);
    BrickSession session(path.c_str());
    session::ApplyTraceOptions(session, 0, (dir.path() + "tsltrace.txt").c_str());
    EXPECT_EQ(set.count, 0);
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "tsltrace.txt"));
    session::ApplyTraceOptions(session, -2, (dir.path() + "no/such/dir/tsltrace.txt").c_str());
    ASSERT_EQ(set.count, 1);
    EXPECT_EQ(set.numbers[0], 0);
    EXPECT_EQ(set.numbers[1], tessel::PropTrace);
    EXPECT_EQ(set.numbers[2], -2);
}

TEST(CommandLineSplit, SettingsBesideTheQuotedProgramAndTheFileAfterIt)
{
    const struct {
        const char* line;
        const char* settings;
        const char* file;
    } cases[] = {
        {"\"C:\\App\\client.exe\" C:\\work\\robot.onyx2", "C:\\App\\client.ini",
         "C:\\work\\robot.onyx2"},
        {"\"/opt/harbor/harbor.bin\"", "/opt/harbor/harbor.ini", ""},
        {"\"/home/u/harbor.d/bin/harbor\" x.onyx2", "/home/u/harbor.d/bin/harbor.ini", "x.onyx2"},
        {"\"C:\\my.app\\client\"", "C:\\my.app\\client.ini", ""},
        {"\"/opt/.harbor\"", "/opt/.harbor.ini", ""},
        // Everything between the first and the last quote is taken for the program path.
        {"\"C:\\App\\client.exe\" \"C:\\work\\robot.onyx2\"",
         "C:\\App\\client.exe\" \"C:\\work\\robot.ini", ""},
        {"\"/opt/har-bor/harbor\" -RegServer", "/opt/har-bor/harbor.ini", "-RegServer"},
        // One separator is skipped after the closing quote, no more.
        {"\"/opt/harbor/harbor\"  two", "/opt/harbor/harbor.ini", " two"},
        {"\"/opt/harbor/harbor\" ", "/opt/harbor/harbor.ini", ""},
        // Without a usable quoted program path the default name stands.
        {"/opt/harbor/harbor robot.onyx2", "Harbor.ini", ""},
        {"\"a.b\"", "Harbor.ini", ""},
        {"\"/opt/harbor/harbor x", "Harbor.ini", ""},
        {"", "Harbor.ini", ""},
        {"\"\" robot.onyx2", "Harbor.ini", "robot.onyx2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto parts = session::SplitCommandLine(c.line);
        EXPECT_EQ(parts.settingsPath, c.settings);
        EXPECT_EQ(parts.currentFile, c.file);
    }
    EXPECT_EQ(session::SplitCommandLine(nullptr).settingsPath, "Harbor.ini");
}

} // namespace
