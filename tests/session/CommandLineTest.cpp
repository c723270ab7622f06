#include <gtest/gtest.h>

#include "session/CommandLine.h"

using session::SplitCommandLine;

namespace {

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
        const auto parts = SplitCommandLine(c.line);
        EXPECT_EQ(parts.settingsPath, c.settings);
        EXPECT_EQ(parts.currentFile, c.file);
    }
    EXPECT_EQ(SplitCommandLine(nullptr).settingsPath, "Harbor.ini");
}

} // namespace
