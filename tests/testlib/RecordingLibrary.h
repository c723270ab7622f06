// The state shared between the recording test library (a module loaded as Tessel.dll) and
// the tests that drive it. The tests reach it through the C function testlib_state(),
// looked up in the same loaded module the session uses.
#pragma once

#include <cstdint>

#include "tessel/TesselApi.h"

class ReaderWriter;

struct RecordedCall {
    int count = 0;                // calls of this slot since the last reset
    std::int64_t numbers[4] = {}; // integer arguments in order (hBrick, shorts widened, sizes)
    const void* pointers[6] = {}; // pointer arguments in order
};

struct RecordingState {
    RecordedCall calls[tessel::SlotCount];
    tessel::Long results[tessel::SlotCount] = {}; // what each entry point returns

    // tslFindBrick, tslGet, tslInfo, tslFindFirst/Next write these into their out-parameters.
    tessel::Short shortOut = 0;
    tessel::Long longOut = 0;
    char textOut[64] = {};

    // tslTranslate: what it read from the source and the types of both handles; on success
    // it writes "cmd " followed by the source into the target.
    char sourceText[4096] = {};
    std::int32_t sourceType = -1, targetType = -1;
    std::int32_t errorPosition = 0; // where a failure is reported into the sink

    // tslExec: the size of the result file when called (-1: none given) and the text of
    // the code it ran; it then appends resultText to the result file and stores
    // resultNumber in *result.
    std::int32_t resultSizeOnEntry = -1;
    char codeText[4096] = {};
    char resultText[256] = {};
    tessel::Long resultNumber = 0;

    int omittedSlot = -1; // slot whose decorated name is left out of the export table, or -1

    // Holding mode, as a library working in the background must behave: every handle given
    // to tslTranslate, tslExec or tslDownload gets a reference of the library's own, kept
    // until the client has given back all of its own. Each call into the library, and
    // tslTerminate for good, first checks that the client gave back exactly its own
    // references; the first fault is described here ("" while none). An execution or a
    // download with a callback reports its end at once (an execution hands the receiver a
    // reference of the code as its result file), and reception one message.
    bool holdHandles = false;
    char ownershipFault[160] = {};
    ReaderWriter* held[32] = {};
    int heldCount = 0;
};

extern "C" {
using TestLibStateFn = RecordingState* (*)();
using TestLibResetFn = void (*)();
using TestLibOmitFn = void (*)(int slot);
}
