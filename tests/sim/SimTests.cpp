// The simulated library where a transcript cannot reach: its sixteen entry points through the
// module's export table given hostile arguments (null pointers, bad handles, small buffers,
// broken scenarios), and the callbacks from its own threads, which tslDestroy and tslTerminate
// stop (run under ThreadSanitizer too). What the simulated brick does for a person is in the
// transcripts and the scenario rows of resources/scenarios/*.tsv.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "tessel/TesselApi.h"
#include "testlib/TestSupport.h"
#include "workspace/Directory.h"
#include "workspace/LiveObjects.h"
#include "workspace/MemoryBlock.h"
#include "workspace/MemoryFile.h"

namespace {

using tessel::Long;
using tessel::Short;

// Turns a status written as its unsigned bit pattern into the library's Long, so it compares
// directly with what the entry points return.
constexpr auto Code = [](std::uint32_t packed) { return static_cast<Long>(packed); };
constexpr Long kNullParameter = Code(0xE0050C64u);
constexpr Long kBadHandle = Code(0xE0050401u);

// Loaded once, never unloaded: every tear-down joins the library's threads with tslTerminate.
struct Api {
    // RTLD_NOW resolves every symbol at load, so a module that cannot be completed fails here with
    // a null handle, and SetUp reports dlerror().
    void* module = dlopen(TESSEL_SIM_MODULE, RTLD_NOW | RTLD_LOCAL);
    // The export table is the only symbol looked up by name; every entry point below is reached
    // through it. It is null when either the module or the symbol is missing.
    const tessel::ExportEntry* table =
        module == nullptr
            ? nullptr
            : static_cast<const tessel::ExportEntry*>(dlsym(module, tessel::kExportTableSymbol));
    // Reads the slot's address as the function pointer type Fn. It yields nullptr when the table
    // was not found, so SetUp's assertion on the table must come before any call.
    template <typename Fn> Fn at(int slot) const
    {
        return table == nullptr ? nullptr : reinterpret_cast<Fn>(table[slot].address);
    }
};

const Api& api()
{
    // A function-local static is initialised once, on first use, so every test in the binary
    // shares this one load of the module.
    static const Api loaded;
    return loaded;
}
// The entry point of that name from the export table: TSL(Create)("COM1").
#define TSL(Name) api().at<tessel::Name##Fn>(tessel::Slot##Name)

// Counts reports from library threads.
struct Recorder {
    // Only the context is read: it must point at a live Recorder for as long as the library can
    // still call back.
    static int TSL_STDCALL Callback(Long, void* context, Long, ReaderWriter*)
    {
        ++static_cast<Recorder*>(context)->count;
        return 1;
    }
    // Atomic because library threads increment it while the test thread reads it.
    std::atomic<std::size_t> count{0};
};

// Every test starts from a scenario of its own and ends with the library terminated, its
// threads joined and no workspace object left alive. Object text is written by hand (one "cmd"
// line per instruction, see sim/lang/Program.h) so that these tests do not need the compiler.
class Sim : public testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp ends the test before its body runs, so no test calls through a
        // null table.
        ASSERT_NE(api().table, nullptr) << dlerror();
        // This reference is balanced by the release in TearDown; the two entries inserted below
        // are owned by the directory from then on.
        root_->addRef();
        root_->insert("/object.txt", new TextMemoryEntry(new MemoryBlock()));
        root_->insert("/result.txt", new TextMemoryEntry(new MemoryBlock()));
        // The default scenario for every test: one brick and two ports, with link-time 0.
        useScenario("link-time = 0\n[brick b]\n[port KIVOTOWER1]\n[port COM1]\n");
    }
    void TearDown() override
    {
        // Terminate must come first, so that the library's threads are joined before the workspace
        // objects they may hold are released and counted.
        TSL(Terminate)();
        unsetenv("TESSEL_SIM");
        root_->release();
        // liveBefore_ is declared before root_, so it is taken before the root Directory exists,
        // and everything created since must be gone by now.
        EXPECT_EQ(workspace::LiveObjectCount(), liveBefore_);
    }
    void useScenario(const std::string& text)
    {
        // The overwrite flag 1 replaces the previous test's path. Terminate and then Initialise
        // make the library read the new file.
        setenv("TESSEL_SIM", dir_.write("scenario.sim", text).c_str(), 1);
        TSL(Terminate)();
        TSL(Initialise)();
    }
    // Object text in object.txt, handed out as a code handle the caller releases.
    ReaderWriter* code(const std::string& objectText)
    {
        // Each call rewrites the same /object.txt entry, so a handle from an earlier call sees the
        // newest text.
        ReaderWriter* handle = root_->find("/object.txt")->open(tessel::FileCode);
        handle->openWrite();
        handle->write(objectText.data(), static_cast<std::int32_t>(objectText.size()));
        handle->close();
        return handle;
    }
    Long execAsync(Long handle, const std::string& objectText, tessel::Callback callback,
                   void* context)
    {
        Long number = 0;
        ReaderWriter* object = code(objectText);
        const Long status = TSL(Exec)(handle, object, &number, nullptr, callback, context);
        // The object is released as soon as Exec returns, while the asynchronous job may still be
        // running; number is discarded.
        object->release();
        return status;
    }

    // Members are initialised in declaration order, which is why this count precedes root_ and
    // dir_.
    const std::int64_t liveBefore_ = workspace::LiveObjectCount();
    testsupport::TempDirectory dir_;
    Directory* root_ = new Directory();
};

const char* const kSound = "tobj 1 6 immediate\ncmd 20 04\n";

TEST(ExportTable, NamesTheSixteenEntryPointsInSlotOrderAndNothingElse)
{
    ASSERT_NE(api().table, nullptr) << dlerror();
    int count = 0;
    for (const tessel::ExportEntry* entry = api().table; entry->name != nullptr; ++entry) {
        ASSERT_LT(count, tessel::SlotCount);
        // The table ends at a null name. The ASSERT above stops the walk after SlotCount rows if
        // that terminator is missing.
        EXPECT_STREQ(entry->name, tessel::kExportNames[count++]);
        EXPECT_NE(entry->address, nullptr);
    }
    EXPECT_EQ(count, tessel::SlotCount);
    // Neither the plain name nor the table's own name is a dynamic symbol of the module; only the
    // table is.
    EXPECT_EQ(dlsym(api().module, "tslCreate"), nullptr);
    EXPECT_EQ(dlsym(api().module, tessel::kExportNames[tessel::SlotCreate]), nullptr);
}

TEST_F(Sim, NamesStayWithinTheBufferGiven)
{
    char small[8];
    std::memset(small, 'x', sizeof small);
    // With a size of 4, the name "KIVOTOWER1" (10 characters plus the terminator) is refused
    // outright and nothing lands at index 4 or beyond.
    EXPECT_LT(TSL(FindPort)(small, 4), 0); // "KIVOTOWER1" does not fit
    EXPECT_EQ(small[4], 'x');
    Short item = 0;
    // FindFirst truncates instead: it writes "KIV" and the terminator into the 4 bytes and still
    // returns 0.
    EXPECT_EQ(TSL(FindFirst)(tessel::EnumUsbPorts, &item, small, 4), 0);
    EXPECT_STREQ(small, "KIV");
    EXPECT_EQ(small[4], 'x');
    const Long handle = TSL(Create)("KIVOTOWER1");
    ASSERT_EQ(TSL(Set)(handle, tessel::PropCollectStats, 1), 0);
    std::memset(small, 'x', sizeof small);
    // The statistics text is cut the same way, to 3 characters plus the terminator, and small[4]
    // keeps its 'x'.
    ASSERT_EQ(TSL(Get)(handle, tessel::PropStatistics, nullptr, small, 4), 0);
    EXPECT_EQ(std::strlen(small), 3u);
    EXPECT_EQ(small[4], 'x');
}

TEST_F(Sim, NullPointersBadHandlesAndUnknownIdsAreRefused)
{
    char name[tessel::kPathSize];
    Short item = 0, value = 0;
    EXPECT_EQ(TSL(FindPort)(nullptr, 260), kNullParameter);
    EXPECT_EQ(TSL(FindFirst)(tessel::EnumComPorts, nullptr, name, sizeof name), kNullParameter);
    EXPECT_EQ(TSL(FindFirst)(tessel::EnumComPorts, &item, nullptr, 260), kNullParameter);
    EXPECT_EQ(TSL(FindNext)(tessel::EnumComPorts, nullptr, name, sizeof name), Code(0xE0050C51u));
    EXPECT_EQ(TSL(FindFirst)(9, &item, name, sizeof name), Code(0xE0050C53u));
    EXPECT_EQ(TSL(FindNext)(-1, &item, name, sizeof name), Code(0xE0050C53u));
    EXPECT_EQ(TSL(Create)(nullptr), 0);
    EXPECT_EQ(TSL(Create)("COM7"), 0);
    const Long handle = TSL(Create)("KIVOTOWER1");
    ASSERT_NE(handle, 0);
    // A port gives out one handle at a time, so a second Create on it returns 0, the same as an
    // unknown or null port name.
    EXPECT_EQ(TSL(Create)("KIVOTOWER1"), 0) << "one handle a port";
    EXPECT_EQ(TSL(Get)(handle, 2, &value, nullptr, 0), Code(0xE0050C61u));
    EXPECT_EQ(TSL(Set)(handle, 99, 1), Code(0xE0050C61u));
    EXPECT_EQ(TSL(Set)(handle, tessel::PropRange, 4), Code(0xE0050410u));
    EXPECT_EQ(TSL(Get)(handle, tessel::PropExecRetries, nullptr, nullptr, 0), kNullParameter);
    EXPECT_EQ(TSL(Get)(12345, tessel::PropPort, &value, nullptr, 0), kBadHandle);
    EXPECT_EQ(TSL(Set)(0, tessel::PropRange, 1), kBadHandle);
    EXPECT_EQ(TSL(FindBrick)(handle, nullptr, nullptr), kNullParameter);
    EXPECT_EQ(TSL(FindBrick)(999, &value, nullptr), kBadHandle);
    // With handle 0, Status returns a plain 3, not an error code.
    EXPECT_EQ(TSL(Status)(0, tessel::StatusPort, nullptr, 0), 3);
    EXPECT_EQ(TSL(Info)(tessel::BrickOnyx2, 9, &value), Code(0xE0050C54u));
    EXPECT_EQ(TSL(Info)(tessel::BrickOnyx2, 1, nullptr), kNullParameter);
    EXPECT_LT(TSL(Info)(42, 1, &value), 0);
    Long number = 0;
    EXPECT_EQ(TSL(Exec)(handle, nullptr, &number, nullptr, nullptr, nullptr), kNullParameter);
    EXPECT_EQ(TSL(Download)(handle, nullptr, nullptr, nullptr), kNullParameter);
    EXPECT_EQ(execAsync(4242, kSound, nullptr, nullptr), kBadHandle);
    ReaderWriter* object = code(kSound);
    EXPECT_EQ(TSL(Translate)(6, nullptr, object, nullptr, nullptr, nullptr), kNullParameter);
    EXPECT_EQ(TSL(Translate)(6, object, nullptr, nullptr, nullptr, nullptr), kNullParameter);
    // Opening with type 0 gives a handle with no file type. Translate refuses it as a source and
    // as a target, each with its own code.
    ReaderWriter* untyped = root_->find("/result.txt")->open(0);
    EXPECT_EQ(TSL(Translate)(6, untyped, object, nullptr, nullptr, nullptr), Code(0xE0050C94u));
    EXPECT_EQ(TSL(Translate)(6, object, untyped, nullptr, nullptr, nullptr), Code(0xE0050C96u));
    EXPECT_EQ(TSL(Validate)(6, nullptr, nullptr, nullptr, nullptr), kNullParameter);
    untyped->release();
    object->release();
    EXPECT_EQ(TSL(Destroy)(handle), 0);
    // A handle is gone after its first Destroy, so the second reports a bad handle.
    EXPECT_EQ(TSL(Destroy)(handle), kBadHandle);
}

TEST_F(Sim, MalformedScenariosFallBackToTheBuiltInOne)
{
    std::string garbage;
    // 37 and 256 share no factor, so the 4096 bytes run through every byte value 16 times.
    for (int i = 0; i < 4096; ++i) {
        garbage += static_cast<char>((i * 37) & 0xFF);
    }
    for (const std::string& text :
         {std::string("[port LPT1]\n"), std::string("[brick b]\nbattery = lots\n"), garbage}) {
        useScenario(text);
        char name[tessel::kPathSize] = "";
        // Each malformed text, whether a port with no brick, a non-numeric battery or random
        // bytes, leaves the built-in scenario, whose first port is KIVOTOWER1.
        ASSERT_EQ(TSL(FindPort)(name, sizeof name), 0);
        EXPECT_STREQ(name, "KIVOTOWER1");
    }
}

TEST_F(Sim, ASecondJobIsRefusedAndDestroyStopsTheFirstForGood)
{
    useScenario("link-time = 50\n[brick b]\n[port KIVOTOWER1]\n");
    const Long handle = TSL(Create)("KIVOTOWER1");
    Recorder recorder;
    std::string sounds = "tobj 1 6 program\ntask 0\n";
    // Four hundred commands with a link-time of 50 keep the first download running through the
    // calls below.
    for (int i = 0; i < 400; ++i) {
        sounds += "cmd 20 01\n";
    }
    ReaderWriter* object = code(sounds + "cmd 17\nend\n");
    ASSERT_EQ(TSL(Download)(handle, object, &Recorder::Callback, &recorder), 0);
    // While the first job runs, a second Download on the same handle is refused. The callback in
    // the later test gets the same code.
    EXPECT_EQ(TSL(Download)(handle, object, &Recorder::Callback, &recorder), Code(0xE005040Au));
    object->release();
    char text[tessel::kStatusTextSize];
    EXPECT_EQ(TSL(Status)(handle, tessel::StatusBrick, text, sizeof text), 12);
    ASSERT_EQ(TSL(Destroy)(handle), 0);
    // Read only after Destroy has returned, so any further increment would have come from a thread
    // that outlived Destroy.
    const std::size_t seen = recorder.count;
    EXPECT_LT(seen, 10u);
    // After destroy returned the library holds no thread that could still call back.
    EXPECT_EQ(recorder.count, seen);
    // After Destroy the handle answers Status with the same 3 that handle 0 gave.
    EXPECT_EQ(TSL(Status)(handle, tessel::StatusDownload, nullptr, 0), 3);
}

TEST_F(Sim, TerminateStopsReceptionAndAsyncWork)
{
    useScenario("link-time = 50\n[brick b]\nmessages = 1\n[port KIVOTOWER1]\n[port COM1]\n");
    Recorder messages, exec;
    const Long usb = TSL(Create)("KIVOTOWER1");
    // Exec gets no object here, only the messages recorder as callback. The scenario's brick has
    // messages = 1, hence at most one report below.
    ASSERT_EQ(TSL(Exec)(usb, nullptr, nullptr, nullptr, &Recorder::Callback, &messages), 0);
    // The COM1 handle is never kept; Terminate alone must end its job.
    ASSERT_EQ(execAsync(TSL(Create)("COM1"), "tobj 1 6 immediate\ncmd 20 04\ncmd 20 05\n",
                        &Recorder::Callback, &exec),
              0);
    TSL(Terminate)();
    const std::size_t seenMessages = messages.count;
    const std::size_t seenExec = exec.count;
    EXPECT_LE(seenMessages, 1u);
    // Terminate also drops the handles, so the USB handle answers Status like handle 0.
    EXPECT_EQ(TSL(Status)(usb, tessel::StatusPort, nullptr, 0), 3);
    EXPECT_EQ(messages.count, seenMessages);
    EXPECT_EQ(exec.count, seenExec);
}

TEST_F(Sim, ACallbackMayCallTheLibraryButNotDestroyItsOwnHandle)
{
    // Called back on the library's thread, which does not hold the library's lock then.
    struct {
        std::atomic<int> calls{0};
        std::atomic<Long> destroyResult{0};
        Long handle = 0;
    } r;
    r.handle = TSL(Create)("KIVOTOWER1");
    // Without captures the lambda converts to a plain function pointer. The state travels through
    // context, and decltype(&r) names the unnamed struct's pointer type.
    const tessel::Callback destroyFromCallback = [](Long, void* context, Long, ReaderWriter*) {
        auto* self = static_cast<decltype(&r)>(context);
        Short type = 0;
        TSL(FindBrick)(self->handle, &type, nullptr);
        // Destroy on the handle whose job is calling back is refused with the busy code. FindBrick
        // just before it must not block either.
        self->destroyResult = TSL(Destroy)(self->handle);
        ++self->calls;
        return 1;
    };
    ASSERT_EQ(execAsync(r.handle, kSound, destroyFromCallback, &r), 0);
    // The wait polls once a millisecond and gives up after about 60 seconds.
    for (int waited = 0; r.calls == 0 && waited < 60000; ++waited) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // This Destroy on the test thread releases the handle whatever the callback managed.
    TSL(Destroy)(r.handle);
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(r.destroyResult, Code(0xE005040Au));
}

} // namespace
