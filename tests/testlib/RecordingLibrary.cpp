// A stand-in brick library for the session's tests: every entry point records its
// arguments and returns what the test asked for. Exported by the decorated names through
// "export_table", so it is found exactly as the real library is.
#include "testlib/RecordingLibrary.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "tessel/IError.h"
#include "tessel/ReaderWriter.h"

using tessel::Long;
using tessel::Short;
using tessel::Size;

namespace {

RecordingState state;

void NoteFault(const char* what, const ReaderWriter* handle, std::int32_t count)
{
    if (state.ownershipFault[0] == '\0') {
        std::snprintf(state.ownershipFault, sizeof state.ownershipFault,
                      "%s: handle %p has %d references, the library's own are 2", what,
                      static_cast<const void*>(handle), static_cast<int>(count));
    }
}

// Two references per held handle: the library's own, and one more that keeps a handle
// alive when the client gave back more than its own, so that the fault is caught here
// instead of the library using a freed handle later.
void Hold(ReaderWriter* handle)
{
    if (!state.holdHandles || handle == nullptr) {
        return;
    }
    for (int i = 0; i < state.heldCount; ++i) {
        if (state.held[i] == handle) {
            return;
        }
    }
    if (state.heldCount == static_cast<int>(sizeof state.held / sizeof state.held[0])) {
        NoteFault("too many handles held", handle, handle->refCount());
        return;
    }
    handle->addRef();
    handle->addRef();
    state.held[state.heldCount++] = handle;
}

// The client has returned from whatever it did before this call: every held handle still
// carries the library's two references, and one that carries no more is let go. At the end
// (final) nothing may carry more.
void CheckHeld(bool final)
{
    int kept = 0;
    for (int i = 0; i < state.heldCount; ++i) {
        ReaderWriter* handle = state.held[i];
        const std::int32_t count = handle->refCount();
        if (count < 2) {
            NoteFault("given back more than the client's own", handle, count);
        } else if (final && count > 2) {
            NoteFault("kept after the end", handle, count);
        }
        if (count > 2 && !final) {
            state.held[kept++] = handle;
            continue;
        }
        for (std::int32_t own = count < 2 ? count : 2; own > 0; --own) {
            handle->release();
        }
    }
    state.heldCount = kept;
}

// Notes a call of slot with its numbers and pointers, in parameter order; returns what the
// test asked the slot to return. Out-parameters may be written before or after.
Long Record(tessel::Slot slot, std::initializer_list<std::int64_t> numbers = {},
            std::initializer_list<const void*> pointers = {})
{
    CheckHeld(slot == tessel::SlotTerminate);
    RecordedCall& call = state.calls[slot];
    const int count = call.count + 1;
    call = RecordedCall{};
    call.count = count;
    std::copy(numbers.begin(), numbers.end(), call.numbers);
    std::copy(pointers.begin(), pointers.end(), call.pointers);
    return state.results[slot];
}

void ReadAll(ReaderWriter* handle, char* buffer, std::size_t size)
{
    std::size_t length = 0;
    if (handle != nullptr && handle->openRead() == RwOk) {
        for (std::int32_t got = 0; length + 1 < size; length += static_cast<std::size_t>(got)) {
            got = handle->read(buffer + length, static_cast<std::int32_t>(size - 1 - length));
            if (got <= 0) {
                break;
            }
        }
        handle->close();
    }
    buffer[length] = '\0';
}

void WriteText(ReaderWriter* handle, const char* mode, const char* text)
{
    if (handle != nullptr && handle->open(mode) == RwOk) {
        handle->write(text, static_cast<std::int32_t>(std::strlen(text)));
        handle->close();
    }
}

// Hands out what the test asked for: textOut into a name or text buffer, shortOut and longOut
// into the numbers.
void TextOut(char* target, Size size)
{
    if (target != nullptr && size > 0) {
        std::snprintf(target, size, "%s", state.textOut);
    }
}

template <typename T> void Out(T* target, T value)
{
    if (target != nullptr) {
        *target = value;
    }
}

template <tessel::Slot slot> Long Plain()
{
    return Record(slot);
}

Long FindPort(char* name, Size size)
{
    TextOut(name, size);
    return Record(tessel::SlotFindPort, {size}, {name});
}

Long Create(const char* port)
{
    Record(tessel::SlotCreate, {}, {port});
    if (port != nullptr) {
        std::snprintf(state.textOut, sizeof state.textOut, "%s", port);
    }
    return state.results[tessel::SlotCreate];
}

int Destroy(Long hBrick)
{
    return static_cast<int>(Record(tessel::SlotDestroy, {hBrick}));
}

Long FindBrick(Long hBrick, Short* type, Long* extra)
{
    Out(type, state.shortOut);
    Out(extra, state.longOut);
    return Record(tessel::SlotFindBrick, {hBrick}, {type, extra});
}

Long Status(Long hBrick, Short what, char* text, Size size)
{
    TextOut(text, size);
    return Record(tessel::SlotStatus, {hBrick, what, size}, {text});
}

Long Set(Long hBrick, Short property, Short value)
{
    return Record(tessel::SlotSet, {hBrick, property, value});
}

Long Get(Long hBrick, Short property, Short* value, char* text, Size size)
{
    Out(value, state.shortOut);
    TextOut(text, size);
    return Record(tessel::SlotGet, {hBrick, property, size}, {value, text});
}

Long Validate(Short brickType, ReaderWriter* source, IError* sink, ReaderWriter* extra1,
              ReaderWriter* extra2)
{
    return Record(tessel::SlotValidate, {brickType}, {source, sink, extra1, extra2});
}

Long Translate(Short brickType, ReaderWriter* source, ReaderWriter* target, IError* sink,
               ReaderWriter* extra1, ReaderWriter* extra2)
{
    Record(tessel::SlotTranslate, {brickType}, {source, target, sink, extra1, extra2});
    for (ReaderWriter* handle : {source, target, extra1, extra2}) {
        Hold(handle);
    }
    state.sourceType = source != nullptr ? source->type() : -1;
    state.targetType = target != nullptr ? target->type() : -1;
    ReadAll(source, state.sourceText, sizeof state.sourceText);

    const Long result = state.results[tessel::SlotTranslate];
    if (result < 0) {
        if (sink != nullptr) {
            sink->SetError(result, state.errorPosition, "testlib: cannot translate");
        }
        return result;
    }
    char text[sizeof state.sourceText + 4];
    std::snprintf(text, sizeof text, "cmd %s", state.sourceText);
    WriteText(target, "w", text);
    return result;
}

Long Exec(Long hBrick, ReaderWriter* code, Long* result, ReaderWriter* resultFile,
          tessel::Callback callback, void* context)
{
    Record(tessel::SlotExec, {hBrick},
           {code, result, resultFile, reinterpret_cast<const void*>(callback), context});
    Hold(code);
    Hold(resultFile);
    ReadAll(code, state.codeText, sizeof state.codeText);
    state.resultSizeOnEntry = -1;
    if (resultFile != nullptr && resultFile->openRead() == RwOk) {
        state.resultSizeOnEntry = resultFile->size();
        resultFile->close();
        WriteText(resultFile, "a", state.resultText);
    }
    Out(result, state.resultNumber);
    if (state.holdHandles && callback != nullptr && state.results[tessel::SlotExec] >= 0) {
        // The receiver owns the result file it is handed.
        callback(0, context, code != nullptr ? 0 : 7, code != nullptr ? code->addRef() : nullptr);
    }
    return state.results[tessel::SlotExec];
}

Long Download(Long hBrick, ReaderWriter* code, tessel::Callback callback, void* context)
{
    Record(tessel::SlotDownload, {hBrick},
           {code, reinterpret_cast<const void*>(callback), context});
    Hold(code);
    if (state.holdHandles && callback != nullptr && state.results[tessel::SlotDownload] >= 0) {
        // A count beyond any total is the last report.
        callback(0, context, 1 << 30, nullptr);
    }
    return state.results[tessel::SlotDownload];
}

Long Info(Short brickType, Short infoId, Short* value)
{
    Out(value, state.shortOut);
    return Record(tessel::SlotInfo, {brickType, infoId}, {value});
}

template <tessel::Slot slot> Long FindItem(Short enumType, Short* item, char* name, Size size)
{
    Out(item, state.shortOut);
    TextOut(name, size);
    return Record(slot, {enumType, size}, {item, name});
}

constexpr auto kInitialise = &Plain<tessel::SlotInitialise>;
constexpr auto kTerminate = &Plain<tessel::SlotTerminate>;
constexpr auto kFindFirst = &FindItem<tessel::SlotFindFirst>;
constexpr auto kFindNext = &FindItem<tessel::SlotFindNext>;

constexpr auto A = [](auto fn) { return reinterpret_cast<void*>(fn); };

// A function's static, so that the table is filled before testlib_load reads it.
[[maybe_unused]] void* AddressOf(int slot)
{
    static void* const addresses[tessel::SlotCount] = {
        A(kInitialise), A(kTerminate), A(&FindPort),  A(&Create),   A(&Destroy),   A(&FindBrick),
        A(&Status),     A(&Set),       A(&Get),       A(&Validate), A(&Translate), A(&Exec),
        A(&Download),   A(&Info),      A(kFindFirst), A(kFindNext),
    };
    return addresses[slot];
}

} // namespace

extern "C" {

#if !defined(HARBOR_TESTLIB_NO_TABLE)
// Mutable so that a test can leave one name out before it builds a session; filled by
// testlib_reset when the module is loaded.
__attribute__((visibility("default"))) tessel::ExportEntry export_table[tessel::SlotCount + 1];
#endif

__attribute__((visibility("default"))) RecordingState* testlib_state()
{
    return &state;
}

__attribute__((visibility("default"))) void testlib_reset()
{
    state = RecordingState{};
#if !defined(HARBOR_TESTLIB_NO_TABLE)
    for (int slot = 0; slot < tessel::SlotCount; ++slot) {
        export_table[slot] = {tessel::kExportNames[slot], AddressOf(slot)};
    }
#endif
}

__attribute__((constructor)) static void testlib_load()
{
    testlib_reset();
}

// Leaves the decorated name of slot out of the export table (-1 restores every name).
__attribute__((visibility("default"))) void testlib_omit(int slot)
{
    state.omittedSlot = slot;
#if !defined(HARBOR_TESTLIB_NO_TABLE)
    for (int i = 0; i < tessel::SlotCount; ++i) {
        export_table[i].name = i == slot ? "?omitted@@" : tessel::kExportNames[i];
    }
#endif
}

// A plain C symbol, found by the loader without the table.
__attribute__((visibility("default"))) int testlib_plain_symbol()
{
    return 42;
}

} // extern "C"
