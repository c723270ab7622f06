/*
 * Checks how a session builds its workspace: the eight working files under /Script/Temp, their
 * host names in memory and disk modes, private folders when two sessions share one working folder,
 * and headers and linked files mounted under lower-case names. Tests look entries up through the
 * fixture's find and compare them with the session's accessors. LiveObjectCount snapshots taken
 * around refused calls show that a refusal allocates nothing.
 */
#include "SessionFixture.h"
#include "workspace/Directory.h"

namespace {

// Firmware comes last so the disk-mode loop can take the first seven, which all live in tmp/.
constexpr const char* kWorkingFiles[] = {"source.txt", "object.txt",  "result.txt", "opal.txt",
                                         "temp.tmp",   "context.txt", "symtab.txt", "firmware.txt"};

class WorkspaceSetup : public SessionTest {};

TEST_F(WorkspaceSetup, EightWorkingFilesInMemoryOrMountedNeverSharedASecondBuildChangesNothing)
{
    // The default settings set MEMFILES=TRUE, so every working file exists in the tree with an
    // empty host name.
    BrickSession& s = open();
    EXPECT_TRUE(s.memFiles());
    for (const char* name : kWorkingFiles) {
        DirEnt* entry = find((std::string("/Script/Temp/") + name).c_str());
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_STREQ(entry->fileName(), "") << name;
    }
    EXPECT_EQ(s.sourceEntry(), find("/Script/Temp/source.txt"));
    EXPECT_EQ(s.objectEntry(), find("/Script/Temp/object.txt"));
    EXPECT_EQ(s.firmwareEntry(), find("/Script/Temp/firmware.txt"));
    DirEnt* root = s.root();
    const std::int64_t live = workspace::LiveObjectCount();
    const std::string other =
        dir.write("other.ini", "[DEBUG]\nMEMFILES=FALSE\n[HEADERS]\nx=extra.h\n");
    // A second build on a session already built returns false and keeps its root, its memory mode
    // and its header set, with no objects gained.
    EXPECT_FALSE(s.BuildWorkspace(other.c_str()));
    EXPECT_EQ(s.root(), root);
    EXPECT_TRUE(s.memFiles());
    EXPECT_EQ(find("/Script/Include/extra.h"), nullptr);
    EXPECT_EQ(workspace::LiveObjectCount(), live);

    // openDisk replaces the fixture's session, so s is not used after this.
    BrickSession& d = openDisk();
    EXPECT_FALSE(d.memFiles());
    for (int i = 0; i < 7; ++i) {
        DirEnt* entry = find((std::string("/Script/Temp/") + kWorkingFiles[i]).c_str());
        ASSERT_NE(entry, nullptr) << kWorkingFiles[i];
        EXPECT_EQ(std::string(entry->fileName()), dir.path() + "tmp/" + kWorkingFiles[i]);
    }
    // On disk the firmware working file is not under /Script/Temp; its host name points into fw/.
    EXPECT_EQ(find("/Script/Temp/firmware.txt"), nullptr);
    EXPECT_EQ(std::string(d.sourceEntry()->fileName()), dir.path() + "tmp/source.txt");
    EXPECT_EQ(std::string(d.firmwareEntry()->fileName()), dir.path() + "fw/firmware.txt");
    // Mounting names host files; it creates none.
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "tmp/source.txt"));

    // A second session on the same working folder never shares its files.
    auto second = std::make_unique<BrickSession>(settingsPath.c_str());
    // A second session on the same settings gets host names under a harbor- subfolder of tmp/ and
    // of fw/, not the shared file names.
    const std::string own = second->sourceEntry()->fileName();
    EXPECT_EQ(own.rfind(dir.path() + "tmp/harbor-", 0), 0u) << own;
    EXPECT_EQ(std::string(second->firmwareEntry()->fileName()).rfind(dir.path() + "fw/harbor-", 0),
              0u);

    // Both sessions store code text; the shared source.txt keeps "first", so the second wrote only
    // into its own folder.
    ReaderWriter* code = nullptr;
    ASSERT_EQ(TranslateText(d, 6, tessel::FileCode, "first", &code), 0);
    BrickSession::ReleaseReaderWriter(&code);
    ASSERT_EQ(TranslateText(*second, 6, tessel::FileCode, "second", &code), 0);
    BrickSession::ReleaseReaderWriter(&code);
    EXPECT_EQ(dir.read("tmp/source.txt"), "first");

    // The second one's folder goes with it.
    const std::string ownFolder = own.substr(0, own.rfind('/'));
    // The private folder lasts exactly as long as its session.
    EXPECT_TRUE(std::filesystem::exists(ownFolder));
    second.reset();
    EXPECT_FALSE(std::filesystem::exists(ownFolder));

    // Without PATHS the host names are bare, relative to wherever the program runs.
    BrickSession& bare = open("", "");
    // With no TEMP or FIRMWARE lines the host names are the bare file names.
    EXPECT_STREQ(bare.sourceEntry()->fileName(), "source.txt");
    EXPECT_STREQ(bare.firmwareEntry()->fileName(), "firmware.txt");
}

TEST_F(WorkspaceSetup, HeadersAndLinkedFilesAreMountedUnderLowerCaseNamesOnly)
{
    std::filesystem::create_directories(dir.path() + "Include");
    dir.write("Include/Onyx2MLT.h", "#define ONYX 2\n");
    // Key Main names a file that exists, b is empty, and c has spaces and quotes around a
    // mixed-case name.
    open("HEADERS=" + dir.path() + "Include/\n",
         "[HEADERS]\nMain=Onyx2MLT.h\nb=\nc = \"Two.H\"\n[DEBUG]\nMEMFILES=TRUE\n");
    // The mixed-case name cannot be found; only its lower-case form is in the tree.
    EXPECT_EQ(find("/Script/Include/Onyx2MLT.h"), nullptr);
    // The host path keeps its letters, so the file is read on a case-sensitive system.
    ReaderWriter* handle = find("/Script/Include/onyx2mlt.h")->open(1);
    EXPECT_EQ(contentOf(handle), "#define ONYX 2\n");
    BrickSession::ReleaseReaderWriter(&handle);
    // Quotes and spaces are stripped, while the host path keeps "Two.H" as written.
    EXPECT_EQ(std::string(find("/Script/Include/two.h")->fileName()), dir.path() + "Include/Two.H");
    // The empty value creates nothing.
    std::int32_t index = 0;
    int count = 0;
    // next advances index through the directory's entries and returns null after the last; exactly
    // two entries show that the empty key made none.
    while (static_cast<Directory*>(find("/Script/Include"))->next(&index, nullptr) != nullptr) {
        ++count;
    }
    EXPECT_EQ(count, 2);

    // A header list beyond the key buffer is cut, not overrun.
    std::string headers = "[HEADERS]\n";
    // Two hundred header keys, more than the settings key buffer holds.
    for (int i = 0; i < 200; ++i) {
        headers += "key" + std::to_string(i) + "=h" + std::to_string(i) + ".h\n";
    }
    BrickSession& s = open("", headers + "[DEBUG]\nMEMFILES=TRUE\n");
    EXPECT_NE(find("/Script/Include/h0.h"), nullptr);
    EXPECT_EQ(find("/Script/Include/h199.h"), nullptr);

    // Linked disk files take lower-case names too; taken or empty names are refused.
    DirEnt* disk = s.MountDiskFile("Data.TXT", "/Host/Dir", "/Extra/");
    ASSERT_NE(disk, nullptr);
    EXPECT_EQ(find("/Extra/data.txt"), disk);
    EXPECT_STREQ(disk->fileName(), "/Host/DirData.TXT");
    // A memory file keeps its name as given, so "Notes.TXT" is found with its capitals.
    DirEnt* memory = s.CreateMemoryFile("Notes.TXT", "/Extra/");
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(find("/Extra/Notes.TXT"), memory);

    const std::int64_t live = workspace::LiveObjectCount();
    // Empty names and names already taken under the same directory give null and allocate nothing.
    EXPECT_EQ(s.MountDiskFile("", "/Host/", "/Extra/"), nullptr);
    EXPECT_EQ(s.CreateMemoryFile("", "/Extra/"), nullptr);
    EXPECT_EQ(s.CreateMemoryFile("source.txt", "/Script/Temp/"), nullptr);
    EXPECT_EQ(s.MountDiskFile("source.txt", "/host/", "/Script/Temp/"), nullptr);
    EXPECT_EQ(workspace::LiveObjectCount(), live);
    // The refused mount left the existing source entry in place.
    EXPECT_EQ(find("/Script/Temp/source.txt"), s.sourceEntry());
}

} // namespace
