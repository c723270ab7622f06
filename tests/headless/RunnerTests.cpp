// The headless runner where a transcript cannot see: its escapes one by one, and an operation
// that never reports back. What it prints for each kind of run is in tests/transcripts/runner.
#include <sstream>
#include <string>

#include "DialogFixture.h"
#include "ui/headless/HeadlessRunner.h"

using namespace ui;
using namespace window;

TEST(RunnerEscapes, ControlCharactersAreWrittenAsEscapes)
{
    EXPECT_EQ(HeadlessRunner::Escape("a\r\nb\tc\x01"), "a\\r\\nb\\tc\\x01");
    EXPECT_EQ(HeadlessRunner::Unescape("a\\r\\t\\\\.end\\"), "a\r\t\\\\.end\\");
}

using RunnerTest = commands_test::DialogFixture;

TEST_F(RunnerTest, AnOperationGivenUpOnIsNotWaitedForAgain)
{
    // The recording library accepts the download and never reports back.
    testsupport::RecordingLibrary library;
    ASSERT_TRUE(library.loaded());
    library.state().results[tessel::SlotCreate] = 3;
    Construct("[PORTS]\nUSB=T\n", testsupport::RecordingLibraryDirectory());
    std::istringstream in("Editor a\nDownload\nEditor b\nEditor c\n");
    std::ostringstream out, err;
    HeadlessOptions options;
    options.waitTimeoutMs = 50;
    options.fixedTicks = true;
    EXPECT_EQ(HeadlessRunner(host(), dialog(), in, out, err, options).Run(), HeadlessFailed);
    const std::string text = out.str();
    const auto first = text.find("wait: timed out");
    EXPECT_LT(first, text.find("> Editor b")) << text;
    EXPECT_EQ(text.find("wait: timed out", first + 1), std::string::npos) << text;
    Stop();
}
