/*
 * Reads a scenario, a text of "[port NAME]" and "[brick NAME]" sections with "key = value" lines
 * and "#" comments, into a Scenario that describes the simulated ports, towers and bricks. Load
 * takes the file path from the TESSEL_SIM environment variable and falls back to BuiltIn when the
 * variable is unset or empty, when the file cannot be read, or when Parse rejects it; only the
 * last two record a problem text. Parse hands each value to small case-insensitive helpers that
 * write a field and report whether the text was acceptable. A final pass links each port to a
 * declared brick.
 */
#include "Scenario.h"

#include "Codes.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace sim {
namespace {

// An all-blank string comes back empty. The cast to unsigned char keeps negative char values out
// of std::isspace, where they would be undefined.
std::string Trim(const std::string& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) {
        ++begin;
    }
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) {
        --end;
    }
    return text.substr(begin, end - begin);
}

std::string Lower(std::string text)
{
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// Base 0 lets strtol accept "0x10" as 16 and "010" as 8, and plain decimal otherwise. Any trailing
// character after the number rejects the text. The accepted range runs from -2147483647 to
// 2147483647, and value is written only on success.
bool ParseInt(const std::string& text, std::int32_t& value)
{
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    long parsed = std::strtol(text.c_str(), &end, 0);
    if (*end != '\0' || parsed < -2147483647L || parsed > 2147483647L) {
        return false;
    }
    value = static_cast<std::int32_t>(parsed);
    return true;
}

bool ParseBool(const std::string& text, bool& value)
{
    const std::string word = Lower(text);
    if (word == "yes" || word == "true" || word == "1" || word == "on") {
        value = true;
        return true;
    }
    if (word == "no" || word == "false" || word == "0" || word == "off") {
        value = false;
        return true;
    }
    return false;
}

// A name matches by its index in kNames, so "onyx" gives 4. A number from 0 to 7 is also accepted,
// so "4" gives the same type.
bool ParseBrickType(const std::string& text, std::int16_t& type)
{
    static const char* const kNames[] = {"none", "unknown", "helmsman", "onyx-no-firmware",
                                         "onyx", "rover",   "onyx2",    "minirover"};
    const std::string word = Lower(text);
    for (int i = 0; i < 8; ++i) {
        if (word == kNames[i]) {
            type = static_cast<std::int16_t>(i);
            return true;
        }
    }
    std::int32_t number = 0;
    if (ParseInt(text, number) && number >= 0 && number <= 7) {
        type = static_cast<std::int16_t>(number);
        return true;
    }
    return false;
}

// "0301.0309" or "0301"
bool ParseVersionPart(const std::string& text, std::int32_t& value)
{
    // Exactly four digits are needed. atoi drops leading zeros, so "0301" is stored as 301.
    if (text.size() != 4) {
        return false;
    }
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    value = std::atoi(text.c_str());
    return true;
}

// Named values of a key, one table per key.
template <typename T> struct Word {
    const char* word;
    T value;
};

// The text is lowercased and compared with each entry in table order, and the first match wins.
// With no match, value keeps whatever it held before.
template <typename T, std::size_t N>
bool ParseWord(const std::string& text, const Word<T> (&words)[N], T& value)
{
    const std::string word = Lower(text);
    for (const Word<T>& entry : words) {
        if (word == entry.word) {
            value = entry.value;
            return true;
        }
    }
    return false;
}

// The parts of the library that a scenario can leave out, with what fails for each: the
// communication stack makes the port search fail, the compiler's parts every translation.
const Word<std::int32_t> kComponents[] = {
    {"commstk32", Driver(64)}, {"port-driver", Driver(69)}, {"tessel", Tsl(65)}, {"mason", Tsl(66)},
    {"convey", Tsl(67)},       {"scribe", Tsl(68)},         {"opal", Tsl(69)},   {"blt", Tsl(70)},
    {"blt-file", Tsl(71)},     {"blt-table", Tsl(72)},
};

// These are the values of a port's "state" key.
const Word<PortState> kPortStates[] = {
    {"ok", PortState::Ok},
    {"in-use", PortState::InUse},
    {"conflict", PortState::Conflict},
    {"missing", PortState::Missing},
    {"serial-mouse", PortState::SerialMouse},
    {"usb-disabled", PortState::UsbDisabled},
    {"no-usb-host", PortState::NoUsbHost},
    {"driver-missing", PortState::UsbDriverMissing},
    {"install-failed", PortState::UsbInstallFailed},
    {"driver-fault", PortState::UsbDriverFault},
    {"turret-missing", PortState::TurretMissing},
};

// The text must be one of the two words in any letter case. isFault becomes true only for the
// fault word, so "BAD" against fault "bad" gives true.
bool ParseChoice(const std::string& text, const char* normal, const char* fault, bool& isFault)
{
    const std::string word = Lower(text);
    if (word != normal && word != fault) {
        return false;
    }
    isFault = word == fault;
    return true;
}

// The caller has already lowercased the key and trimmed the value. An unrecognised key returns
// false, which Parse turns into a line error.
bool ParseBrickKey(BrickSpec& brick, const std::string& key, const std::string& value)
{
    if (key == "type") {
        return ParseBrickType(value, brick.type);
    }
    if (key == "alive") {
        return ParseBool(value, brick.alive);
    }
    if (key == "firmware") {
        return ParseBool(value, brick.firmware);
    }
    if (key == "unlock") {
        const std::string word = Lower(value);
        if (word != "ok" && word != "fails") {
            return false;
        }
        brick.unlockFails = word == "fails";
        return true;
    }
    if (key == "battery") {
        // On a negative number the field is written before the check returns false, and Parse then
        // abandons the whole scenario.
        return ParseInt(value, brick.battery) && brick.battery >= 0;
    }
    if (key == "memory") {
        // memory may be at most 0x4000, which is 16384.
        return ParseInt(value, brick.memory) && brick.memory >= 0 && brick.memory <= 0x4000;
    }
    if (key == "version") {
        // Exactly one dot with four digits on each side is needed. "0301.0309" sets rom to 301 and
        // firmwareVersion to 309, while "0301" alone fails for lack of a dot.
        const std::size_t dot = value.find('.');
        return dot != std::string::npos && ParseVersionPart(value.substr(0, dot), brick.rom) &&
               ParseVersionPart(value.substr(dot + 1), brick.firmwareVersion);
    }
    if (key == "messages") {
        // Each "messages" line replaces any earlier list. An empty value yields an empty list.
        brick.messages.clear();
        std::stringstream list(value);
        std::string item;
        // Items are split on commas and trimmed, so "1, garbled, 3" gives 1, kGarbledMessage, 3. A
        // trailing comma adds nothing, but an empty item in the middle, as in "1,,2", fails the
        // parse.
        while (std::getline(list, item, ',')) {
            std::int32_t number = 0;
            if (Lower(Trim(item)) == "garbled") {
                brick.messages.push_back(kGarbledMessage);
            } else if (ParseInt(Trim(item), number) && number >= 0) {
                brick.messages.push_back(number);
            } else {
                return false;
            }
        }
        return true;
    }
    if (key == "becomes") {
        // Not into a Rover: its memory is organised differently.
        return ParseBrickType(value, brick.becomes) && brick.becomes != 5 && brick.becomes != 7;
    }
    if (key == "boot-rom") {
        return ParseChoice(value, "ok", "ignored", brick.bootRomIgnored);
    }
    if (key == "firmware-checksum") {
        return ParseChoice(value, "ok", "bad", brick.badFirmwareChecksum);
    }
    if (key == "get-map") {
        return ParseChoice(value, "ok", "fails", brick.mapFails);
    }
    return false;
}

// Long: one branch per key of a port section.
bool ParsePortKey(PortSpec& port, const std::string& key, const std::string& value)
{
    if (key == "kind") {
        // An explicit kind overrides the USB guess that Parse made from the port's name.
        const std::string word = Lower(value);
        if (word != "usb" && word != "serial") {
            return false;
        }
        port.usb = word == "usb";
        return true;
    }
    if (key == "state") {
        return ParseWord(value, kPortStates, port.state);
    }
    if (key == "create") {
        return ParseChoice(value, "ok", "fails", port.createFails);
    }
    if (key == "brick-type") {
        return ParseChoice(value, "readable", "unreadable", port.typeUnreadable);
    }
    if (key == "broken-block") {
        return ParseInt(value, port.brokenBlock) && port.brokenBlock >= 0;
    }
    if (key == "tower") {
        const std::string word = Lower(value);
        if (word == "yes") {
            port.tower = TowerState::Present;
        } else if (word == "no") {
            port.tower = TowerState::None;
        } else if (word == "dead") {
            port.tower = TowerState::Dead;
        } else {
            return false;
        }
        return true;
    }
    if (key == "long-range") {
        // "fails" turns on both longRange and longRangeFails. Any other text clears longRangeFails
        // and must parse as a bool.
        port.longRangeFails = Lower(value) == "fails";
        if (port.longRangeFails) {
            port.longRange = true;
            return true;
        }
        return ParseBool(value, port.longRange);
    }
    if (key == "unplug-after") {
        // The smallest accepted value is -1.
        return ParseInt(value, port.unplugAfter) && port.unplugAfter >= -1;
    }
    if (key == "loss") {
        return ParseInt(value, port.loss) && port.loss >= 0 && port.loss <= 100;
    }
    if (key == "statistics") {
        const std::string word = Lower(value);
        if (word != "ok" && word != "refused") {
            return false;
        }
        // "refused" stores false and "ok" stores true.
        port.statistics = word == "ok";
        return true;
    }
    if (key == "brick") {
        // "none" in any case stores an empty name, meaning no brick. Any other name keeps its case
        // and is checked later in Parse against the declared bricks with a case-sensitive match.
        port.brick = Lower(value) == "none" ? std::string() : value;
        return true;
    }
    return false;
}

} // namespace

// One brick named "onyx2" with BrickSpec's default fields sits in front of two ports, a long-range
// USB tower and the serial port COM1. Every other field keeps its default.
Scenario Scenario::BuiltIn()
{
    Scenario scenario;
    BrickSpec brick;
    brick.name = "onyx2";
    scenario.bricks.push_back(brick);

    PortSpec usb;
    usb.name = "KIVOTOWER1";
    usb.usb = true;
    usb.longRange = true;
    usb.brick = brick.name;
    scenario.ports.push_back(usb);

    PortSpec serial;
    serial.name = "COM1";
    serial.brick = brick.name;
    scenario.ports.push_back(serial);
    scenario.source = "built-in";
    return scenario;
}

// This is a linear, case-sensitive search. The returned pointer points into bricks and lasts only
// until that vector next grows.
const BrickSpec* Scenario::findBrick(const std::string& name) const
{
    for (const BrickSpec& brick : bricks) {
        if (brick.name == name) {
            return &brick;
        }
    }
    return nullptr;
}

// Long: one branch per section and key of the scenario file, each with its own error text.
bool Scenario::Parse(const std::string& text, Scenario& out, std::string& error)
{
    // Everything is built in a local Scenario, so out is left untouched whenever Parse returns
    // false.
    Scenario scenario;
    enum class Section { Global, Port, Brick } section = Section::Global;
    // This runs parallel to scenario.ports. It records which port sections gave a "brick" key, so
    // the final pass can tell "brick = none" apart from no key at all.
    std::vector<bool> portHasBrickKey;
    std::stringstream lines(text);
    std::string line;
    int number = 0;
    auto fail = [&](const char* what) {
        char message[160];
        std::snprintf(message, sizeof message, "line %d: %s", number, what);
        error = message;
        return false;
    };
    while (std::getline(lines, line)) {
        ++number;
        // A '#' anywhere starts a comment, so no value can contain '#'.
        const std::size_t hash = line.find('#');
        if (hash != std::string::npos) {
            line.erase(hash);
        }
        line = Trim(line);
        if (line.empty()) {
            continue;
        }
        if (line.front() == '[') {
            if (line.back() != ']') {
                return fail("section header without ']'");
            }
            // For "[port Tower A]", kind is "port" and name is "Tower A", because the name is
            // everything after the first space. A header with no space leaves the name empty and
            // is rejected.
            std::string header = Trim(line.substr(1, line.size() - 2));
            const std::size_t blank = header.find(' ');
            const std::string kind = Lower(header.substr(0, blank));
            const std::string name =
                blank == std::string::npos ? std::string() : Trim(header.substr(blank + 1));
            if (name.empty()) {
                return fail("section needs a name, as in [port COM1] or [brick b1]");
            }
            if (kind == "port") {
                for (const PortSpec& port : scenario.ports) {
                    if (port.name == name) {
                        return fail("port named twice");
                    }
                }
                PortSpec port;
                port.name = name;
                // Names are case-sensitive here. "com1" has neither a "COM" prefix nor
                // "KIVOTOWER", so it is refused.
                port.usb = name.find("KIVOTOWER") != std::string::npos;
                if (!port.usb && name.rfind("COM", 0) != 0) {
                    return fail("a port name is COMn or contains KIVOTOWER");
                }
                scenario.ports.push_back(port);
                portHasBrickKey.push_back(false);
                section = Section::Port;
            } else if (kind == "brick") {
                if (scenario.findBrick(name) != nullptr) {
                    return fail("brick named twice");
                }
                BrickSpec brick;
                brick.name = name;
                scenario.bricks.push_back(brick);
                section = Section::Brick;
            } else {
                return fail("unknown section kind (port or brick)");
            }
            continue;
        }
        // The split is at the first '=', so a value may itself contain '='.
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) {
            return fail("expected key = value");
        }
        const std::string key = Lower(Trim(line.substr(0, equals)));
        const std::string value = Trim(line.substr(equals + 1));
        bool ok = false;
        switch (section) {
        // Keys that come before any section header land here. An unknown global key leaves ok
        // false and fails the parse.
        case Section::Global:
            if (key == "link-time") {
                ok = ParseInt(value, scenario.linkMillisPerCommand) &&
                     scenario.linkMillisPerCommand >= 0 && scenario.linkMillisPerCommand <= 1000;
            } else if (key == "seed") {
                std::int32_t seed = 0;
                ok = ParseInt(value, seed);
                scenario.seed = static_cast<std::uint32_t>(seed);
            } else if (key == "missing") {
                ok = ParseWord(value, kComponents, scenario.missingComponent);
            } else if (key == "csv-listing") {
                ok = ParseChoice(value, "ok", "empty", scenario.emptyListings);
            }
            break;
        case Section::Port:
            ok = ParsePortKey(scenario.ports.back(), key, value);
            if (key == "brick") {
                portHasBrickKey.back() = true;
            }
            break;
        case Section::Brick:
            ok = ParseBrickKey(scenario.bricks.back(), key, value);
            break;
        }
        if (!ok) {
            return fail("unknown key or bad value");
        }
    }
    // Runs only after every section has been read, so a port may name a brick declared further
    // down the file.
    for (std::size_t i = 0; i < scenario.ports.size(); ++i) {
        PortSpec& port = scenario.ports[i];
        // A port without a "brick" key gets the first declared brick. It stays brickless only if
        // the file declares no bricks.
        if (!portHasBrickKey[i] && !scenario.bricks.empty()) {
            port.brick = scenario.bricks.front().name;
        }
        if (!port.brick.empty() && scenario.findBrick(port.brick) == nullptr) {
            // This error belongs to no single line, so the message has no "line N" prefix.
            number = 0;
            error = "port " + port.name + " names an unknown brick " + port.brick;
            return false;
        }
    }
    out = scenario;
    return true;
}

Scenario Scenario::Load()
{
    // An unset or empty variable selects BuiltIn with no problem recorded.
    const char* path = std::getenv("TESSEL_SIM");
    if (path == nullptr || *path == '\0') {
        return BuiltIn();
    }
    // The file is read whole in binary mode, so any carriage returns stay in the text.
    std::ifstream file(path, std::ios::binary);
    std::string text;
    if (file) {
        std::stringstream content;
        content << file.rdbuf();
        text = content.str();
    }
    Scenario scenario;
    std::string error;
    // Both a file that cannot be opened and a text that Parse rejects fall through to the built-in
    // scenario.
    if (!file) {
        error = "cannot read the file";
    } else if (Scenario::Parse(text, scenario, error)) {
        scenario.source = path;
        return scenario;
    }
    scenario = BuiltIn();
    scenario.problem = std::string(path) + ": " + error;
    return scenario;
}

} // namespace sim
