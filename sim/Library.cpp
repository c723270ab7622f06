/*
 * Simulates the tower driver behind the tsl entry points, with a process-wide Library built from a
 * scenario. The scenario is loaded lazily on first use: it creates the bricks and ports, and ports
 * point into bricks_ by name. Each tslCreate adds a Connection keyed by its handle, and that
 * connection holds its port. Each entry point takes mutex_ for its whole body, except where
 * threads must be joined; stopThreads and linkDelay release the lock while waiting, so pointers
 * are looked up again afterwards. Every packet goes through exchange, which checks the tower and
 * unplugging and draws losses from the connection's own random sequence.
 */
#include "Library.h"

#include <chrono>
#include <cstdio>
#include <cstring>

#include "Codes.h"
#include "lang/Capacities.h"
#include "lang/Translator.h"
#include "tessel/ReaderWriter.h"

namespace sim {
namespace {

// Indexed by brick type 0–7; set accepts only that range for PropBrickType, and get indexes this
// table with it.
const char* const kBrickTypeNames[8] = {"no brick", "unknown", "Helmsman", "Onyx (no firmware)",
                                        "Onyx",     "Rover",   "Onyx2",    "MiniRover"};

// Copies text into a caller's buffer, cut to its size with the terminator included.
void CopyOut(char* buffer, Size size, const char* text)
{
    // snprintf cuts at size − 1 and always terminates. For example, size 4 with "COM12" gives
    // "COM", and a null buffer or size 0 writes nothing.
    if (buffer != nullptr && size > 0) {
        std::snprintf(buffer, size, "%s", text);
    }
}

const char* StripPrefix(const char* port)
{
    // Drops the first four characters when they match tessel::kPortPrefix, so a name with or
    // without the prefix compares the same against spec.name.
    return std::strncmp(port, tessel::kPortPrefix, 4) == 0 ? port + 4 : port;
}

std::int32_t PortFault(const Port& port)
{
    // The scenario's port state takes precedence; only a port whose state is Ok is then checked
    // for being held.
    switch (port.spec.state) {
    case PortState::Ok:
        break;
    case PortState::InUse:
        return kComInUse;
    case PortState::Conflict:
        return kComConflict;
    case PortState::Missing:
        return kComMissing;
    case PortState::SerialMouse:
        return kComSerialMouse;
    case PortState::UsbDisabled:
        return kUsbDisabled;
    case PortState::NoUsbHost:
        return kNoUsbHost;
    case PortState::UsbDriverMissing:
        return kUsbDriverMissing;
    case PortState::UsbInstallFailed:
        return kUsbInstallFailed;
    case PortState::UsbDriverFault:
        return kUsbDriverFault;
    case PortState::TurretMissing:
        return kTurretMissing;
    }
    // holder is the id of the connection that created it. destroy and terminate set it back to 0,
    // so a held port gives kComHeld to findPort, create and the COM enumeration.
    return port.holder != 0 ? kComHeld : kOk;
}

Short ComNumber(const std::string& name)
{
    // atoi on the text after the first three characters, so "COM12" gives 12 and a name with no
    // leading digits there gives 0.
    return static_cast<Short>(std::atoi(name.c_str() + 3));
}

} // namespace

Library& Library::Instance()
{
    // Built on first use and never destroyed, so that no destructor races a client that calls
    // in while the module is being unloaded; tslTerminate is what releases the threads.
    static Library* library = new Library();
    return *library;
}

void Library::ensureLoaded()
{
    // terminate clears loaded_, so the first call after tslTerminate reloads the scenario. The
    // caller must hold mutex_.
    if (loaded_) {
        return;
    }
    scenario_ = Scenario::Load();
    if (!scenario_.problem.empty()) {
        std::fprintf(stderr, "Tessel simulator: scenario %s; using the built-in scenario\n",
                     scenario_.problem.c_str());
    }
    // Old bricks and ports are destroyed here. This is only reached with loaded_ false, which
    // terminate sets after erasing every connection that pointed at them.
    bricks_.clear();
    ports_.clear();
    for (const BrickSpec& spec : scenario_.bricks) {
        bricks_.push_back(
            std::make_unique<Brick>(spec, tessel::lang::CapacitiesOf(spec.type).memory));
    }
    for (const PortSpec& spec : scenario_.ports) {
        auto port = std::make_unique<Port>();
        port->spec = spec;
        // bricks_ and scenario_.bricks share indices, being filled in the same order. If several
        // bricks have the port's name, the last one wins.
        for (std::size_t i = 0; i < scenario_.bricks.size(); ++i) {
            if (scenario_.bricks[i].name == spec.brick) {
                port->brick = bricks_[i].get();
            }
        }
        ports_.push_back(std::move(port));
    }
    loaded_ = true;
}

Connection* Library::find(Long handle)
{
    // The caller holds mutex_. The pointer is good only while the handle stays in the map, which
    // is why code that unlocks calls find again.
    auto it = connections_.find(handle);
    return it == connections_.end() ? nullptr : it->second.get();
}

Long Library::initialise()
{
    std::lock_guard<std::mutex> lock(mutex_);
    ensureLoaded();
    trace_.line("tslInitialise() scenario %s", scenario_.source.c_str());
    return kOk;
}

Long Library::terminate()
{
    std::unique_lock<std::mutex> lock(mutex_);
    trace_.line("tslTerminate()");
    // Takes begin() afresh on each pass, because stopThreads drops the lock while joining and no
    // iterator is kept across that.
    while (!connections_.empty()) {
        Connection& connection = *connections_.begin()->second;
        stopThreads(lock, connection);
        connection.port->holder = 0;
        connections_.erase(connection.id);
    }
    loaded_ = false;
    return kOk;
}

Long Library::findPort(char* name, Size size)
{
    std::lock_guard<std::mutex> lock(mutex_);
    ensureLoaded();
    if (name == nullptr || size == 0) {
        return kNullParameter;
    }
    // The previous name is the cursor; a terminator within size is required to read it.
    if (std::memchr(name, '\0', size) == nullptr) {
        return kNullParameter;
    }
    // Without the communication stack no port can be looked at.
    if (IsDriverCode(scenario_.missingComponent)) {
        trace_.line("tslFindPort() -> 0x%x (component missing)",
                    static_cast<unsigned>(scenario_.missingComponent));
        return scenario_.missingComponent;
    }
    // An empty name starts at the first port; otherwise the search resumes after the last port
    // with that name. For example, with ports COM1, COM2 and USB1, "COM1" starts at index 1. An
    // unknown name starts past the end and gives kNoMoreItems.
    const std::string previous = StripPrefix(name);
    std::size_t start = 0;
    if (!previous.empty()) {
        start = ports_.size();
        for (std::size_t i = 0; i < ports_.size(); ++i) {
            if (ports_[i]->spec.name == previous) {
                start = i + 1;
            }
        }
    }
    // Only ports with a tower answer the search; a tower behind a port that cannot be opened
    // is skipped, and when nothing else turns up its reason is the answer.
    std::int32_t fault = kNoMoreItems;
    for (std::size_t i = start; i < ports_.size(); ++i) {
        const Port& port = *ports_[i];
        if (port.spec.tower == TowerState::None) {
            continue;
        }
        const std::int32_t portFault = PortFault(port);
        if (portFault != kOk) {
            fault = portFault;
            continue;
        }
        // The name plus its terminator must fit; "COM1" needs size 5. If it does not, the call
        // fails without writing, so the buffer keeps the previous name.
        if (port.spec.name.size() + 1 > size) {
            return kWispMemoryOverflow;
        }
        CopyOut(name, size, port.spec.name.c_str());
        trace_.line("tslFindPort() -> %s", name);
        return kOk;
    }
    trace_.line("tslFindPort() -> 0x%x", static_cast<unsigned>(fault));
    return fault;
}

Long Library::create(const char* portName)
{
    std::lock_guard<std::mutex> lock(mutex_);
    ensureLoaded();
    if (portName == nullptr) {
        return 0;
    }
    const char* bare = StripPrefix(portName);
    for (auto& port : ports_) {
        if (port->spec.name != bare) {
            continue;
        }
        // PortFault includes kComHeld, so a port already held by a connection cannot be created
        // again, and each port has at most one connection.
        if (PortFault(*port) != kOk || port->spec.createFails ||
            IsDriverCode(scenario_.missingComponent)) {
            trace_.line("tslCreate(%s) -> 0 (port unavailable)", bare);
            return 0;
        }
        auto connection = std::make_unique<Connection>();
        // Each create takes the next counter value, so handles are not reused as long as the
        // counter runs.
        connection->id = nextHandle_++;
        connection->port = port.get();
        // Seeds the connection's loss sequence from the scenario seed and the handle. The same
        // scenario and handle repeat the same losses, while different handles get different ones.
        connection->random =
            scenario_.seed * 2654435761u + static_cast<std::uint32_t>(connection->id);
        // USB towers start at medium range, and serial ports have range 0. get and set refuse
        // range on serial ports.
        connection->range = port->spec.usb ? tessel::RangeMedium : 0;
        port->holder = connection->id;
        const Long id = connection->id;
        connections_[id] = std::move(connection);
        trace_.line("tslCreate(%s) -> %d", bare, id);
        return id;
    }
    trace_.line("tslCreate(%s) -> 0 (no such port)", bare);
    return 0;
}

int Library::destroy(Long handle)
{
    std::unique_lock<std::mutex> lock(mutex_);
    Connection* connection = find(handle);
    if (connection == nullptr) {
        return kBadHandle;
    }
    // A callback that destroys its own handle would wait for itself.
    if (connection->job.get_id() == std::this_thread::get_id() ||
        connection->receiver.get_id() == std::this_thread::get_id()) {
        return kDriverBusy;
    }
    // Joins the job and receiver with the lock released, so their last callbacks can finish,
    // before the connection is erased and freed.
    stopThreads(lock, *connection);
    connection->port->holder = 0;
    trace_.line("tslDestroy(%d)", handle);
    connections_.erase(handle);
    return kOk;
}

void Library::stopThreads(std::unique_lock<std::mutex>& lock, Connection& connection)
{
    // stopping ends the waits in linkDelay and receive, and downloadJob checks it after each
    // progress callback. An exec job that quits early leaves pendingResult, which is released
    // below after the join.
    connection.stopping = true;
    connection.wake.notify_all();
    std::thread job = std::move(connection.job);
    std::thread receiver = std::move(connection.receiver);
    lock.unlock();
    if (job.joinable()) {
        job.join();
    }
    if (receiver.joinable()) {
        receiver.join();
    }
    lock.lock();
    if (connection.pendingResult != nullptr) {
        connection.pendingResult->release();
        connection.pendingResult = nullptr;
    }
    connection.jobRunning = false;
    connection.receiving = false;
    connection.stopping = false;
}

bool Library::linkDelay(std::unique_lock<std::mutex>& lock, Connection& connection,
                        std::int32_t commands)
{
    // The delay is linkMillisPerCommand × commands; for example, 30 ms × 4 gives 120 ms. The lock
    // is released during the wait, and the result is false only if stopping was set.
    const auto delay = std::chrono::milliseconds(scenario_.linkMillisPerCommand) * commands;
    if (delay.count() > 0) {
        connection.wake.wait_for(lock, delay, [&] { return connection.stopping; });
    }
    return !connection.stopping;
}

std::int32_t Library::towerStatus(const Connection& connection) const
{
    switch (connection.port->spec.tower) {
    case TowerState::None:
        return StatusNoTower;
    case TowerState::Dead:
        return StatusTowerNotAlive;
    case TowerState::Present:
        break;
    }
    // exchange sets unplugged once the port's packet budget runs out, and from then on the tower
    // reads as absent.
    return connection.unplugged ? StatusNoTower : StatusOk;
}

std::int32_t Library::exchange(Connection& connection, Short retries, bool needsBrick)
{
    const PortSpec& spec = connection.port->spec;
    if (spec.tower == TowerState::None) {
        return kNoTower;
    }
    if (spec.tower == TowerState::Dead) {
        return kTowerNotAlive;
    }
    if (connection.unplugged) {
        return kUsbUnplugged;
    }
    // A negative unplugAfter never unplugs. With unplugAfter 3, three exchanges pass; the fourth
    // sets unplugged, and it and every later exchange return kUsbUnplugged with no retries.
    if (spec.unplugAfter >= 0 && connection.packetsSent >= spec.unplugAfter) {
        connection.unplugged = true;
        trace_.line("handle %d: tower %s unplugged", connection.id, spec.name.c_str());
        return kUsbUnplugged;
    }
    ++connection.packetsSent;
    LinkStats& stats = connection.stats;
    const bool count = connection.collecting;
    const Brick* brick = connection.port->brick;
    // needsBrick is false for the range change, which talks only to the tower.
    if (needsBrick && (brick == nullptr || !brick->alive())) {
        // Sent, and every retry too, but nobody answers.
        if (count) {
            // A dead brick counts 1 + retries packets, retries retries and one error, without
            // drawing any random numbers.
            stats.packets += 1 + retries;
            stats.retries += retries;
            ++stats.errors;
        }
        return kBrickNotAlive;
    }
    for (Short attempt = 0; attempt <= retries; ++attempt) {
        if (count) {
            ++stats.packets;
        }
        // One LCG step, wrapping modulo 2³². Bits 16 and up, taken modulo 100, give 0–99, so a
        // loss of 0 never drops a packet and a loss of 100 always does.
        connection.random = connection.random * 1103515245u + 12345u;
        const bool lost = static_cast<std::int32_t>((connection.random >> 16) % 100) < spec.loss;
        if (trace_.packets()) {
            trace_.line("handle %d: packet %d%s", connection.id, connection.packetsSent,
                        lost ? " lost" : "");
        }
        if (!lost) {
            return kOk;
        }
        if (count) {
            // Each lost attempt but the last counts as a retry, and the last counts as the error.
            // For example, with retries 2 and all lost: 3 packets, 2 retries and 1 error.
            if (attempt < retries) {
                ++stats.retries;
            } else {
                ++stats.errors;
            }
        }
    }
    return kWispRetryExceeded;
}

Long Library::findBrick(Long handle, Short* type, Long* extra)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // type is checked before the handle, and both outputs are cleared first, so any failure after
    // this leaves BrickNone and 0.
    if (type == nullptr) {
        return kNullParameter;
    }
    *type = tessel::BrickNone;
    if (extra != nullptr) {
        *extra = 0;
    }
    Connection* connection = find(handle);
    if (connection == nullptr) {
        return kBadHandle;
    }
    const std::int32_t sent = exchange(*connection, connection->execRetries, true);
    if (sent != kOk) {
        trace_.line("tslFindBrick(%d) -> 0x%x", handle, static_cast<unsigned>(sent));
        return sent;
    }
    // exchange with needsBrick true returned kOk, so the port has a brick and it is alive.
    Brick& brick = *connection->port->brick;
    *type = brick.type();
    // An Onyx without firmware answers from its ROM as such.
    if (brick.type() == tessel::BrickOnyx && !brick.firmwarePresent()) {
        *type = tessel::BrickOnyxNoFirmware;
    }
    if (extra != nullptr) {
        *extra = brick.firmwarePresent() ? 1 : 0;
    }
    trace_.line("tslFindBrick(%d) -> type %d", handle, *type);
    // Runs after *type has been filled, so this call reports the brick as it was before swapIfDue.
    brick.swapIfDue();
    return kOk;
}

// Long: one branch per status request, each with its number and text.
Long Library::status(Long handle, Short what, char* text, Size size)
{
    std::lock_guard<std::mutex> lock(mutex_);
    Connection* connection = find(handle);
    std::int32_t number = StatusOk;
    const char* description = "ok";
    char buffer[96];
    // The request is checked before the handle and relies on StatusPort to StatusDownloadProgress
    // being contiguous. An unknown request answers 2 even on a bad handle.
    if (what < tessel::StatusPort || what > tessel::StatusDownloadProgress) {
        number = 2;
        description = "unknown status request";
    } else if (connection == nullptr) {
        number = StatusInvalidHandle;
        description = "invalid hBrick";
    } else if (what == tessel::StatusDownload) {
        number = connection->downloadStatus;
        description = connection->downloadText.c_str();
    } else if (what == tessel::StatusDownloadProgress) {
        number = connection->downloadSent;
        std::snprintf(buffer, sizeof buffer, "%d commands sent", number);
        description = buffer;
    } else {
        // Tower problems come first; only a working tower lets StatusBrick reach the brick. The
        // brick's answer is judged against the type set by PropBrickType.
        number = towerStatus(*connection);
        if (number == StatusNoTower) {
            description = connection->unplugged ? "USB tower unplugged" : "no tower on this port";
        } else if (number == StatusTowerNotAlive) {
            description = "tower does not answer";
        } else if (what == tessel::StatusBrick) {
            const Brick* brick = connection->port->brick;
            number =
                brick == nullptr ? StatusBrickNotAlive : brick->statusNumber(connection->brickType);
            switch (number) {
            case StatusBrickNotAlive:
                description = "brick does not answer";
                break;
            case StatusTypeChanged:
                description = "brick type changed";
                break;
            case StatusLowBattery:
                description = "brick battery low";
                break;
            case StatusNoFirmware:
                description = "brick has no firmware";
                break;
            case StatusUnlockFailed:
                description = "brick firmware not unlocked";
                break;
            default:
                // A running exec or download job shows as busy only when the brick reports nothing
                // worse.
                if (connection->jobRunning) {
                    number = StatusBusy;
                    description = "brick busy";
                } else {
                    description = "brick ok (simulated)";
                }
                break;
            }
        } else {
            description = "tower ok (simulated)";
        }
    }
    CopyOut(text, size, description);
    // Returns a status number, not a packed code; the text buffer gets its description.
    return number;
}

// Long: one branch per property the library sets, in the order of tessel::Property.
Long Library::set(Long handle, Short property, Short value)
{
    std::lock_guard<std::mutex> lock(mutex_);
    ensureLoaded();
    // Trace options need no valid handle and apply to the whole library.
    if (property == tessel::PropTrace) {
        trace_.setOptions(value);
        trace_.line("tslSet(%d, trace, %d)", handle, value);
        return kOk;
    }
    Connection* connection = find(handle);
    // The property is checked before the handle, so a bad property on a bad handle gives
    // kBadProperty. This relies on PropPort to PropLongRange being contiguous.
    const bool known = property == tessel::PropBrickType ||
                       (property >= tessel::PropPort && property <= tessel::PropLongRange);
    if (!known) {
        return kBadProperty;
    }
    if (connection == nullptr) {
        return kBadHandle;
    }
    trace_.line("tslSet(%d, %d, %d)", handle, property, value);
    // Zero is accepted; only negative values are refused, and they leave the field unchanged.
    auto positive = [&](Short& field) {
        if (value < 0) {
            return kBadParameters;
        }
        field = value;
        return kOk;
    };
    switch (property) {
    case tessel::PropBrickType:
        if (value < 0 || value > 7) {
            return kBadParameters;
        }
        connection->brickType = value;
        return kOk;
    case tessel::PropExecRetries:
        return positive(connection->execRetries);
    case tessel::PropDownloadRetries:
        return positive(connection->downloadRetries);
    case tessel::PropReceiveTimeout:
        return positive(connection->receiveTimeout);
    case tessel::PropCharTimeout:
        return positive(connection->charTimeout);
    case tessel::PropExecBlockSize:
        return positive(connection->execBlockSize);
    case tessel::PropDownloadBlockSize:
        return positive(connection->downloadBlockSize);
    case tessel::PropFirmwareBlockSize:
        return positive(connection->firmwareBlockSize);
    case tessel::PropRange: {
        if (!connection->port->spec.usb) {
            return kCannotSet;
        }
        if (value < tessel::RangeShort || value > tessel::RangeLong) {
            return kBadParameters;
        }
        // Long range needs the port's capability and no forced failure, and both are checked
        // before any packet is sent.
        if (value == tessel::RangeLong &&
            (!connection->port->spec.longRange || connection->port->spec.longRangeFails)) {
            return kLongRangeFailed;
        }
        // Costs one tower packet that needs no brick. A lost packet or an unplugged tower returns
        // its code and leaves range unchanged.
        const std::int32_t sent = exchange(*connection, connection->execRetries, false);
        if (sent != kOk) {
            return sent;
        }
        connection->range = value;
        return kOk;
    }
    case tessel::PropCollectStats:
        if (!connection->port->spec.statistics) {
            return kWispStatsDisabled;
        }
        // Turning collection on resets the counts; turning it off keeps them, but PropStatistics
        // then answers kWispStatsDisabled.
        connection->collecting = value != 0;
        if (value != 0) {
            connection->stats = LinkStats{};
        }
        return kOk;
    default:
        return kCannotSet; // port, statistics, long-range capability: read only
    }
}

// Long: one branch per property the library reports, in the order of tessel::Property.
Long Library::get(Long handle, Short property, Short* value, char* text, Size size)
{
    std::lock_guard<std::mutex> lock(mutex_);
    ensureLoaded();
    if (property == tessel::PropTrace) {
        if (value == nullptr) {
            return kNullParameter;
        }
        *value = trace_.options();
        return kOk;
    }
    const bool known = property == tessel::PropBrickType ||
                       (property >= tessel::PropPort && property <= tessel::PropLongRange);
    if (!known) {
        return kBadProperty;
    }
    Connection* connection = find(handle);
    if (connection == nullptr) {
        return kBadHandle;
    }
    // Statistics needs only text, with value optional; every other property needs value.
    const bool needsValue = property != tessel::PropStatistics;
    if ((needsValue && value == nullptr) || (!needsValue && text == nullptr)) {
        return kNullParameter;
    }
    const PortSpec& spec = connection->port->spec;
    switch (property) {
    case tessel::PropBrickType: {
        if (spec.typeUnreadable) {
            return kCannotGet;
        }
        *value = connection->brickType;
        char name[64];
        std::snprintf(name, sizeof name, "%s (simulated)", kBrickTypeNames[connection->brickType]);
        CopyOut(text, size, name);
        return kOk;
    }
    case tessel::PropPort:
        *value = spec.usb ? tessel::PortUsb : tessel::PortSerialIr;
        CopyOut(text, size, spec.name.c_str());
        return kOk;
    case tessel::PropExecRetries:
        *value = connection->execRetries;
        return kOk;
    case tessel::PropDownloadRetries:
        *value = connection->downloadRetries;
        return kOk;
    case tessel::PropReceiveTimeout:
        *value = connection->receiveTimeout;
        return kOk;
    case tessel::PropCharTimeout:
        *value = connection->charTimeout;
        return kOk;
    case tessel::PropExecBlockSize:
        *value = connection->execBlockSize;
        return kOk;
    case tessel::PropDownloadBlockSize:
        *value = connection->downloadBlockSize;
        return kOk;
    case tessel::PropFirmwareBlockSize:
        *value = connection->firmwareBlockSize;
        return kOk;
    case tessel::PropCollectStats:
        *value = connection->collecting ? 1 : 0;
        return kOk;
    case tessel::PropRange:
        if (!spec.usb) {
            return kCannotGet;
        }
        *value = connection->range;
        return kOk;
    case tessel::PropLongRange:
        if (!spec.usb) {
            return kCannotGet;
        }
        *value = spec.longRange ? tessel::kLongRangeAvailable : 1;
        return kOk;
    case tessel::PropStatistics: {
        if (!connection->collecting) {
            return kWispStatsDisabled;
        }
        const LinkStats& stats = connection->stats;
        char line[96];
        std::snprintf(line, sizeof line, "sim %d packets, %d retries, %d errors", stats.packets,
                      stats.retries, stats.errors);
        CopyOut(text, size, line);
        if (value != nullptr) {
            *value = static_cast<Short>(stats.packets > 32767 ? 32767 : stats.packets);
        }
        return kOk;
    }
    default:
        return kCannotGet;
    }
}

Long Library::info(Short brickType, Short infoId, Short* value)
{
    // Takes no lock and needs no handle or initialise; it uses only its arguments and InfoFigure.
    if (value == nullptr) {
        return kNullParameter;
    }
    // The brick type is checked before the info id, so both being bad gives kBadBrickType.
    if (brickType < 0 || brickType > 7) {
        return kBadBrickType;
    }
    if (!tessel::lang::InfoFigure(brickType, infoId, *value)) {
        return kBadInfoId;
    }
    return kOk;
}

Long Library::findFirst(Short enumType, Short* item, char* name, Size size)
{
    return enumerate(enumType, item, name, size, true);
}

Long Library::findNext(Short enumType, Short* item, char* name, Size size)
{
    return enumerate(enumType, item, name, size, false);
}

// Long: a switch with one case per enumeration type.
// The item number is the cursor: FindNext continues after the entry whose number the caller
// passes back, so walks on different threads or interleaved walks never disturb each other.
Long Library::enumerate(Short enumType, Short* item, char* name, Size size, bool first)
{
    std::lock_guard<std::mutex> lock(mutex_);
    ensureLoaded();
    if (item == nullptr) {
        // A null item gives different codes: kNullParameter from FindFirst and kNItemNull from
        // FindNext.
        return first ? kNullParameter : kNItemNull;
    }
    if (name == nullptr) {
        return kNullParameter;
    }
    struct Entry {
        Short number;
        std::string name;
        std::int32_t code;
    };
    std::vector<Entry> entries;
    switch (enumType) {
    case tessel::EnumBrickTypes:
        // Leaves out types 0, 1 and 3 (no brick, unknown and Onyx without firmware).
        for (Short type : {2, 4, 5, 6, 7}) {
            entries.push_back({type, kBrickTypeNames[type], kOk});
        }
        break;
    case tessel::EnumSourceTypes:
    case tessel::EnumTargetTypes:
        // Walks indices 0, 1, 2 and so on until the name function returns null; the number
        // reported is the type it gives, not the index.
        for (int index = 0;; ++index) {
            int type = 0;
            const char* typeName = enumType == tessel::EnumSourceTypes
                                       ? tessel::lang::SourceTypeName(index, &type)
                                       : tessel::lang::TargetTypeName(index, &type);
            if (typeName == nullptr) {
                break;
            }
            entries.push_back({static_cast<Short>(type), typeName, kOk});
        }
        break;
    case tessel::EnumComPorts:
        for (const auto& port : ports_) {
            if (!port->spec.usb) {
                // COM ports are numbered by the digits in their name. Their code is PortFault, so
                // a listed port can return a fault code while item and name are still filled.
                entries.push_back({ComNumber(port->spec.name), port->spec.name, PortFault(*port)});
            }
        }
        break;
    case tessel::EnumUsbPorts: {
        Short number = 0;
        for (const auto& port : ports_) {
            if (port->spec.usb) {
                // USB ports are numbered 1, 2 and so on in scenario order, and always return kOk.
                entries.push_back({++number, port->spec.name, kOk});
            }
        }
        break;
    }
    default:
        return kBadEnumType;
    }
    // FindNext resumes after the first entry with the caller's number. With COM numbers 1 and 3,
    // item 1 gives 3, while item 3 or an unknown item 2 gives kNoMoreItems.
    std::size_t next = 0;
    if (!first) {
        next = entries.size();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].number == *item) {
                next = i + 1;
                break;
            }
        }
    }
    if (next >= entries.size()) {
        return kNoMoreItems;
    }
    *item = entries[next].number;
    CopyOut(name, size, entries[next].name.c_str());
    return entries[next].code;
}

} // namespace sim
