// Directories: path walking, linking and removing, slots, copies, and the counting that lets
// one release take a whole tree apart. Random sequences of all of these are fuzz/PathWalkFuzzer's.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "WorkspaceFixture.h"
#include "workspace/DiskFile.h"
#include "workspace/MemoryBlock.h"
#include "workspace/MemoryFile.h"

namespace {

using workspace_test::PathOf;

// The topmost directory, held as the session holds it, and released at the end of each test.
class DirectoryTree : public workspace_test::WorkspaceTest {
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        (top_ = new Directory())->addRef();
    }
    void TearDown() override
    {
        // A test that releases the top itself sets top_ to null. Otherwise the release must return
        // nullptr, which the last test ties to the whole tree being taken apart.
        EXPECT_TRUE(top_ == nullptr || top_->release() == nullptr);
        WorkspaceTest::TearDown();
    }

    // Each new file is two live objects, the entry and its block, which the live() counts below
    // rely on.
    static DirEnt* newFile() { return new TextMemoryEntry(new MemoryBlock()); }
    // The cast is unchecked, and dir is used only with paths the test made as directories.
    Directory* dir(const char* path) { return static_cast<Directory*>(top_->find(path)); }

    static std::vector<std::string> names(Directory* directory)
    {
        std::vector<std::string> result;
        const char* name = nullptr;
        // next moves the index past the slot it returns and skips free slots; the loop ends when
        // it returns nullptr.
        for (std::int32_t index = 0; directory->next(&index, &name) != nullptr;) {
            result.emplace_back(name);
        }
        return result;
    }

    Directory* top_ = nullptr;
};

TEST_F(DirectoryTree, PathsResolveDotsAndSlashesAndNamesAreWholeBytes)
{
    DirEnt* source = newFile();
    // The insert creates the missing directories Script and Temp on the way down.
    ASSERT_EQ(top_->insert("/Script/Temp/source.txt", source), source);
    DirEnt* script = top_->find("Script");
    DirEnt* temp = top_->find("Script/Temp");
    EXPECT_EQ(PathOf(source), "/Script/Temp/source.txt");
    // An empty path, a chain of dots, and a walk down and back up all resolve to the top itself.
    for (const char* path : {"", "././.", "Script//../Script/./.."}) {
        EXPECT_EQ(top_->find(path), top_) << path;
    }
    // These fail for different reasons: going above the top, treating a file as a directory, case
    // that differs, a prefix of the name, and a trailing blank.
    for (const char* path : {"..", "Script/Temp/source.txt/x", "Script/Temp/Source.txt",
                             "Script/Temp/source.tx", "Script/Temp/source.txt "}) {
        EXPECT_EQ(top_->find(path), nullptr) << path;
    }
    EXPECT_EQ(top_->find("Script/../Script/Temp"), temp);
    // A trailing slash after a file name is accepted.
    EXPECT_EQ(top_->find("Script/Temp/source.txt/"), source);
    EXPECT_EQ(top_->find(nullptr), nullptr);
    EXPECT_EQ(temp->find(".."), script);
    EXPECT_EQ(temp->find("../../.."), nullptr);
    // A file resolves relative paths from its parent directory.
    EXPECT_EQ(source->find("../Temp"), temp) << "a file resolves paths beside itself";
    EXPECT_EQ(top_->open(0), nullptr) << "a directory has no handle";

    // Dots inside names, backslashes and arbitrary high bytes are ordinary name characters.
    const std::vector<std::string> unusual = {".x", "..x", "...", "x.", "a\\b", "\xC3\xA9t\xFF"};
    auto* odd = new Directory();
    top_->insert("odd", odd);
    for (const std::string& name : unusual) {
        DirEnt* file = newFile();
        ASSERT_EQ(odd->insert(name.c_str(), file), file) << name;
        // The leading "./" resolves to the same directory before the name is matched.
        EXPECT_EQ(odd->find(("./" + name).c_str()), file) << name;
        EXPECT_EQ(PathOf(file), "/odd/" + name);
    }
    EXPECT_EQ(odd->find("a"), nullptr) << "the backslash is no separator";
    // Names are listed in slot order, which here is the order of insertion.
    EXPECT_EQ(names(odd), unusual);

    // remove refuses paths that name no removable link: empty, the root, the parent, a missing
    // name, or a path under a file.
    for (const char* path : {"", "/", "..", "Script/x", "Script/Temp/source.txt/x"}) {
        EXPECT_FALSE(top_->remove(path)) << '"' << path << '"';
    }
    // remove accepts the same dots and trailing slash that find does.
    EXPECT_TRUE(top_->remove("/Script/./Temp/source.txt/"));
    EXPECT_EQ(top_->find("Script/Temp/source.txt"), nullptr);
}

TEST_F(DirectoryTree, NextComponentResultsAndCursorAndLongPathsAndDeepTreesAreSafe)
{
    top_->insert("pad", newFile());
    top_->insert("name", newFile());
    // A result equal to slotCount means no match; the root, current and parent directories have
    // named constants of their own.
    const std::int32_t none = top_->slotCount(), root = Directory::kRoot;
    const std::int32_t here = Directory::kCurrent, up = Directory::kParent;
    // Each case gives the path, the expected result and how far the cursor moves. For example,
    // "name//rest" yields slot 1, because "pad" took slot 0, and moves 6 characters past "name//",
    // swallowing the repeated slash. A failed match such as ".x" leaves the cursor where it was.
    const std::tuple<const char*, std::int32_t, std::size_t> cases[] = {
        {"", none, 0},   {"///x", root, 3},    {".//x", here, 3}, {"../x", up, 3},
        {".x", none, 0}, {"name//rest", 1, 6}, {"nam", none, 0},  {"names", none, 0}};
    for (const auto& [path, result, advance] : cases) {
        const char* cursor = path;
        EXPECT_EQ(top_->nextComponent(&cursor), result) << path;
        EXPECT_EQ(static_cast<std::size_t>(cursor - path), advance) << path;
    }
    // A null cursor is answered with no match.
    EXPECT_EQ(top_->nextComponent(nullptr), none);

    // find and remove loop rather than recurse, and insert stops at the depth limit, so that
    // neither a long path nor taking a deep tree apart can run the stack dry.
    DirEnt* file = newFile();
    top_->insert("a/f", file);
    std::string dots, wandering, deep;
    // The loop builds a 200000-character "./" path and a 500000-character path that goes into a
    // and back out 100000 times.
    for (int i = 0; i < 100000; ++i) {
        dots += "./";
        wandering += "a/../";
    }
    EXPECT_EQ(top_->find(dots.c_str()), top_);
    EXPECT_EQ(top_->find((wandering + "a/f").c_str()), file);
    // A 100000-character name is stored in full, and one extra character no longer matches it.
    const std::string longName(100000, 'n');
    DirEnt* named = newFile();
    EXPECT_EQ(top_->insert(longName.c_str(), named), named);
    EXPECT_EQ(top_->find((longName + "n").c_str()), nullptr);
    for (int i = 0; i < 5000; ++i) {
        deep += "d/";
    }
    // 5000 nested levels exceed the depth limit, so the insert fails.
    EXPECT_EQ(top_->insert((deep + "leaf").c_str(), newFile()), nullptr);
    DirEnt* leaf = newFile();
    // The first 200 characters are 100 levels of "d/", which is within the limit.
    const std::string reachable = deep.substr(0, 200) + "leaf";
    EXPECT_EQ(top_->insert(reachable.c_str(), leaf), leaf);
    EXPECT_EQ(top_->find(reachable.c_str()), leaf);
}

// A failed insert destroys an entry nobody holds (it would be lost) and leaves a held one, its
// count untouched; a directory is never linked below itself.
TEST_F(DirectoryTree, FailedInsertDisposesOnlyUnheldEntries)
{
    DirEnt* held = newFile();
    ASSERT_EQ(top_->insert("held.txt", held), held);
    top_->insert("busy.txt", newFile());
    // The open handle holds a second reference to the entry, so the count checked below is 2: the
    // link plus the handle.
    ReaderWriter* handle = held->open(0);
    // Each path fails: it names nothing insertable (empty, ".", "/", "..", "../x"), is already
    // occupied (busy.txt), lies under a file, or resolves to the top itself ("a/..").
    for (const char* path : {"", ".", "/", "..", "../x", "busy.txt", "held.txt/x", "a/.."}) {
        const std::int64_t before = live();
        EXPECT_EQ(top_->insert(path, held), nullptr) << path;
        EXPECT_EQ(top_->insert(path, newFile()), nullptr) << path;
        // Only "a/.." can add an object, the directory a created on the way.
        EXPECT_LE(live(), before + 1) << "at most the directory a/ was made";
    }
    EXPECT_EQ(top_->insert("x", nullptr), nullptr);
    EXPECT_EQ(held->refCount(), 2);
    handle->release();

    const std::int64_t before = live();
    DirEnt* orphan = newFile();
    // An orphan has no parent to resolve the path against, so the unheld new file is destroyed.
    EXPECT_EQ(orphan->insert("x", newFile()), nullptr) << "no parent to ask";
    EXPECT_EQ(live(), before + 2) << "only the orphan and its block remain";
    orphan->addRef();
    // Taking and dropping a reference destroys the orphan and its block.
    orphan->release();
    auto* subtree = new Directory();
    subtree->insert("a/b/c.txt", newFile());
    EXPECT_EQ(top_->insert("busy.txt", subtree), nullptr);
    // The failed insert destroyed the unheld subtree and all of its children.
    EXPECT_EQ(live(), before) << "the unheld directory went with its children";

    top_->insert("Script/Temp/source.txt", newFile());
    Directory* script = dir("Script");
    const std::int32_t scriptCount = script->refCount();
    // Linking the top below its own descendant, or a directory into itself, is refused without
    // touching the count.
    EXPECT_EQ(top_->insert("Script/Temp/loop", top_), nullptr);
    EXPECT_EQ(script->insert("self", script), nullptr);
    EXPECT_EQ(script->refCount(), scriptCount);
    // A second link to Script from a different branch is accepted.
    EXPECT_EQ(top_->insert("Other/alias", script), script) << "elsewhere a second link is fine";

    // insertAndOpen returns a handle, and the handle's path follows its link.
    ReaderWriter* opened = top_->insertAndOpen("Script/out.txt", newFile(), 5);
    EXPECT_EQ(PathOf(opened), "/Script/out.txt");
    EXPECT_EQ(top_->insertAndOpen("Script/out.txt", newFile(), 5), nullptr);
    // A directory cannot be opened, so nullptr is returned, but the link is made before that.
    EXPECT_EQ(top_->insertAndOpen("Script/sub", new Directory(), 5), nullptr);
    EXPECT_NE(top_->find("Script/sub"), nullptr) << "the directory is linked all the same";
    opened->release();
}

TEST_F(DirectoryTree, SharedEntryKeepsItsFirstParentAndRemovingReleasesWhatOnlyItHeld)
{
    DirEnt* file = newFile();
    top_->insert("A/file", file);
    top_->insert("B/Inner/alias", file);
    ASSERT_EQ(dir("A")->insert("second", file), file);
    // The count is one per link.
    EXPECT_EQ(file->refCount(), 3);
    // The first link decides the parent that findParentOf and paths report.
    EXPECT_EQ(top_->findParentOf(file), dir("A"));
    EXPECT_STREQ(dir("B/Inner")->nameOf(file), "alias");

    Directory* a = dir("A");
    const std::int32_t aCount = a->refCount();
    ASSERT_TRUE(top_->remove("A/file"));
    EXPECT_EQ(PathOf(file), "/A/second") << "still linked in A";
    ASSERT_TRUE(top_->remove("A/second"));
    // A's count falls by one only when the file's last link in A goes, because the file held a
    // back reference to its parent.
    EXPECT_EQ(a->refCount(), aCount - 1) << "the back reference went with the last link";
    EXPECT_EQ(PathOf(file), "/B/Inner/alias");
    EXPECT_EQ(file->refCount(), 1);

    top_->insert("C/Shared/file", newFile());
    top_->insert("D/Link", top_->find("C/Shared"));
    ASSERT_TRUE(top_->remove("C"));
    // Shared survives the removal of C because D/Link still holds it, and its path now runs
    // through that link.
    EXPECT_EQ(PathOf(top_->find("D/Link/file")), "/D/Link/file");

    top_->insert("Gone/a.txt", newFile());
    top_->insert("Gone/Deeper/b.txt", newFile());
    DirEnt* kept = newFile();
    top_->insert("Gone/kept.txt", kept);
    ReaderWriter* handle = kept->open(0);
    // The handle keeps the entry alive after its directory goes.
    handle->write("survivor", 8);
    const std::int64_t before = live();
    ASSERT_TRUE(top_->remove("Gone"));
    // Six objects go: the directories Gone and Deeper, the files a.txt and b.txt, and the two
    // files' blocks. kept and its block remain.
    EXPECT_EQ(live(), before - 6) << "Gone, Deeper, a.txt and b.txt with their blocks";
    EXPECT_EQ(kept->parent(), nullptr);
    EXPECT_EQ(kept->refCount(), 1);
    EXPECT_EQ(handle->size(), 8);
    handle->release();

    // A directory held from outside stays whole; one that nobody holds survives losing its
    // last child, back to the state of a new directory.
    top_->insert("Keep/file", newFile());
    DirEnt* keep = top_->find("Keep")->addRef();
    ASSERT_TRUE(top_->remove("Keep"));
    // The two references are the holder's and the file's back reference.
    EXPECT_EQ(keep->refCount(), 2) << "the holder plus the file's back reference";
    EXPECT_NE(keep->find("file"), nullptr);
    EXPECT_EQ(keep->release(), nullptr) << "only the back reference was left";
    auto* loose = new Directory();
    loose->insert("only.txt", newFile());
    EXPECT_TRUE(loose->remove("only.txt"));
    // Losing its last child leaves a directory that nobody held at count 0 without destroying it,
    // so it can still be linked.
    EXPECT_EQ(loose->refCount(), 0);
    EXPECT_EQ(top_->insert("Loose", loose), loose);
}

TEST_F(DirectoryTree, TableGrowsBySixteenAndSlotsRefuseBadIndexes)
{
    // A new directory starts with 16 slots, and a 17th entry grows the table to 32.
    EXPECT_EQ(top_->slotCount(), 16);
    for (int i = 0; i < 17; ++i) {
        top_->insert(("f" + std::to_string(i)).c_str(), newFile());
    }
    EXPECT_EQ(top_->slotCount(), 32);
    for (const char* gone : {"f1", "f3", "f4"}) {
        ASSERT_TRUE(top_->remove(gone));
    }
    // The new entry takes the first free slot, 1, so the listing starts f0, again, f2, f5.
    top_->insert("again", newFile());
    const std::vector<std::string> listed = names(top_);
    EXPECT_EQ(std::vector<std::string>(listed.begin(), listed.begin() + 4),
              (std::vector<std::string>{"f0", "again", "f2", "f5"}));
    // Starting at 3, next skips the free slots 3 and 4, returns f5 from slot 5, and leaves the
    // index at 6.
    std::int32_t index = 3;
    const char* name = nullptr;
    EXPECT_EQ(top_->next(&index, &name), top_->find("f5"));
    EXPECT_EQ(index, 6) << "past the free slots and the one returned";
    // A negative index starts from slot 0, and an index past the end gives nullptr.
    index = -7;
    EXPECT_EQ(top_->next(&index, nullptr), top_->find("f0"));
    index = top_->slotCount() + 5;
    EXPECT_EQ(top_->next(&index, &name), nullptr);
    // Reserving less than the current size succeeds without shrinking; 40 grows the table to
    // exactly 40, not to a multiple of 16.
    EXPECT_TRUE(top_->reserve(8));
    EXPECT_TRUE(top_->reserve(40));
    EXPECT_EQ(top_->slotCount(), 40);

    DirEnt* file = newFile();
    ASSERT_TRUE(top_->setSlot(4, "four", file));
    EXPECT_EQ(file->parent(), top_);
    // other holds a reference of its own, so the failed setSlot calls below cannot destroy it.
    DirEnt* other = newFile()->addRef();
    EXPECT_FALSE(top_->setSlot(4, "again", other)) << "occupied";
    EXPECT_FALSE(top_->setSlot(-1, "neg", other));
    EXPECT_FALSE(top_->setSlot(top_->slotCount(), "past", other));
    EXPECT_FALSE(top_->setSlot(3, "", other));
    EXPECT_EQ(other->release(), nullptr);
    // Slot 3 is free, and -1 and 1000 are out of range, so removeAt refuses all three.
    for (std::int32_t bad : {3, -1, 1000}) {
        EXPECT_FALSE(top_->removeAt(bad)) << bad;
    }
    EXPECT_TRUE(top_->removeAt(4));
    EXPECT_EQ(top_->nameOf(file), nullptr);
}

TEST_F(DirectoryTree, CopyMakesNewDirectoriesCloneSharesTheEntriesReleaseTakesAllApart)
{
    DirEnt* source = newFile();
    top_->insert("Src/Script/source.txt", source);
    top_->insert("Src/Script/Temp/obj.bin", new MemoryEntry(new MemoryBlock()));
    top_->insert("Src/Include/disk.h", new DiskEntry("/tmp/include/disk.h"));
    top_->insert("Src/Empty/", new Directory());
    Directory* src = dir("Src");
    auto* dst = new Directory();
    ASSERT_EQ(top_->insert("Dst", dst), dst);
    // copyFrom returns the target on success and nullptr when refused.
    ASSERT_EQ(dst->copyFrom(src), dst);
    EXPECT_EQ(names(dst), names(src));
    DirEnt* copied = dst->find("Script/source.txt");
    // The copy has new directories and entries, but the write below shows the copied entry shares
    // its block with the source.
    EXPECT_NE(copied, source);
    EXPECT_NE(dst->find("Script"), src->find("Script"));
    // A copied disk entry keeps its host file name.
    EXPECT_STREQ(dst->find("Include/disk.h")->fileName(), "/tmp/include/disk.h");
    ReaderWriter* writer = copied->open(0);
    writer->write("through the copy", 16);
    writer->release();
    ReaderWriter* reader = source->open(0);
    EXPECT_EQ(reader->size(), 16);
    reader->release();

    // Into itself or below itself is refused; a part into an ancestor does not grow the source.
    Directory* script = dir("Src/Script");
    EXPECT_EQ(script->copyFrom(script), nullptr);
    EXPECT_EQ(dir("Src/Script/Temp")->copyFrom(script), nullptr);
    // Copying Temp into Script adds only obj.bin; Temp itself is not grown by the copy.
    EXPECT_EQ(script->copyFrom(dir("Src/Script/Temp")), script);
    EXPECT_EQ(names(script), (std::vector<std::string>{"source.txt", "Temp", "obj.bin"}));
    // A name already there keeps its own entry.
    DirEnt* own = newFile();
    auto* more = new Directory();
    top_->insert("More", more);
    more->insert("source.txt", own);
    ASSERT_EQ(more->copyFrom(script), more);
    // An entry already in the target under the same name is kept, not replaced.
    EXPECT_EQ(more->find("source.txt"), own);

    DirEnt* clone = script->clone();
    EXPECT_EQ(clone->find("source.txt"), source);
    // A clone shares the entries themselves, adding one reference to each; removing the clone
    // gives that reference back.
    EXPECT_EQ(source->refCount(), 2);
    EXPECT_EQ(source->parent(), script) << "the entry keeps its primary parent";
    ASSERT_EQ(top_->insert("Clone", clone), clone);
    ASSERT_TRUE(top_->remove("Clone"));
    EXPECT_EQ(source->refCount(), 1);

    // Releasing the top takes everything apart except open handles.
    DirEnt* text = newFile();
    top_->insert("/Script/Temp/source.txt", text);
    top_->insert("/Script/Include/a.h", new DiskEntry("/tmp/a.h"));
    DirEnt* shared = newFile();
    top_->insert("/Results/shared.txt", shared);
    top_->insert("/Script/shared-again.txt", shared);
    top_->insert("/Script/Temp/Deeper/Still/leaf", newFile());
    top_->insert("/Alias", top_->find("Script/Temp"));
    top_->insert("/CloneOfScript", top_->find("Script")->clone());
    auto* copy = new Directory();
    top_->insert("/Copy", copy);
    copy->copyFrom(dir("Script"));
    ReaderWriter* handle = top_->insertAndOpen("/Script/Temp/result.txt", newFile(), 3);
    ReaderWriter* onText = text->open(1);
    onText->write("text\n", 5);

    // Releasing the top takes apart aliases, clones, copies and shared entries alike. What
    // survives is held only by the two open handles.
    EXPECT_EQ(top_->release(), nullptr);
    top_ = nullptr;
    // The six live objects are the two handles, their two entries and those entries' blocks.
    EXPECT_EQ(live(), 6) << "two handles, their entries and the entries' blocks";
    EXPECT_EQ(text->parent(), nullptr);
    // A detached handle has an empty path.
    EXPECT_EQ(PathOf(onText), "");
    EXPECT_EQ(onText->size(), 6);
    // The handle still accepts writes after its tree is gone.
    EXPECT_EQ(handle->write("late", 4), 4);
    EXPECT_EQ(handle->release(), nullptr);
    EXPECT_EQ(onText->release(), nullptr);
    EXPECT_EQ(live(), 0);
}

} // namespace
