#pragma once
// Engine caller keys. Every connection gets a key of its own, so that its captures, templates and
// scores never mix with another connection's; a terminal's enrollment, which spans several
// connections, is kept under a key derived from the terminal's address.
#include <QString>

#include <cstdint>

namespace tavo {

// A fresh key for one connection (never the engine's own key 0, never an address key).
std::int64_t connectionCallerKey();
// The key of the terminal at this IPv4 address; 0 when the text is no IPv4 address.
std::int64_t terminalCallerKey(const QString& ip);

} // namespace tavo
