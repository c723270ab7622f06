// Soak: a thousand iterations of the everyday commands in one headless session against the
// simulated library with no link time. Resident memory after the last iteration stays within
// 1 MiB of what it was once the session settled (see kSettledIteration), and every
// workspace object made along the way is gone again at the end.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <istream>
#include <streambuf>
#include <string>

#include "testlib/HeadlessSession.h"
#include "testlib/TestSupport.h"
#include "workspace/LiveObjects.h"

namespace {

constexpr int kIterations = 1000;
// The session's record grows until it holds its last 10,000 entries (some 30 an iteration)
// and only turns over from then on: memory is measured from a point past that.
constexpr int kSettledIteration = 400;
constexpr int kCommandsPerIteration = 12;
constexpr long kAllowedGrowth = 1024 * 1024;

long ResidentBytes()
{
    long pages = 0;
    long resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// Hands the runner one iteration of commands at a time. The runner asks for the next line
// only once everything the previous command started has reported back, so the moment the
// next iteration is asked for is a quiet point between iterations.
class IterationSource : public std::streambuf {
public:
    IterationSource(std::string prologue, std::string iteration, int count,
                    std::function<void(int)> between)
        : text_(std::move(prologue)), iteration_(std::move(iteration)), count_(count),
          between_(std::move(between))
    {
        setg(text_.data(), text_.data(), text_.data() + text_.size());
    }

protected:
    int_type underflow() override
    {
        if (gptr() == egptr()) {
            between_(done_);
            if (done_ == count_) {
                return traits_type::eof();
            }
            ++done_;
            text_ = iteration_;
            setg(text_.data(), text_.data(), text_.data() + text_.size());
        }
        return traits_type::to_int_type(*gptr());
    }

private:
    std::string text_, iteration_;
    int count_;
    int done_ = 0;
    std::function<void(int)> between_;
};

TEST(Soak, ThousandIterationsKeepMemoryAndWorkspaceFlat)
{
    const std::int64_t liveAtStart = workspace::LiveObjectCount();
    long settled = 0, last = 0;
    std::int64_t liveAfterSettling = -1;
    // Upload puts the brick's listing into the editor, so each iteration sets its own text.
    IterationSource source("Auto Clear on\n",
                           "Editor program p { main { sound 4 } }\nValidate\nDownload\n"
                           "Editor sound 4\nExecute\nExecute Async\nTest\nStatistics\nUpload\n"
                           "Info\nReceive on\nReceive off\n",
                           kIterations, [&](int done) {
                               if (done == kSettledIteration) {
                                   settled = ResidentBytes();
                                   liveAfterSettling = workspace::LiveObjectCount();
                               }
                               if (done == kIterations) {
                                   last = ResidentBytes();
                                   // Between iterations the session holds what it held
                                   // after settling: its tree and working files, no more.
                                   EXPECT_EQ(workspace::LiveObjectCount(), liveAfterSettling);
                               }
                           });
    std::istream script(&source);
    // What the session prints goes to a file, so that a thousand iterations' lines do not
    // count as memory the session holds.
    testsupport::TempDirectory dir;
    ::setenv("TESSEL_SIM", (platform::ExecutableDirectory() + "scenarios/tests.sim").c_str(), 1);
    std::ofstream out(dir.path() + "transcript.txt");
    EXPECT_EQ(testsupport::RunHeadless(script, out), 0);
    out.close();
    const std::string transcript = dir.read("transcript.txt");
    EXPECT_NE(transcript.find("\ndone: " + std::to_string(1 + kIterations * kCommandsPerIteration) +
                              " commands, 0 failed"),
              std::string::npos)
        << transcript.substr(transcript.size() > 2000 ? transcript.size() - 2000 : 0);
    EXPECT_EQ(workspace::LiveObjectCount(), liveAtStart);
    std::printf("soak: resident %ld KiB after iteration %d, %ld KiB after iteration %d\n",
                settled / 1024, kSettledIteration, last / 1024, kIterations);
    // The sanitizers keep freed memory in quarantine and shadow it: resident size says
    // nothing about leaks there (their own leak check does).
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    EXPECT_LE(last - settled, kAllowedGrowth)
        << "resident memory grew from " << settled << " to " << last << " bytes";
#endif
}

} // namespace
