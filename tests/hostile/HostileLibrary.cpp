// A brick library that breaks every promise a library can break, loaded by the client by name
// like Tessel.dll; it includes only the library boundary. Unless HARBOR_HOSTILE names one
// narrower mode: every text fills its whole buffer with no terminator (the translation's detail
// is 64 KiB); the port search and the enumerations never end; counts and values are negative
// or huge; the brick status is one the client does not know; an asynchronous execution reports
// several times with no result file; progress, results and messages arrive from several threads
// at once and go on after the download reported its end. tslDestroy and tslTerminate join its
// threads, so nothing reaches the client once its session has let go of the library.
//
// A mode of HARBOR_HOSTILE is one fault the simulated library cannot bring about, in a library
// that otherwise behaves (one port "HOSTILE1", an Onyx2 that answers, objects of three
// commands, downloads that report their end):
//   create-fails       tslCreate answers 0
//   silent-after-boot  "boot rom" runs, "brick alive?" fails
//   silent-after-download  "brick alive?" fails once a download has run
//   reception-fails    reception reports one failure instead of a message
//   exec-refused       tslExec of code fails at once (waiting or in the background)
//   type-unreadable    reading property 1 (brick type) fails
//   empty-object       translation succeeds and writes nothing
//   download-refused   tslDownload fails at once
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tessel/IError.h"
#include "tessel/ReaderWriter.h"
#include "tessel/TesselApi.h"

using tessel::Callback;
using tessel::Long;
using tessel::Short;
using tessel::Size;

namespace {

constexpr Long kFailure = static_cast<Long>(0xE0050C41u); // any packed error will do
constexpr Long kNoMoreItems = static_cast<Long>(0xE0050C52u);
constexpr int kThreads = 4;
constexpr int kReportsPerThread = 25;
constexpr int kSaneCommands = 3;

bool Is(const char* mode)
{
    const char* set = std::getenv("HARBOR_HOSTILE");
    return std::strcmp(set != nullptr ? set : "", mode) == 0;
}

// Every promise broken at once; otherwise one fault in a library that behaves.
bool Hostile()
{
    return Is("") || Is("all");
}

// Hostile: fills all of buffer with letter, terminator nowhere; else copies text, cut.
void Text(char* buffer, Size size, char letter, const char* text = "ok")
{
    if (buffer != nullptr && size > 0 && Hostile()) {
        std::memset(buffer, letter, size);
    } else if (buffer != nullptr && size > 0) {
        std::snprintf(buffer, size, "%s", text);
    }
}

template <typename T> void Put(T* out, T value)
{
    if (out != nullptr) {
        *out = value;
    }
}

std::mutex g_mutex; // guards g_threads and g_lastSource
std::vector<std::thread> g_threads;
std::string g_lastSource;
std::atomic<bool> g_receiving{false}, g_downloaded{false};

// Starts count threads that wait for each other and then run body(index) together.
void StartTogether(int count, const std::function<void(int)>& body)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    auto gate = std::make_shared<std::atomic<int>>(count);
    for (int i = 0; i < count; ++i) {
        g_threads.emplace_back([gate, body, i] {
            gate->fetch_sub(1);
            while (gate->load() > 0) {
                std::this_thread::yield();
            }
            body(i);
        });
    }
}

Long JoinAll()
{
    g_receiving = false;
    std::vector<std::thread> running;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        running.swap(g_threads);
    }
    for (std::thread& thread : running) {
        thread.join();
    }
    return 0;
}

std::string ReadAll(ReaderWriter* file)
{
    std::string text;
    if (file == nullptr || file->open("rb").failed()) {
        return text;
    }
    char chunk[512];
    for (Long got = 0, rounds = 0; rounds < 1024 && (got = file->read(chunk, sizeof chunk)) > 0;
         ++rounds) {
        text.append(chunk, static_cast<std::size_t>(got));
    }
    file->close();
    return text;
}

void WriteAll(ReaderWriter* file, const std::string& text)
{
    if (file != nullptr && !file->open("wb").failed()) {
        file->write(text.data(), static_cast<Long>(text.size()));
        file->close();
    }
}

Long tslFindPort(char* name, Size size)
{
    if (!Hostile() && (name == nullptr || size < 9 || std::strncmp(name, "HOSTILE1", size) == 0)) {
        return kFailure; // one well-formed port, then the end
    }
    Text(name, size, 'P', "HOSTILE1");
    return 0;
}

Long tslFindBrick(Long, Short* type, Long* extra)
{
    Put(type, static_cast<Short>(Hostile() ? SHRT_MIN : 6));
    Put(extra, Hostile() ? INT_MIN : 0);
    return 0;
}

Long tslGet(Long, Short property, Short* value, char* text, Size size)
{
    if (property == 1 && Is("type-unreadable")) {
        return kFailure;
    }
    Put(value, static_cast<Short>(Hostile() ? ((property & 1) != 0 ? SHRT_MIN : SHRT_MAX)
                                            : (property == 1 ? 6 : 1)));
    Text(text, size, 'G');
    return 0;
}

Long tslValidate(Short, ReaderWriter* source, IError* sink, ReaderWriter*, ReaderWriter*)
{
    ReadAll(source);
    if (sink != nullptr) {
        sink->SetError(kFailure, INT_MIN, std::string(64 * 1024, 'D').c_str());
    }
    return kFailure;
}

Long tslTranslate(Short, ReaderWriter* source, ReaderWriter* target, IError* sink, ReaderWriter*,
                  ReaderWriter*)
{
    const std::string text = ReadAll(source);
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_lastSource = text;
    }
    if (text.find("frobnicate") != std::string::npos) {
        return tslValidate(0, nullptr, sink, nullptr, nullptr);
    }
    // Hostile: many commands and one endless line.
    std::string object = "tobj 1 6 program\ntask 0\n";
    for (int i = 0; i < (Hostile() ? 50 : kSaneCommands); ++i) {
        object += "cmd 20 04\n";
    }
    object += Hostile() ? std::string(8192, 'c') + "end" : "end\n";
    WriteAll(target, Is("empty-object") ? std::string() : object);
    return 0;
}

Long tslExec(Long, ReaderWriter* code, Long* result, ReaderWriter* resultFile, Callback callback,
             void* context)
{
    if (code == nullptr) {
        // Reception on or off. Messages come from several threads, with odd numbers.
        g_receiving = callback != nullptr;
        if (callback != nullptr && Is("reception-fails")) {
            StartTogether(1, [=](int) { callback(kFailure, context, 0, nullptr); });
        } else if (callback != nullptr) {
            StartTogether(kThreads, [=](int index) {
                for (int i = 0; i < kReportsPerThread && g_receiving; ++i) {
                    callback(i % 3 == 0 ? kFailure : 0, context, index % 2 ? INT_MIN : INT_MAX,
                             nullptr);
                }
            });
        }
        return 0;
    }
    if (Is("silent-after-boot") || (Is("silent-after-download") && g_downloaded)) {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (g_lastSource.find("alive") != std::string::npos) {
            return kFailure;
        }
    }
    if (Is("exec-refused")) {
        return kFailure;
    }
    if (!Hostile()) {
        Put(result, 0);
        if (callback != nullptr) {
            StartTogether(1, [=](int) { callback(0, context, 0, nullptr); });
        }
    } else if (callback == nullptr) {
        Put(result, INT_MIN);
        WriteAll(resultFile, std::string(70000, 'R'));
    } else {
        // Asynchronous: results without a file, from several threads, more than one each.
        StartTogether(kThreads, [=](int index) {
            for (int i = 0; i < 3; ++i) {
                callback(index == 0 && i == 0 ? kFailure : 0, context, INT_MAX, nullptr);
            }
        });
    }
    return 0;
}

Long tslDownload(Long, ReaderWriter* code, Callback callback, void* context)
{
    ReadAll(code);
    if (callback == nullptr) {
        return 0;
    }
    if (Is("download-refused")) {
        return kFailure;
    }
    if (!Hostile()) {
        g_downloaded = true;
        // Progress up to the end, from one thread, as a library should.
        StartTogether(1, [=](int) {
            for (int count = 1; count <= kSaneCommands; ++count) {
                callback(0, context, count, nullptr);
            }
        });
        return 0;
    }
    // Progress with counts out of every range from several threads; one of them reports the
    // end (a failure), and the others go on reporting after it.
    StartTogether(kThreads, [=](int index) {
        for (int i = 0; i < kReportsPerThread; ++i) {
            const Long count = i % 3 == 0 ? -5 : i % 3 == 1 ? INT_MAX : i;
            callback(index == 0 && i == kReportsPerThread / 2 ? kFailure : 0, context, count,
                     nullptr);
        }
    });
    return 0;
}

Long FindItem(Short* item, Short first, char* name, Size size, char letter)
{
    if (!Hostile()) {
        return kNoMoreItems;
    }
    Put(item, first);
    Text(name, size, letter);
    return 0;
}

} // namespace

extern "C" {

// Filled when the module is loaded, before the client looks for it.
__attribute__((visibility("default"))) tessel::ExportEntry export_table[tessel::SlotCount + 1];

__attribute__((constructor)) static void FillExportTable()
{
    const auto a = [](auto fn) { return reinterpret_cast<void*>(+fn); };
    void* const addresses[tessel::SlotCount] = {
        a([] { return g_downloaded = false, Long{0}; }), // tslInitialise
        a(&JoinAll),                                     // tslTerminate
        a(&tslFindPort),
        a([](const char*) -> Long { return Is("create-fails") ? 0 : 7; }), // tslCreate
        a([](Long) { return JoinAll(), 1; }),                              // tslDestroy
        a(&tslFindBrick),
        a([](Long, Short, char* text, Size size) -> Long { // tslStatus
            Text(text, size, 'S');
            return Hostile() ? 77 : 1;
        }),
        a([](Long, Short, Short) { return Long{0}; }), // tslSet
        a(&tslGet),
        a(&tslValidate),
        a(&tslTranslate),
        a(&tslExec),
        a(&tslDownload),
        a([](Short, Short id, Short* value) { // tslInfo
            Put(value, static_cast<Short>(!Hostile() ? 1 : (id & 1) != 0 ? -1 : SHRT_MAX));
            return Long{0};
        }),
        a([](Short, Short* item, char* name, Size size) { // tslFindFirst
            return FindItem(item, -1, name, size, 'F');
        }),
        a([](Short, Short* item, char* name, Size size) { // tslFindNext
            return FindItem(item, SHRT_MAX, name, size, 'N');
        }),
    };
    for (int slot = 0; slot < tessel::SlotCount; ++slot) {
        export_table[slot] = {tessel::kExportNames[slot], addresses[slot]};
    }
}

} // extern "C"
