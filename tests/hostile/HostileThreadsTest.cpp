// The client against the hostile library's threads (see HostileLibrary.cpp): progress,
// results and messages from several threads at once, going on after the end was reported,
// with odd counts and no result files. Which command a report lands in depends on the
// threads, so this is no transcript; it runs under ThreadSanitizer too.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "testlib/HeadlessSession.h"
#include "workspace/LiveObjects.h"

TEST(HostileThreads, EveryCommandComesBackAndNothingIsLeftAlive)
{
    ::unsetenv("HARBOR_HOSTILE");
    std::istringstream script("Editor program p { main { sound 4 } }\nDownload\nExecute Async\n"
                              "Receive on\nPump 100\nReceive off\nDownload Firmware\nWait\n");
    std::ostringstream out;
    const int status =
        testsupport::RunHeadless(script, out, platform::ExecutableDirectory() + "hostile/");
    const std::string text = out.str();
    EXPECT_EQ(status, ui::HeadlessFailed) << text;
    EXPECT_NE(text.find("\ndone: 8 commands, "), std::string::npos) << text;
    // A failure one of the threads reports is shown and offers the Trouble Shooter.
    EXPECT_NE(text.find("Use Trouble Shooter? -> no"), std::string::npos) << text;
    EXPECT_EQ(workspace::LiveObjectCount(), 0);
}
