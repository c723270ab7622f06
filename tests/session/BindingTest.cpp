/*
 * Checks that the session binds each library export to its own slot and passes calls through
 * unchanged. `methods()` builds a table indexed by slot: a call with distinctive edge-of-range
 * arguments, plus the numbers and pointers the recording library must record for it. The tests run
 * that table against three kinds of library: ones that cannot load or lack every export, ones that
 * lack a single export, and a full recording library. They compare results, call counts and
 * recorded arguments, and they skip the entry whose call is null.
 */
#include <functional>
#include <tuple>
#include <vector>

#include "SessionFixture.h"

using tessel::Short;

namespace {

// Cast once so each `EXPECT_EQ` compares a `Long` with the `Long` that methods return.
constexpr Long kLinkFailed = static_cast<Long>(tessel::kLinkFailed);

class Binding : public SessionTest {
protected:
    // By slot, each method called with distinct arguments at the edges of their ranges, and what
    // the library must record: a dropped, swapped or narrowed one shows. Validate is never called.
    struct Method {
        // Null marks a slot the tests must not call; the loops test this before calling.
        std::function<Long()> call;
        // Integer arguments in the order the recording library stores them; only this many
        // recorded values are compared.
        std::vector<std::int64_t> numbers = {};
        std::vector<const void*> pointers = {};
    };
    // The tests index the table by slot number, so its order must follow the tessel slot
    // numbering. The lambdas reach fixture fields through `this`, so the table is valid only while
    // the fixture and session live.
    std::vector<Method> methods(BrickSession* s)
    {
        // Converted so it can be compared with the recorded pointer arguments, which are `const
        // void*`.
        const void* callback = reinterpret_cast<const void*>(&SomeCallback);
        return {
            {[&, s] { return s->Initialise(); }},
            {[&, s] { return s->Terminate(); }},
            {[&, s] { return s->FindPort(text, 260); }, {260}, {text}},
            {[&, s] { return s->Create(kPort); }, {}, {kPort}},
            {[&, s] { return s->Destroy(-2147483647 - 1); }, {-2147483647LL - 1}, {}},
            {[&, s] { return s->FindBrick(0x1234, &value, &extra); }, {0x1234}, {&value, &extra}},
            {[&, s] { return s->Status(5, 3, text, 80); }, {5, 3, 80}, {text}},
            {[&, s] { return s->Set(0x7FFFFFFF, 15, -32768); }, {0x7FFFFFFF, 15, -32768}, {}},
            {[&, s] { return s->Get(9, 1, &value, text, 40); }, {9, 1, 40}, {&value, text}},
            {nullptr},
            {[&, s] { return s->Translate(2, io[0], io[1], nullptr, io[2], io[3]); },
             {2},
             {io[0], io[1], nullptr, io[2], io[3]}},
            {[&, s] { return s->Exec(12, nullptr, &result, nullptr, SomeCallback, &context); },
             {12},
             {nullptr, &result, nullptr, callback, &context}},
            {[&, s] { return s->Download(11, kSomeHandle, SomeCallback, &context); },
             {11},
             {kSomeHandle, callback, &context}},
            {[&, s] { return s->Info(6, 18, &value); }, {6, 18}, {&value}},
            {[&, s] { return s->FindFirst(3, &value, text, 260); }, {3, 260}, {&value, text}},
            {[&, s] { return s->FindNext(4, &value, text, 260); }, {4, 260}, {&value, text}},
        };
    }

    static constexpr const char* kPort = "\\\\.\\USB0";
    // A made-up handle value that is only passed through and compared.
    ReaderWriter* const kSomeHandle = reinterpret_cast<ReaderWriter*>(0x1010);
    // These fields are out-parameter targets; their addresses are the expected pointers, and their
    // contents show what the library wrote back.
    char text[300] = {};
    Short value = 0;
    Long extra = 0;
    Long result = 0;
    int context = 0;
    ReaderWriter* io[4] = {};

    // Without its function Status says there is no library and Create gives no handle.
    static Long missingResult(int slot)
    {
        // For example, `SlotStatus` gives `kStatusNoLibrary`, `SlotCreate` gives 0 (no handle),
        // and every other slot gives `kLinkFailed`.
        return slot == tessel::SlotStatus ? tessel::kStatusNoLibrary
                                          : (slot == tessel::SlotCreate ? 0 : kLinkFailed);
    }
};

TEST_F(Binding, WithoutUsableLibraryEveryMethodReportsLinkFailure)
{
    // A file of 3000 `0x7f` bytes exists under the right name but cannot load as a library.
    std::filesystem::create_directories(dir.path() + "junk");
    dir.write("junk/Tessel.dll", std::string(3000, '\x7f'));
    std::string unjoined = testsupport::RecordingLibraryDirectory();
    unjoined.pop_back(); // ".../testlib" + "Tessel.dll" names no file
    const std::tuple<const char*, std::string, bool> cases[] = {
        {"no file", dir.path() + "nothing-here/", false},
        {"not a shared object", dir.path() + "junk/", false},
        {"directory without trailing separator", unjoined, false},
        {"no export table", testsupport::BareLibraryDirectory(), true},
    };
    // `loads` is true only for the bare library, which loads but exports nothing.
    for (const auto& [what, directory, loads] : cases) {
        SCOPED_TRACE(what);
        BrickSession& s = open("", "[DEBUG]\nMEMFILES=TRUE\n", directory);
        EXPECT_EQ(s.libraryLoaded(), loads);
        const std::vector<Method> all = methods(session.get());
        for (int slot = 0; slot < tessel::SlotCount; ++slot) {
            if (all[slot].call) {
                EXPECT_EQ(all[slot].call(), missingResult(slot)) << tessel::kExportNames[slot];
            }
        }
        // The workspace is still built, and the runner reports the link failure it meets.
        ASSERT_NE(s.root(), nullptr);
        // Preset to a non-null value, so the check below proves the runner clears it on failure.
        ReaderWriter* code = reinterpret_cast<ReaderWriter*>(1);
        EXPECT_EQ(TranslateText(s, 6, 1, "sound 1", &code), kLinkFailed);
        EXPECT_EQ(code, nullptr);
        EXPECT_EQ(s.RunImmediate(1, "sound 4", nullptr), kLinkFailed);
    }
}

TEST_F(Binding, OnlyTheMissingSlotFails)
{
    // Each pass drops exactly one export; the last step of the pass restores all of them before
    // the next.
    for (int omitted = 0; omitted < tessel::SlotCount; ++omitted) {
        SCOPED_TRACE(tessel::kExportNames[omitted]);
        library.omit(omitted);
        for (int slot = 0; slot < tessel::SlotCount; ++slot) {
            // Distinct results, so a call routed to the wrong export shows: slot 3 must return
            // 1003.
            lib().results[slot] = 1000 + slot;
        }
        open();
        const std::vector<Method> all = methods(session.get());
        for (int slot = 0; slot < tessel::SlotCount; ++slot) {
            if (all[slot].call) {
                const int before = lib().calls[slot].count;
                EXPECT_EQ(all[slot].call(), slot == omitted ? missingResult(slot) : 1000 + slot)
                    << slot;
                // An unchanged count for the omitted slot proves the session called no other
                // export in its place.
                EXPECT_EQ(lib().calls[slot].count, before + (slot == omitted ? 0 : 1)) << slot;
            }
        }
        session.reset();
        EXPECT_EQ(workspace::LiveObjectCount(), 0);
        library.omit(-1);
    }
}

// Results of every slot come back unchanged in OnlyTheMissingSlotFails; here the arguments
// and out-parameters, and construction and destruction initialise and terminate once.
TEST_F(Binding, ArgumentsAndOutParametersPassUnchanged)
{
    BrickSession& s = open();
    RecordingState& state = lib();
    // Constructing the session called `Initialise` exactly once.
    EXPECT_EQ(state.calls[tessel::SlotInitialise].count, 1);
    // These values are preset for the recording library to write back; they are checked after the
    // loop.
    state.shortOut = -7;
    state.longOut = -123456789;
    state.resultNumber = 31;
    // Real entries are opened so the I/O methods get live handles; each is released before the
    // session is reset.
    io[0] = s.sourceEntry()->open(1);
    io[1] = s.objectEntry()->open(4);
    io[2] = s.resultEntry()->open(0);
    io[3] = s.firmwareEntry()->open(0);
    const std::vector<Method> all = methods(session.get());
    // Starts after `Initialise` and `Terminate`, so the `Terminate` count stays 0 until the
    // session is destroyed.
    for (int slot = tessel::SlotFindPort; slot < tessel::SlotCount; ++slot) {
        const Method& m = all[slot];
        if (m.call) {
            SCOPED_TRACE(tessel::kExportNames[slot]);
            m.call();
            const RecordedCall& got = state.calls[slot];
            EXPECT_EQ(got.count, 1);
            EXPECT_EQ(std::vector(got.numbers, got.numbers + m.numbers.size()), m.numbers);
            EXPECT_EQ(std::vector(got.pointers, got.pointers + m.pointers.size()), m.pointers);
        }
    }
    EXPECT_STREQ(text, kPort); // the library echoes the port it was given
    EXPECT_EQ(value, -7);
    EXPECT_EQ(extra, -123456789);
    EXPECT_EQ(result, 31);
    for (ReaderWriter* handle : io) {
        BrickSession::ReleaseReaderWriter(&handle);
    }
    // Only destroying the session terminates the library, and it does so once.
    EXPECT_EQ(state.calls[tessel::SlotTerminate].count, 0);
    session.reset();
    EXPECT_EQ(state.calls[tessel::SlotTerminate].count, 1);
    EXPECT_EQ(state.calls[tessel::SlotValidate].count, 0) << "bound but never called";
}

} // namespace
