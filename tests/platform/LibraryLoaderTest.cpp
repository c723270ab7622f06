#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/LibraryLoader.h"
#include "testlib/TestSupport.h"

namespace {

TEST(LibraryLoader, ResolvesByTableOrDirectlyFindsABareNameBesideTheProgramRefusesNoLibrary)
{
    platform::LibraryLoader loader;
    ASSERT_TRUE(loader.Load((testsupport::RecordingLibraryDirectory() + "Tessel.dll").c_str()))
        << loader.lastError();
    for (const char* name : tessel::kExportNames) {
        EXPECT_NE(loader.Resolve(name), nullptr) << name;
    }
    EXPECT_EQ(loader.Resolve("?tslNothing@@YAJXZ"), nullptr);
    void* address = loader.Resolve("testlib_plain_symbol");
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(reinterpret_cast<int (*)()>(address)(), 42);

    platform::LibraryLoader bare;
    ASSERT_TRUE(bare.Load((testsupport::BareLibraryDirectory() + "Tessel.dll").c_str()));
    EXPECT_EQ(bare.Resolve(tessel::kExportNames[tessel::SlotExec]), nullptr);
    EXPECT_NE(bare.Resolve("testlib_plain_symbol"), nullptr);

    // A bare name no system search would find: only the program's own folder holds it.
    const std::string beside = platform::ExecutableDirectory() + "harbor-loader-test.so";
    std::filesystem::copy_file(testsupport::RecordingLibraryDirectory() + "Tessel.dll", beside,
                               std::filesystem::copy_options::overwrite_existing);
    platform::LibraryLoader besideLoader;
    const bool loaded = besideLoader.Load("harbor-loader-test.so");
    std::filesystem::remove(beside);
    ASSERT_TRUE(loaded) << besideLoader.lastError();
    EXPECT_NE(besideLoader.Resolve("testlib_plain_symbol"), nullptr);

    // A library cut short would be mapped and kill the test with SIGBUS at the first touch of a
    // missing page: it is refused before, like any file that is no library.
    std::ifstream whole(testsupport::RecordingLibraryDirectory() + "Tessel.dll", std::ios::binary);
    std::string head(5000, '\0');
    whole.read(head.data(), static_cast<std::streamsize>(head.size()));
    testsupport::TempDirectory dir;
    const std::string cut = dir.write("cut.dll", head);
    platform::LibraryLoader refused;
    EXPECT_FALSE(refused.Load(cut.c_str()));
    EXPECT_NE(refused.lastError().find("cut short"), std::string::npos) << refused.lastError();
    const std::string junk = dir.write("junk.dll", "not a library\n");
    for (const char* path : {junk.c_str(), "", "harbor-no-such-library.so"}) {
        EXPECT_FALSE(refused.Load(path)) << path;
        EXPECT_FALSE(refused.isLoaded());
        EXPECT_FALSE(refused.lastError().empty());
    }
    EXPECT_FALSE(refused.Load(nullptr));
}

} // namespace
