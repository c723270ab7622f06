// A session over the recording test library, built from a settings file in a scratch
// directory that is also the current one, with a check that no workspace object outlives it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "session/BrickSession.h"
#include "tessel/DirEnt.h"
#include "tessel/ReaderWriter.h"
#include "testlib/TestSupport.h"
#include "workspace/LiveObjects.h"

using session::BrickSession;
using tessel::Long;

inline int TSL_STDCALL SomeCallback(Long, void*, Long, ReaderWriter*)
{
    return 1;
}

// The runner's translations without a sink or extra files.
inline Long TranslateText(BrickSession& s, tessel::Short brickType, std::int32_t type,
                          const char* text, ReaderWriter** out)
{
    return s.TranslateText(brickType, type, text, out, nullptr, nullptr, nullptr);
}
inline Long CompileFile(BrickSession& s, tessel::Short brickType, std::int32_t type,
                        const std::string& host, ReaderWriter** out)
{
    return s.CompileFile(brickType, type, host.c_str(), out, nullptr, nullptr, nullptr);
}

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(library.loaded()) << "recording library missing beside the tests";
        ASSERT_EQ(workspace::LiveObjectCount(), 0);
        // A disk-mode workspace without PATHS names its files relative to the current
        // directory; run in the scratch directory so no test writes into the source tree.
        std::filesystem::current_path(dir.path());
    }

    void TearDown() override
    {
        std::filesystem::current_path(previousDirectory);
        session.reset();
        EXPECT_EQ(workspace::LiveObjectCount(), 0) << "workspace objects outlived the session";
    }

    // paths: further lines of [PATHS]; rest: further sections.
    BrickSession& open(const std::string& paths = "",
                       const std::string& rest = "[DEBUG]\nMEMFILES=TRUE\n",
                       const std::string& dll = testsupport::RecordingLibraryDirectory())
    {
        settingsPath = dir.write("harbor.ini", "[PATHS]\nDLL=" + dll + "\n" + paths + rest);
        session = std::make_unique<BrickSession>(settingsPath.c_str());
        return *session;
    }

    // [PATHS] lines putting the disk-mode working files in tmp/ and fw/ of the scratch directory.
    std::string diskPaths()
    {
        std::filesystem::create_directories(dir.path() + "tmp");
        std::filesystem::create_directories(dir.path() + "fw");
        return "TEMP=" + dir.path() + "tmp/\nFIRMWARE=" + dir.path() + "fw/\n";
    }
    BrickSession& openDisk() { return open(diskPaths(), ""); }

    static std::string contentOf(ReaderWriter* handle)
    {
        std::string text(1 << 20, '\0');
        if (!(handle->openRead() == RwOk)) {
            return "<unreadable>";
        }
        text.resize(static_cast<std::size_t>(std::max(0, handle->read(text.data(), 1 << 20))));
        handle->close();
        return text;
    }

    RecordingState& lib() { return library.state(); }
    DirEnt* find(const char* path) { return session->root()->find(path); }

    testsupport::RecordingLibrary library;
    testsupport::TempDirectory dir;
    std::string settingsPath;
    std::unique_ptr<BrickSession> session;
    std::filesystem::path previousDirectory = std::filesystem::current_path();
};

// Suites run once on memory (true) and once on disk working files.
class SessionModeTest : public SessionTest, public ::testing::WithParamInterface<bool> {
public:
    static std::string Name(const ::testing::TestParamInfo<bool>& mode)
    {
        return mode.param ? "Memory" : "Disk";
    }
};
