// The packed codes the client knows by name: the library's results it compares by whole
// value, and the failures the client builds itself. Every other code is read through its
// fields (ErrorValue) and shown through the catalogue; the library's own codes that both
// sides rely on are in tessel/TesselApi.h.
//
// Each comment gives the catalogue number (the low 10 bits) and the catalogue's text.
#pragma once

#include <cstdint>

namespace errors {

// The driver (severity 3, facility 5, module 1).
inline constexpr std::uint32_t kInvalidHandle = 0xE0050401u;     // 1: "invalid hBrick"
inline constexpr std::uint32_t kBrickNotAlive = 0xE0050402u;     // 2: "PBrick not alive"
inline constexpr std::uint32_t kBrickTypeMismatch = 0xE0050403u; // 3: "PBrick type mismatch"
inline constexpr std::uint32_t kBrickIdMismatch = 0xE0050404u;   // 4: "PBrick ID mismatch"
inline constexpr std::uint32_t kDriverBusy = 0xE005040Au;        // 10: driver busy
inline constexpr std::uint32_t kTowerNotAlive = 0xE005040Bu;     // 11: "tower not alive"
inline constexpr std::uint32_t kStatusUnknown = 0xE0050420u;     // 32: result unknown, no driver
inline constexpr std::uint32_t kNoTower = 0xE0050421u;           // 33: no tower
inline constexpr std::uint32_t kNoFirmware = 0xE0050422u;        // 34: bad brick (no firmware)
inline constexpr std::uint32_t kUnlockFailed = 0xE0050423u;      // 35: unlock failed
inline constexpr std::uint32_t kBadBattery = 0xE0050424u;        // 36: bad brick battery
inline constexpr std::uint32_t kDownloading = 0xE0050425u;       // 37: downloading
inline constexpr std::uint32_t kNoMorePorts = 0xE0050444u;       // 68: "no more ports found"
inline constexpr std::uint32_t kArgumentError = 0xE0050464u;     // 100: "illegal NULL parameter"

// The communication stack (facility 256, module 0 and 1).
inline constexpr std::uint32_t kStackNoMoreItems = 0xE1000104u;   // no more items or devices
inline constexpr std::uint32_t kRetryCountExceeded = 0xE1000204u; // retry count exceeded

// Built by the client's script runner (severity 3, facility 5, module 3).
inline constexpr std::uint32_t kNullRoot = 0xE0050C81u;         // 129: "illegal NULL root"
inline constexpr std::uint32_t kInsertFailed = 0xE0050C82u;     // 130: "Insert DirEnt failed"
inline constexpr std::uint32_t kCreateFailed = 0xE0050C83u;     // 131: "ReaderWriter Create failed"
inline constexpr std::uint32_t kNullSourcePath = 0xE0050C84u;   // 132: "illegal NULL source path"
inline constexpr std::uint32_t kNullResultPath = 0xE0050C85u;   // 133: "illegal NULL result path"
inline constexpr std::uint32_t kNullFirmwarePath = 0xE0050C86u; // 134
inline constexpr std::uint32_t kNullTempPath = 0xE0050C87u;     // 135: no object file
inline constexpr std::uint32_t kWriteFailed = 0xE0050C88u;      // 136: a working file cut short

} // namespace errors
