// The diagnosis of a packed code into an outcome, and the tests the help topics ask for.
#include <cstdio>
#include <cstring>

#include "errors/ErrorText.h"
#include "errors/KnownCodes.h"
#include "tessel/ErrorValue.h"
#include "troubleshooter/BrickCalls.h"
#include "troubleshooter/OutcomeView.h"
#include "troubleshooter/TroubleShooter.h"

namespace troubleshooter {

using errors::StatusToError;

namespace {

// One row of an outcome table: a key and the outcome number it maps to. Lookup returns 0 for a key
// it cannot find, so 0 means "no outcome" to its callers.
struct OutcomeEntry {
    std::uint32_t key; // code field, or whole value for the Wisp table
    int outcome;
};

// Brick library (facility 5), module 1: the driver, by code field.
constexpr OutcomeEntry kDriverOutcomes[] = {
    {1, 1001},   {2, 1004},   {3, 1007},   {11, 1003},  {14, 1009},  {15, 1010},  {17, 1011},
    {19, 1104},  {21, 1012},  {33, 1002},  {34, 1006},  {35, 1005},  {36, 1008},  {64, 1401},
    {69, 1402},  {80, 1201},  {81, 1202},  {82, 1203},  {83, 1204},  {113, 1101}, {114, 1101},
    {115, 1103}, {116, 1105}, {117, 1103}, {118, 1103}, {119, 1103},
};

// Module 2: the compiler, by code field. Programs too large or too complex for the brick.
constexpr OutcomeEntry kCompilerOutcomes[] = {
    {2, 1301},  {24, 1302}, {27, 1303}, {31, 1304}, {26, 1305},
    {33, 1306}, {37, 1307}, {42, 1308}, {47, 1309},
};

// Module 3: the library's own layer, by code field. Code 82 ("no more items found") depends
// on the port type and is decided in OutcomeOf.
constexpr OutcomeEntry kLibraryOutcomes[] = {
    {65, 1403}, {66, 1404}, {67, 1405}, {68, 1406}, {69, 1407}, {70, 1408}, {71, 1409}, {72, 1410},
};
// Module 3's code 82 is the one case that also depends on the port type, so it stays out of
// kLibraryOutcomes and is tested first in OutcomeOf.
constexpr std::uint32_t kLibraryNoMoreItems = 82;

// Facility 256, the communication stack, by whole value.
constexpr OutcomeEntry kWispOutcomes[] = {
    {errors::kStackNoMoreItems, 1002},
    {errors::kRetryCountExceeded, 1004},
};

// Scans the table in order and returns the first row whose key matches, or 0 when no row does. For
// example, driver code 17 gives 1011 and driver code 5 gives 0.
template <std::size_t N> int Lookup(const OutcomeEntry (&table)[N], std::uint32_t key)
{
    for (const OutcomeEntry& entry : table) {
        if (entry.key == key) {
            return entry.outcome;
        }
    }
    return 0;
}

// Name buffers hold kNameSize bytes, and the last byte is forced to a terminator after every
// library call that fills one.
constexpr int kNameSize = 260;
constexpr int kLabelSize = 512;
// Used when the brick type of the open handle cannot be read before a reopen.
constexpr tessel::Short kAssumedBrickType = tessel::BrickOnyx2;

} // namespace

// Splits the packed value into facility, module and code. Facility 5 picks a table by module and
// looks up the code field; facility 256 looks up the whole value; any other facility has no
// outcome. Even without an outcome, *label names the step that Jump logs. Example: facility 5,
// module 3, code 82 gives 1102 on port type 3 and 1002 on any other.
int TroubleShooter::OutcomeOf(std::int32_t error, std::int16_t portType, const char** label)
{
    const ErrorValue value(static_cast<std::uint32_t>(error));
    const char* unlisted = "Jump facility";
    int outcome = 0;
    if (value.facility() == 5) {
        switch (value.module()) {
        case 1:
            unlisted = "Jump Brick";
            outcome = Lookup(kDriverOutcomes, value.code());
            break;
        case 2:
            unlisted = "Jump Script";
            outcome = Lookup(kCompilerOutcomes, value.code());
            break;
        case 3:
            unlisted = "Jump Tessel";
            // The port type comes from the caller; Jump passes portType_, which GetTowerType
            // fills.
            outcome = value.code() == kLibraryNoMoreItems ? (portType == 3 ? 1102 : 1002)
                                                          : Lookup(kLibraryOutcomes, value.code());
            break;
        default:
            unlisted = "Jump Tessel Module";
            break;
        }
    } else if (value.facility() == 256) {
        unlisted = "Jump Wisp";
        // The Wisp table is keyed on the full 32-bit value, not on the code field.
        outcome = Lookup(kWispOutcomes, static_cast<std::uint32_t>(error));
    }
    if (label != nullptr) {
        *label = unlisted;
    }
    return outcome;
}

// Returns false without logging when no view is set. An error without an outcome is logged under
// its label and returns false; otherwise the view's answer to ShowOutcome is returned.
bool TroubleShooter::Jump(std::int32_t error)
{
    if (view_ == nullptr) {
        return false;
    }
    const char* label = nullptr;
    const int outcome = OutcomeOf(error, portType_, &label);
    if (outcome == 0) {
        LogStep(label, error);
        return false;
    }
    return view_->ShowOutcome(outcome);
}

// Gives kInvalidHandle when there is no session; otherwise the port status is turned into a packed
// error by StatusToError.
std::int32_t TroubleShooter::PortStateError()
{
    if (session_ == nullptr) {
        return static_cast<std::int32_t>(kInvalidHandle);
    }
    return StatusToError(session_->Status(handle(), tessel::StatusPort, nullptr, 0));
}

// The order matters: GetTowerType sets portType_, and both the USB check and Jump's outcome depend
// on it. If the USB tower is lost and cannot be found again, the diagnosis jumps on the port state
// instead of the caller's error. If the section cannot begin, the original error stays.
bool TroubleShooter::Diagnose(std::int32_t error, OutcomeView* view)
{
    WriteSystemReport();
    LogStep("Diagnosing Error", error);
    GetTowerType();
    const std::int32_t state = PortStateError();
    std::int32_t jumpOn = error;
    const bool towerLost = static_cast<std::uint32_t>(state) == kNoTower ||
                           static_cast<std::uint32_t>(state) == kInvalidHandle;
    if (towerLost && portType_ == tessel::PortUsb) {
        if (BeginSection("\nFind USB Tower:\n") >= 0 &&
            LogStep("Find USB tower", LocateUsbTower()) < 0) {
            jumpOn = state;
        }
    }
    // view_ must be set before Jump, which refuses to run without it, and it stays set for the
    // help's later commands.
    view_ = view;
    const bool shown = Jump(jumpOn);
    // A null view always ends here, because Jump then returns false.
    if (view == nullptr || !shown) {
        return shown;
    }
    // The help's commands arrive as messages and run the tests below on this object; the
    // run ends when the help closes (or was never opened).
    while (view->HelpOpen() && view->PumpMessage()) {
    }
    return true;
}

// Acts only on a USB port whose state reports no tower or an invalid handle. Returns true only
// when relocating the tower logged a non-negative result.
bool TroubleShooter::RepairUsbTower(std::int16_t portType)
{
    if (portType != tessel::PortUsb) {
        return false;
    }
    const auto state = static_cast<std::uint32_t>(PortStateError());
    if (state != kNoTower && state != kInvalidHandle) {
        return false;
    }
    if (BeginSection("\nFind USB Tower:\n") < 0) {
        return false;
    }
    return LogStep("Find USB tower", LocateUsbTower()) >= 0;
}

// Reads the brick type before destroying the handle, so that the reopened port can be given the
// same type. It then zeroes *handleSlot_, leaving no port open.
tessel::Short TroubleShooter::ReopenPreamble()
{
    tessel::Short brickType = kAssumedBrickType;
    // A failed Get may have written to brickType, so the assumed type is restored.
    if (session_->Get(handle(), tessel::PropBrickType, &brickType, nullptr, 0) < 0) {
        brickType = kAssumedBrickType;
    }
    session_->Destroy(handle());
    *handleSlot_ = 0;
    return brickType;
}

// Creates the port by name and then sets the brick type, stopping at the first negative code.
std::int32_t TroubleShooter::ReopenTail(const char* name, tessel::Short brickType)
{
    const std::int32_t created = CreatePort(name);
    if (created < 0) {
        return created;
    }
    return LogStep("Set brick type", session_->Set(handle(), tessel::PropBrickType, brickType));
}

// A successful reopen is followed by a logged port status check, whose code is returned.
std::int32_t TroubleShooter::ReopenAndCheck(const char* name, tessel::Short brickType)
{
    const std::int32_t reopened = ReopenTail(name, brickType);
    if (reopened < 0) {
        return reopened;
    }
    return PortStatus();
}

// Runs the given member steps only once the heading's section has begun, and logs their result
// under label.
std::int32_t TroubleShooter::InSection(const char* heading, const char* label,
                                       std::int32_t (TroubleShooter::*steps)())
{
    const std::int32_t section = BeginSection(heading);
    if (section < 0) {
        return section;
    }
    return LogStep(label, (this->*steps)());
}

// portType_ starts at 0 for each query. The size passed is one less than the buffer, and the
// terminator is forced anyway, before the name is printed.
std::int32_t TroubleShooter::GetTowerType()
{
    const std::int32_t section = BeginSection("\nGet Tower Type:\n");
    if (section < 0) {
        return section;
    }
    portType_ = 0;
    char name[kNameSize] = {};
    const std::int32_t result =
        LogStep("Get port name",
                session_->Get(handle(), tessel::PropPort, &portType_, name, kNameSize - 1));
    if (result >= 0) {
        name[kNameSize - 1] = '\0';
        char line[kLabelSize];
        std::snprintf(line, sizeof line, "\tPort %d is %s\n", portType_, name);
        LogText(line);
    }
    return result;
}

std::int32_t TroubleShooter::LocateTower()
{
    return LocatePortNamed(nullptr);
}

// The old handle is destroyed first, so a failed search leaves no port open. A null namePart
// accepts any port. A found name that lacks namePart gives kNoMorePorts without reopening. On
// success, the tower type is read again so that portType_ matches the new port.
std::int32_t TroubleShooter::LocatePortNamed(const char* namePart)
{
    const tessel::Short brickType = ReopenPreamble();
    char name[kNameSize] = {};
    std::int32_t result = LogStep("Find port", session_->FindPort(name, kNameSize));
    if (result < 0) {
        return result;
    }
    name[kNameSize - 1] = '\0';
    if (namePart != nullptr && std::strstr(name, namePart) == nullptr) {
        return static_cast<std::int32_t>(kNoMorePorts);
    }
    result = ReopenAndCheck(name, brickType);
    if (result < 0) {
        return result;
    }
    return GetTowerType();
}

std::int32_t TroubleShooter::FindTower()
{
    return InSection("\nFind Tower:\n", "Find tower", &TroubleShooter::LocateTower);
}

// The USB tower is recognised by this substring in the found port's name.
std::int32_t TroubleShooter::LocateUsbTower()
{
    return LocatePortNamed("KIVOTOWER");
}

// Only the first USB port that is listed is tried.
std::int32_t TroubleShooter::FindUsbTower()
{
    const std::int32_t section = BeginSection("\nFind USB Tower:\n");
    if (section < 0) {
        return section;
    }
    const tessel::Short brickType = ReopenPreamble();
    char name[kNameSize] = {};
    tessel::Short item = 0;
    std::int32_t result = LogStep(
        "Enum USB ports", session_->FindFirst(tessel::EnumUsbPorts, &item, name, kNameSize));
    if (result < 0) {
        return result;
    }
    name[kNameSize - 1] = '\0';
    return ReopenAndCheck(name, brickType);
}

std::int32_t TroubleShooter::FindComPort()
{
    const std::int32_t section = BeginSection("\nFind COM port:\n");
    if (section < 0) {
        return section;
    }
    const tessel::Short brickType = ReopenPreamble();
    char name[kNameSize] = {};
    tessel::Short item = 0;
    // A negative result other than the end still names a port, one that cannot be used:
    // go on to the next.
    std::int32_t result = session_->FindFirst(tessel::EnumComPorts, &item, name, kNameSize);
    // listed counts the calls made, FindFirst included, so at most kMaxEnumeratedItems ports are
    // tried. The loop stops at the first non-negative result or at the end of the list. Unlike the
    // USB paths, the reopened port's status is not checked.
    for (int listed = 1; result < 0 && static_cast<std::uint32_t>(result) != kNoMoreItems;
         ++listed) {
        if (listed >= kMaxEnumeratedItems) {
            result = static_cast<std::int32_t>(kNoMoreItems);
            break;
        }
        result = session_->FindNext(tessel::EnumComPorts, &item, name, kNameSize);
    }
    result = LogStep("Enum COM ports", result);
    if (result < 0) {
        return result;
    }
    name[kNameSize - 1] = '\0';
    return ReopenTail(name, brickType);
}

// Walks the COM ports until one's item equals portNumber, the list ends, or kMaxEnumeratedItems
// calls have been made. Each result other than the end copies its name into listedName before the
// comparison, so the label and the reopen use the last real name.
std::int32_t TroubleShooter::TestSerialPort(std::int16_t portNumber)
{
    const std::int32_t section = BeginSection("\nTest serial tower:\n");
    if (section < 0) {
        return section;
    }
    const tessel::Short brickType = ReopenPreamble();
    // The label names the last port listed; the end of the list may leave the library's
    // buffer in any state, so each listed name is kept apart.
    char listedName[kNameSize] = {};
    char name[kNameSize] = {};
    tessel::Short item = 0;
    std::int32_t result = session_->FindFirst(tessel::EnumComPorts, &item, name, kNameSize);
    for (int listed = 1; static_cast<std::uint32_t>(result) != kNoMoreItems; ++listed) {
        name[kNameSize - 1] = '\0';
        std::memcpy(listedName, name, sizeof listedName);
        if (item == portNumber) {
            break;
        }
        if (listed >= kMaxEnumeratedItems) {
            result = static_cast<std::int32_t>(kNoMoreItems);
            break;
        }
        // Clears the buffer so that a FindNext that writes no name leaves it empty rather than
        // holding the previous port's name.
        std::memset(name, 0, sizeof name);
        result = session_->FindNext(tessel::EnumComPorts, &item, name, kNameSize);
    }
    char label[kLabelSize];
    std::snprintf(label, sizeof label, "Test COM port %s:", listedName);
    result = LogStep(label, result);
    if (result < 0) {
        return result;
    }
    return ReopenAndCheck(listedName, brickType);
}

std::int32_t TroubleShooter::PortStatus()
{
    return LogStep("Port status", PortStateError());
}

// Relocates only when the status is kInvalidHandle; any other status, success or failure, is
// returned as it is. After relocating, the status is checked again.
std::int32_t TroubleShooter::TestTowerSteps()
{
    const std::int32_t status = PortStatus();
    if (static_cast<std::uint32_t>(status) != kInvalidHandle) {
        return status;
    }
    const std::int32_t found = LogStep("Found tower", LocateTower());
    if (found < 0) {
        return found;
    }
    return PortStatus();
}

std::int32_t TroubleShooter::TestTower()
{
    return InSection("\nTest Tower:\n", "Tower", &TroubleShooter::TestTowerSteps);
}

// Mirrors PortStateError for the brick and logs the result.
std::int32_t TroubleShooter::BrickStatus()
{
    const std::int32_t state =
        session_ != nullptr
            ? StatusToError(session_->Status(handle(), tessel::StatusBrick, nullptr, 0))
            : static_cast<std::int32_t>(kInvalidHandle);
    return LogStep("Get brick status", state);
}

std::int32_t TroubleShooter::TestBrickSteps()
{
    const std::int32_t status = BrickStatus();
    if (status < 0) {
        return status;
    }
    // The brick is asked to play a sound only when its status is non-negative. The result pointer
    // is null because only the returned code is used.
    return LogStep("Execute", session_->RunImmediate(handle(), "sound 4", nullptr));
}

std::int32_t TroubleShooter::TestBrick()
{
    return InSection("\nTest Onyx:\n", "Onyx", &TroubleShooter::TestBrickSteps);
}

std::int32_t TroubleShooter::SetUsbRange(std::int16_t range)
{
    const std::int32_t section = BeginSection("\nSet USB Range:\n");
    if (section < 0) {
        return section;
    }
    // The range value is passed to the library as given.
    return LogStep("Set range", session_->Set(handle(), tessel::PropRange, range));
}

} // namespace troubleshooter
