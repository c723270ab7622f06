/*
 * Simulates one brick's memory, program slots, firmware state and settings, and answers the
 * interpreter's callbacks and requests. Memory is a 64 KiB byte array; Rover types also keep
 * 16-bit table cells below kRoverProgramBase, which read and writeByte route to. Downloaded code
 * lives in slots_, and layOut copies it into program memory and rebuilds the memory map or Rover
 * tables, so every change to slots_ is followed by layOut. Each request first passes romReady or
 * firmwareReady, and changes to the current slot's code stop running tasks before the bytes they
 * point into are replaced.
 */
#include "Brick.h"

#include <algorithm>
#include <cstdio>

#include "Codes.h"

namespace sim {

// Counts only the routine bytes themselves; the closing byte of each subroutine is added later by
// UsedBytes.
std::size_t SlotCode::bytes() const
{
    std::size_t total = 0;
    for (const auto& sub : subs) {
        total += sub.size();
    }
    for (const auto& task : tasks) {
        total += task.size();
    }
    return total;
}

// programMemory_ is the scenario's own size when non-negative, else the given one, capped at
// 0x4000: spec.memory -1 with programMemory 20000 gives 16384. The cap keeps program memory from
// 0x8000 below 0xC000, under the variable and settings cells. bytes_ and cells_ are sized before
// the settings are written and layOut runs, since both write into them.
Brick::Brick(const BrickSpec& spec, std::int32_t programMemory)
    : spec_(spec), programMemory_(std::min<std::int32_t>(
                       spec.memory >= 0 ? spec.memory : programMemory, 0x4000)),
      firmware_(spec.firmware), running_(spec.firmware && !spec.unlockFails),
      firmwareVersion_(spec.firmware ? spec.firmwareVersion : 0), machine_(spec.type, *this)
{
    if (rover()) {
        cells_.assign(kRoverProgramBase, 0);
    }
    bytes_.assign(0x10000, 0);
    setTxPower(1);
    setPowerDownMinutes(15);
    layOut();
}

// Checks run in this order and the first failure wins, so a dead brick of the wrong type reports
// StatusBrickNotAlive, not StatusTypeChanged.
std::int32_t Brick::statusNumber(std::int16_t expectedType) const
{
    if (!spec_.alive) {
        return StatusBrickNotAlive;
    }
    if (expectedType != spec_.type) {
        return StatusTypeChanged;
    }
    if (spec_.battery < kLowBatteryMillivolts) {
        return StatusLowBattery;
    }
    if (!firmware_) {
        return StatusNoFirmware;
    }
    if (!running_) {
        return StatusUnlockFailed;
    }
    return StatusOk;
}

std::int32_t Brick::romReady() const
{
    if (!spec_.alive) {
        return kBrickNotAlive;
    }
    if (spec_.battery < kLowBatteryMillivolts) {
        return kLowBattery;
    }
    return kOk;
}

// ROM conditions come first, so a brick with a low battery and no firmware reports kLowBattery.
std::int32_t Brick::firmwareReady() const
{
    const std::int32_t rom = romReady();
    if (rom != kOk) {
        return rom;
    }
    if (!firmware_) {
        return kNoFirmware;
    }
    if (!running_) {
        return kUnlockFailed;
    }
    return kOk;
}

// Byte i comes from cell address + i / 2 on a Rover's tables, even i giving the low byte and odd i
// the high one: read(0x233, 4) gives the low and high bytes of cells 0x233 and 0x234. Elsewhere
// the 16-bit cast wraps reads past 0xFFFF to 0.
std::vector<std::uint8_t> Brick::read(std::uint16_t address, std::int32_t count) const
{
    std::vector<std::uint8_t> out;
    if (count <= 0) {
        return out;
    }
    out.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        const std::size_t cell =
            static_cast<std::size_t>(address) + static_cast<std::size_t>(i / 2);
        if (rover() && cell < cells_.size()) {
            const std::uint16_t value = cells_[cell];
            out.push_back(static_cast<std::uint8_t>(i % 2 == 0 ? value & 0xFF : value >> 8));
        } else {
            out.push_back(bytes_[static_cast<std::uint16_t>(address + i)]);
        }
    }
    return out;
}

// On a Rover table cell only the low byte is replaced: cell 0x1234 written with 0xAB becomes
// 0x12AB.
void Brick::writeByte(std::uint16_t address, std::uint8_t value)
{
    if (rover() && address < cells_.size()) {
        cells_[address] = static_cast<std::uint16_t>((cells_[address] & 0xFF00) | value);
    } else {
        bytes_[address] = value;
    }
}

std::array<std::uint16_t, Brick::kMapWords> Brick::map() const
{
    return map_;
}

// Four decimal digits of the ROM version, most significant first, then four of the firmware
// version, or zeros without firmware: ROM 327 gives 0, 3, 2, 7.
std::array<std::uint8_t, 8> Brick::versionDigits() const
{
    std::array<std::uint8_t, 8> digits{};
    const std::int32_t firmware = firmware_ ? firmwareVersion_ : 0;
    for (int i = 0; i < 4; ++i) {
        int power = 1;
        for (int k = 0; k < 3 - i; ++k) {
            power *= 10;
        }
        digits[i] = static_cast<std::uint8_t>(spec_.rom / power % 10);
        digits[4 + i] = static_cast<std::uint8_t>(firmware / power % 10);
    }
    return digits;
}

// Reselecting the current slot leaves tasks running; only a change of slot stops them. The slot
// number is also written to kSlotAddress so that "get" sees it.
bool Brick::selectSlot(int slot)
{
    if (slot < 0 || slot >= kSlots || (rover() && slot != 0)) {
        return false;
    }
    if (slot != slot_) {
        machine_.stopAll();
    }
    slot_ = slot;
    writeByte(kSlotAddress, static_cast<std::uint8_t>(slot));
    return true;
}

namespace {

// Each of the eight subroutines of each slot keeps its closing byte even when empty.
constexpr std::int32_t kSubOverhead = Brick::kSlots * 8;

// The closing bytes are added once for all slots: 40 on other bricks, 3 on a Rover, matching the
// three subroutines layOut writes there.
std::int32_t UsedBytes(const std::array<SlotCode, Brick::kSlots>& slots, bool rover)
{
    std::int32_t used = 0;
    for (const SlotCode& slot : slots) {
        used += static_cast<std::int32_t>(slot.bytes());
    }
    return used + (rover ? 3 : kSubOverhead);
}

} // namespace

std::int32_t Brick::freeBytes() const
{
    // Clamped at zero: 16384 bytes of program memory holding 1000 code bytes leaves 16384 - 1040 =
    // 15344.
    const std::int32_t free = programMemory_ - UsedBytes(slots_, rover());
    return free > 0 ? free : 0;
}

bool Brick::fits(int slot, const SlotCode& code) const
{
    if (slot < 0 || slot >= kSlots) {
        return false;
    }
    // The slot is replaced in a copy, so its old code is not counted against the new.
    std::array<SlotCode, kSlots> trial = slots_;
    trial[slot] = code;
    return UsedBytes(trial, rover()) <= programMemory_;
}

std::int32_t Brick::store(int slot, const SlotCode& code)
{
    if (!fits(slot, code)) {
        return kOutOfMemory;
    }
    // Running tasks point into the code about to be replaced.
    if (slot == slot_) {
        machine_.stopAll();
    }
    slots_[slot] = code;
    // The task bytes are rewritten so their "defined" bit follows the new code.
    for (int task = 0; task < 10; ++task) {
        setTaskRunning(slot, task, false);
    }
    layOut();
    return kOk;
}

void Brick::clearTasks(int slot)
{
    if (slot == slot_) {
        machine_.stopAll();
    }
    for (auto& task : slots_[slot].tasks) {
        task.clear();
    }
    for (int task = 0; task < 10; ++task) {
        setTaskRunning(slot, task, false);
    }
    layOut();
}

void Brick::clearSubs(int slot)
{
    if (slot == slot_) {
        machine_.stopAll();
    }
    for (auto& sub : slots_[slot].subs) {
        sub.clear();
    }
    layOut();
}

void Brick::setTaskRunning(int slot, int task, bool running)
{
    // Bit 0 says the task has code, bit 1 that it runs; slot 0, task 0 lands at 0xC8E3 + 10 + 1 =
    // 0xC8EE, holding 3 when defined and running.
    const auto address = static_cast<std::uint16_t>(kTaskByteBase + 10 * (slot + 1) + task + 1);
    const bool defined = !slots_[slot].tasks[task].empty();
    writeByte(address, static_cast<std::uint8_t>((defined ? 1 : 0) | (running ? 2 : 0)));
}

bool Brick::taskRunning(int slot, int task) const
{
    const auto address = static_cast<std::uint16_t>(kTaskByteBase + 10 * (slot + 1) + task + 1);
    return (read(address, 1)[0] & 2) != 0;
}

// Rebuilds program memory from slots_ after any change to them; the map and tables always describe
// the bytes just written.
void Brick::layOut()
{
    map_.fill(0);
    if (rover()) {
        // One slot: three subroutines and six tasks. The tables hold byte addresses, so that
        // a difference of two entries is a size in bytes, as "get" counts them.
        std::uint16_t address = kRoverProgramBase;
        auto place = [&](const std::vector<std::uint8_t>& bytes) {
            for (std::uint8_t byte : bytes) {
                bytes_[address++] = byte;
            }
        };
        // With all routines empty the subroutines start at 0x400, 0x401 and 0x402, entry 3 and
        // every task start become 0x403, and the free pair is 0x403 and 0x403 + free - 4.
        for (int sub = 0; sub < 3; ++sub) {
            cells_[kRoverSubTable + sub] = address;
            place(slots_[0].subs[sub]);
            bytes_[address++] = kSubEnd;
        }
        cells_[kRoverSubTable + 3] = address;
        for (int task = 0; task < 6; ++task) {
            cells_[kRoverTaskTable + task] = address;
            place(slots_[0].tasks[task]);
        }
        cells_[kRoverTaskTable + 6] = address;
        // The client adds 4 to the difference of the pair.
        cells_[kRoverFreeTable] = address;
        cells_[kRoverFreeTable + 1] = static_cast<std::uint16_t>(address + freeBytes() - 4);
        // Rover task bytes are not reset here, unlike the other bricks below.
        return;
    }
    std::uint16_t address = kProgramBase;
    auto place = [&](const std::vector<std::uint8_t>& bytes) {
        for (std::uint8_t byte : bytes) {
            bytes_[address++] = byte;
        }
    };
    // Subroutines first, slot by slot with a closing byte each, map_[0..39], then tasks in
    // map_[40..89]; with every slot empty all tasks start at 0x8028.
    for (int slot = 0; slot < kSlots; ++slot) {
        for (int sub = 0; sub < 8; ++sub) {
            map_[8 * slot + sub] = address;
            place(slots_[slot].subs[sub]);
            bytes_[address++] = kSubEnd;
        }
    }
    for (int slot = 0; slot < kSlots; ++slot) {
        for (int task = 0; task < 10; ++task) {
            map_[40 + 10 * slot + task] = address;
            place(slots_[slot].tasks[task]);
        }
    }
    // map_[90] is the end of code, map_[91] the program base, and map_[92] and map_[93] bound the
    // free memory.
    map_[90] = address;
    map_[91] = kProgramBase;
    map_[92] = address;
    map_[93] = static_cast<std::uint16_t>(address + freeBytes());
    // Every task byte is reset to not running, in every slot, whenever any slot is laid out again.
    for (int slot = 0; slot < kSlots; ++slot) {
        for (int task = 0; task < 10; ++task) {
            setTaskRunning(slot, task, false);
        }
    }
}

// Needs only the ROM to answer; the firmware stays present but stops running until unlockFirmware
// succeeds.
std::int32_t Brick::enterBootMode()
{
    const std::int32_t ready = romReady();
    if (ready != kOk) {
        return ready;
    }
    machine_.stopAll();
    boot_ = true;
    running_ = false;
    return kOk;
}

std::int32_t Brick::unlockFirmware()
{
    const std::int32_t ready = romReady();
    if (ready != kOk) {
        return ready;
    }
    if (!firmware_) {
        return kNoFirmware;
    }
    // A scenario with unlockFails never unlocks, however often this is asked.
    if (spec_.unlockFails) {
        return kUnlockFailed;
    }
    boot_ = false;
    running_ = true;
    return kOk;
}

// New firmware is stored stopped; a "boot firmware" must follow before ordinary commands work.
void Brick::storeFirmware(std::int32_t version)
{
    machine_.stopAll();
    firmware_ = true;
    firmwareVersion_ = version;
    running_ = false;
}

std::uint8_t Brick::txPower() const
{
    return read(kTxPowerAddress, 1)[0];
}

void Brick::setTxPower(std::uint8_t value)
{
    writeByte(kTxPowerAddress, value);
}

std::uint8_t Brick::powerDownMinutes() const
{
    return read(kPowerDownAddress, 1)[0];
}

void Brick::setPowerDownMinutes(std::uint8_t minutes)
{
    writeByte(kPowerDownAddress, minutes);
    // The setting is a two-byte cell whose second byte is kept at zero.
    writeByte(static_cast<std::uint16_t>(kPowerDownAddress + 1), 0);
}

namespace {

// "0x%02x" values joined by commas: the result-file form of every byte answer.
std::string ByteList(const std::uint8_t* bytes, std::size_t count)
{
    // Two bytes 0x01 and 0xAB give "0x01,0xab".
    std::string text;
    text.reserve(count * 5);
    char value[8];
    for (std::size_t i = 0; i < count; ++i) {
        std::snprintf(value, sizeof value, i == 0 ? "0x%02x" : ",0x%02x", bytes[i]);
        text += value;
    }
    return text;
}

// The first bytes of an answer as one number, high byte first ("get 0x%x,2" of the power-down
// time gives minutes * 256).
std::int32_t BigEndian(const std::vector<std::uint8_t>& bytes)
{
    std::uint32_t number = 0;
    // At most four bytes count: 0x0F, 0x00 gives 3840.
    for (std::size_t i = 0; i < bytes.size() && i < 4; ++i) {
        number = number << 8 | bytes[i];
    }
    return static_cast<std::int32_t>(number);
}

// Requests the ROM answers without running firmware.
bool RomRequest(tessel::lang::Request request)
{
    using tessel::lang::Request;
    switch (request) {
    case Request::Version:
    case Request::GetMemory:
    case Request::GetMap:
    case Request::Alive:
    case Request::BootRom:
    case Request::BootFirmware:
    case Request::Battery:
        return true;
    default:
        return false;
    }
}

} // namespace

// Upper bound on the count of one "get" request.
constexpr std::int32_t kMaxGetBytes = 1024;
constexpr std::size_t kMaxOutbox = 256;

tessel::lang::ExecOutcome Brick::execute(const tessel::lang::Program& program)
{
    return machine_.execute(program);
}

void Brick::advance(std::uint32_t elapsedMs)
{
    // Time passes only while firmware runs and some task is running.
    if (running_ && machine_.anyTaskRunning()) {
        machine_.advance(elapsedMs);
    }
}

void Brick::catchUp(std::uint64_t nowMs)
{
    // A stored reading of 0 means the clock has not started, and a clock that goes back advances
    // nothing but still replaces the reading; 5000 then 25000 advances 10000 ms.
    if (lastAdvanceMs_ != 0 && nowMs > lastAdvanceMs_) {
        // A long quiet spell is not replayed in full: ten seconds of brick time at most.
        const std::uint64_t elapsed = nowMs - lastAdvanceMs_;
        advance(static_cast<std::uint32_t>(elapsed > 10000 ? 10000 : elapsed));
    }
    lastAdvanceMs_ = nowMs;
}

std::int16_t Brick::readVariable(int index)
{
    if (rover()) {
        return static_cast<std::int16_t>(cells_[static_cast<std::uint16_t>(kVariableBase + index)]);
    }
    // Non-Rover variable n is two bytes, low first, at kVariableBase + 2n: variable 3 is at 0xC806
    // and 0xC807.
    const auto address = static_cast<std::uint16_t>(kVariableBase + 2 * index);
    const std::vector<std::uint8_t> bytes = read(address, 2);
    return static_cast<std::int16_t>(bytes[0] | bytes[1] << 8);
}

void Brick::writeVariable(int index, std::int16_t value)
{
    const auto address = static_cast<std::uint16_t>(kVariableBase + 2 * index);
    const auto word = static_cast<std::uint16_t>(value);
    if (rover()) {
        cells_[static_cast<std::uint16_t>(kVariableBase + index)] = word;
        return;
    }
    writeByte(address, static_cast<std::uint8_t>(word & 0xFF));
    writeByte(static_cast<std::uint16_t>(address + 1), static_cast<std::uint8_t>(word >> 8));
}

std::int16_t Brick::readInput(int port)
{
    return 0;
}

void Brick::playSound(int sound)
{
    lastSound_ = sound;
}

void Brick::playTone(int frequency, int duration)
{
    lastTone_ = frequency;
}

void Brick::setOutputMode(std::uint8_t mask, int mode)
{
    // Mode 2 switches the masked outputs on; any other mode switches them off.
    if (mode == 2) {
        outputsOn_ = static_cast<std::uint8_t>(outputsOn_ | mask);
    } else {
        outputsOn_ = static_cast<std::uint8_t>(outputsOn_ & ~mask);
    }
}

void Brick::setOutputDirection(std::uint8_t mask, int direction) {}

void Brick::setOutputPower(std::uint8_t mask, int power) {}

void Brick::sendMessage(int number)
{
    // A host that never listens must not make the brick grow without bound: the oldest go.
    if (outbox_.size() >= kMaxOutbox) {
        outbox_.pop_front();
    }
    // Only the low byte is kept: 300 is stored as 44.
    outbox_.push_back(number & 0xFF);
}

std::int32_t Brick::runProgram(const SlotCode& code)
{
    // Simulated time and instructions at most: a minute in steps of a tenth of a second.
    constexpr int kSteps = 600;
    constexpr std::uint32_t kStepMs = 100;
    // At most 600 steps of 100 ms, a minute of brick time, each step with a budget of 2000.
    constexpr long kStepBudget = 2000;
    machine_.stopAll();
    // While executed_ is set, routineCode serves this code instead of the current slot's; it is
    // cleared before returning.
    executed_ = &code;
    const std::int32_t started = machine_.startTask(0);
    // The loop stops at once when main failed to start, or when no task is left running.
    for (int step = 0; step < kSteps && started == kOk && machine_.anyTaskRunning(); ++step) {
        machine_.advance(kStepMs, kStepBudget);
    }
    machine_.stopAll();
    executed_ = nullptr;
    return started;
}

tessel::lang::CodeView Brick::routineCode(tessel::lang::RoutineKind kind, int number)
{
    tessel::lang::CodeView view;
    const SlotCode& code = executed_ != nullptr ? *executed_ : slots_[slot_];
    const std::vector<std::uint8_t>* bytes = nullptr;
    if (kind == tessel::lang::RoutineKind::Task && number >= 0 && number < 10) {
        bytes = &code.tasks[number];
    } else if (kind == tessel::lang::RoutineKind::Sub && number >= 0 && number < 8) {
        bytes = &code.subs[number];
    }
    // An out-of-range number or an empty routine gives an empty view.
    if (bytes != nullptr && !bytes->empty()) {
        view.bytes = bytes->data();
        view.size = bytes->size();
    }
    return view;
}

// Marks the task in the current slot, whichever code is being run.
void Brick::taskStarted(int task)
{
    if (task >= 0 && task < 10) {
        setTaskRunning(slot_, task, true);
    }
}

void Brick::taskStopped(int task)
{
    if (task >= 0 && task < 10) {
        setTaskRunning(slot_, task, false);
    }
}

// Long: a switch with one case per brick request.
std::int32_t Brick::request(tessel::lang::Request request, std::int32_t a, std::int32_t b,
                            tessel::lang::Answer& answer)
{
    using tessel::lang::Request;
    // ROM requests work in boot mode, while the others then fail with kUnlockFailed, since boot
    // mode stops the firmware.
    const std::int32_t ready = RomRequest(request) ? romReady() : firmwareReady();
    if (ready != kOk) {
        return ready;
    }
    switch (request) {
    case Request::ClearTasks:
        clearTasks(slot_);
        return kOk;
    case Request::ClearSubs:
        clearSubs(slot_);
        return kOk;
    case Request::Version: {
        const std::array<std::uint8_t, 8> digits = versionDigits();
        answer.text = ByteList(digits.data(), digits.size());
        return kOk;
    }
    case Request::GetMemory: {
        // The address may be any 16-bit value; a read running past 0xFFFF wraps as read does.
        if (b < 1 || b > kMaxGetBytes || a < 0 || a > 0xFFFF) {
            return kBadParameters;
        }
        const std::vector<std::uint8_t> bytes = read(static_cast<std::uint16_t>(a), b);
        answer.text = ByteList(bytes.data(), bytes.size());
        answer.number = BigEndian(bytes);
        return kOk;
    }
    case Request::GetMap: {
        if (spec_.mapFails) {
            return kBadResult;
        }
        std::vector<std::uint8_t> bytes;
        // 94 words become 188 bytes, high byte first.
        for (std::uint16_t word : map_) {
            bytes.push_back(static_cast<std::uint8_t>(word >> 8));
            bytes.push_back(static_cast<std::uint8_t>(word & 0xFF));
        }
        answer.text = ByteList(bytes.data(), bytes.size());
        return kOk;
    }
    case Request::Alive:
        return kOk;
    case Request::BootRom:
        // With bootRomIgnored the brick answers with its readiness but stays out of boot mode.
        return spec_.bootRomIgnored ? romReady() : enterBootMode();
    case Request::BootFirmware:
        return unlockFirmware();
    case Request::GetSlot:
        answer.number = slot_;
        return kOk;
    case Request::SelectSlot:
        return selectSlot(a) ? kOk : kBadParameters;
    case Request::GetTxPower:
        answer.number = txPower();
        return kOk;
    case Request::SetTxPower:
        // Any non-zero value stores 1.
        setTxPower(static_cast<std::uint8_t>(a != 0 ? 1 : 0));
        return kOk;
    case Request::GetPowerDown:
        answer.number = powerDownMinutes();
        return kOk;
    case Request::SetPowerDown:
        if (a < 0 || a > 255) {
            return kBadParameters;
        }
        setPowerDownMinutes(static_cast<std::uint8_t>(a));
        return kOk;
    case Request::Battery:
        answer.number = spec_.battery;
        return kOk;
    }
    // Reached only by a request the switch has no case for.
    return kBadParameters;
}

} // namespace sim
