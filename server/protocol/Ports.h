#pragma once
// The fixed port numbers of the system's network services.
#include <cstdint>

namespace tavo::protocol {

inline constexpr std::uint16_t kTerminalPort = 4368;      // terminals: one binary request per connection
inline constexpr std::uint16_t kStationPort = 4369;       // scanner stations: text lines
inline constexpr std::uint16_t kTerminalInfoPort = 4370;  // served by a terminal: its serial, firmware, model
inline constexpr std::uint16_t kDiscoveryPort = 4371;     // "REQ" heartbeats and their "OK"

} // namespace tavo::protocol
