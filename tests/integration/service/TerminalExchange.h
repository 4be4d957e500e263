#pragma once
// Connections as simulated terminals make them, and one identification as the registered terminal at
// 127.0.0.2 sends it.
#include <QtGlobal>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavo::test {

// A TCP connection from the loopback address `from` to 127.0.0.1:port, or -1. The local port is chosen at
// connect time, so many short connections from one address do not run out of ports while their closed
// predecessors wait out TIME_WAIT.
int connectFrom(const char* from, quint16 port);

struct IdentifyAnswer {
    int userId = -1;     // user number of the identity record (0: nobody); -1 when no whole record came back
    std::string failure; // why not, when userId is -1
};

// Sends one request from 127.0.0.2, reads `wanted` bytes of reply and waits for the server to hang up;
// nothing (and why) when the reply does not come.
std::optional<std::vector<std::uint8_t>> exchangeOnce(quint16 port, const std::vector<std::uint8_t>& request,
                                                      std::size_t wanted, std::string& failure);

IdentifyAnswer identifyOnce(quint16 port, const std::vector<std::uint8_t>& request);

} // namespace tavo::test
