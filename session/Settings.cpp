/*
 * Reads the settings file through platform profile calls. Firmware paths, ports and three OPTIONS
 * flags are collected into a DialogSettings. DEBUG TRACE is parsed into a 16-bit option value,
 * which ApplyTraceOptions hands to the brick session after starting a trace file. Flags and trace
 * values are read into kBooleanSize buffers and interpreted by IsTrueOption and ParseTraceOptions.
 */
#include "session/Settings.h"

#include <cctype>
#include <cstdio>

#include "platform/Profile.h"
#include "session/BrickSession.h"

namespace session {

namespace {

// The "FALSE" default makes a missing key read as false.
bool ReadBoolean(const char* section, const char* key, const char* settingsPath)
{
    char value[kBooleanSize] = {};
    platform::ReadProfileString(section, key, "FALSE", value, sizeof value, settingsPath);
    return IsTrueOption(value);
}

} // namespace

bool IsTrueOption(const char* value)
{
    if (value == nullptr) {
        return false;
    }
    // The whole value must match "true" ignoring case: "TRUE" and "True" pass, while "tru",
    // "truex", "" and any padded value fail.
    const char* expected = "true";
    for (; *value != '\0' && *expected != '\0'; ++value, ++expected) {
        if (std::tolower(static_cast<unsigned char>(*value)) != *expected) {
            return false;
        }
    }
    return *value == '\0' && *expected == '\0';
}

DialogSettings ReadDialogSettings(const char* settingsPath)
{
    DialogSettings settings;
    platform::ReadProfilePath("FIRMWARE", "SOURCE", settings.firmwareFile,
                              sizeof settings.firmwareFile, settingsPath);
    platform::ReadProfilePath("PATHS", "FIRMWARE", settings.firmwareDir,
                              sizeof settings.firmwareDir, settingsPath);
    platform::ReadProfileString("PORTS", "Serial", "", settings.serialPort,
                                sizeof settings.serialPort, settingsPath);
    platform::ReadProfileString("PORTS", "USB", "", settings.usbPort, sizeof settings.usbPort,
                                settingsPath);
    settings.autoRun = ReadBoolean("OPTIONS", "AUTORUN", settingsPath);
    settings.autoClear = ReadBoolean("OPTIONS", "AUTOCLEAR", settingsPath);
    settings.autoDownload = ReadBoolean("OPTIONS", "AUTODOWNLOAD", settingsPath);
    // A path setting too long for its buffer is left unset rather than cut to another path.
    platform::ReadProfilePath("DEBUG", "LOGFILE", settings.logFile, sizeof settings.logFile,
                              settingsPath);
    return settings;
}

// Example: "70000" gives 70000 mod 65536 = 4464, and "-1" gives 0xFFFF, read as -1. Parsing stops
// at the first non-digit, so "abc" gives 0.
std::int16_t ParseTraceOptions(const char* value)
{
    if (value == nullptr) {
        return 0;
    }
    while (std::isspace(static_cast<unsigned char>(*value))) {
        ++value;
    }
    bool negative = false;
    if (*value == '+' || *value == '-') {
        negative = *value == '-';
        ++value;
    }
    // Arithmetic modulo 2^16 keeps exactly the low 16 bits of any number, however long,
    // where a wider integer would overflow.
    std::uint16_t low = 0;
    for (; *value >= '0' && *value <= '9'; ++value) {
        low = static_cast<std::uint16_t>(low * 10u + static_cast<unsigned>(*value - '0'));
    }
    if (negative) {
        low = static_cast<std::uint16_t>(0u - low);
    }
    return static_cast<std::int16_t>(low);
}

std::int16_t ReadTraceOptions(const char* settingsPath)
{
    char value[kBooleanSize] = {};
    platform::ReadProfileString("DEBUG", "TRACE", "0", value, sizeof value, settingsPath);
    return ParseTraceOptions(value);
}

void ApplyTraceOptions(BrickSession& session, std::int16_t options, const char* traceFile)
{
    // Zero means tracing is off: no trace file is written and the session property is left as it
    // was.
    if (options == 0) {
        return;
    }
    // The file is truncated and given a header line with the options before the property is set.
    // If it cannot be opened, the property is still set.
    if (std::FILE* file = std::fopen(traceFile, "w")) {
        std::fprintf(file, "Trace file \"%s\", options: %d\n\n", kTraceFileName, options);
        std::fclose(file);
    }
    session.Set(0, tessel::PropTrace, options);
}

} // namespace session
