// The headless runner where a transcript cannot see: its escapes one by one, and an operation
// that never reports back. What it prints for each kind of run is in tests/transcripts/runner.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "DialogFixture.h"
#include "testlib/TestSupport.h"
#include "ui/headless/HeadlessRunner.h"

using namespace ui;
using namespace window;
using commands_test::DialogFixture;

namespace {

class RunnerTest : public DialogFixture {
protected:
    // Runs script on a dialog built from settings; keeps the transcript and the messages.
    int Run(const std::string& script, const std::string& settings = "",
            HeadlessOptions options = {},
            const std::string& library = commands_test::SimulatorDirectory())
    {
        Construct(settings, "", library);
        std::istringstream in(script);
        options.fixedTicks = true;
        HeadlessRunner runner(host(), dialog(), in, out, err, options);
        const int status = runner.Run();
        failed = runner.commandsFailed();
        return status;
    }
    std::ostringstream out;
    std::ostringstream err;
    int failed = 0;
};

} // namespace

TEST(RunnerEscapes, ControlCharactersAreWrittenAsEscapes)
{
    EXPECT_EQ(HeadlessRunner::Escape("a\r\nb\tc\x01"), "a\\r\\nb\\tc\\x01");
    EXPECT_EQ(HeadlessRunner::Escape("\\\\.\\COM1"), "\\\\.\\COM1");
    EXPECT_EQ(HeadlessRunner::Unescape("a\\r\\nb\\tc"), "a\r\nb\tc");
    EXPECT_EQ(HeadlessRunner::Unescape("\\\\.\\COM1"), "\\\\.\\COM1");
    EXPECT_EQ(HeadlessRunner::Unescape("end\\"), "end\\");
}

TEST_F(RunnerTest, AnOperationGivenUpOnIsNotWaitedForAgain)
{
    if (commands_test::RecordingLibraryDirectory().empty())
        GTEST_SKIP() << "no testlib";
    // The recording library accepts the download and never reports back.
    testsupport::RecordingLibrary library(commands_test::RecordingLibraryDirectory() + "/");
    ASSERT_TRUE(library.loaded());
    library.state().results[tessel::SlotCreate] = 3;
    HeadlessOptions options;
    options.waitTimeoutMs = 50;
    EXPECT_EQ(Run("Editor a\nDownload\nEditor b\nEditor c\n", "[PORTS]\nUSB=T\n", options,
                  commands_test::RecordingLibraryDirectory()),
              HeadlessFailed);
    const std::string text = out.str();
    const auto first = text.find("wait: timed out");
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.find("wait: timed out", first + 1), std::string::npos) << text;
    EXPECT_LT(first, text.find("> Editor b"));
    Stop();
}
