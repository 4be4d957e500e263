#pragma once
// Request bytes as a terminal writes them, for the simulator and the tests. Length is written as
// the number of bytes after the Length field itself.
#include "TerminalMessages.h"

#include <cstdint>
#include <span>
#include <vector>

namespace tavo::protocol {

std::vector<std::uint8_t> encodeTerminalRequest(const TerminalRequest& request);

std::vector<std::uint8_t> encodeVerifyRequest(std::uint8_t terminalNo, std::uint32_t userId,
                                              std::span<const std::uint8_t> image);
std::vector<std::uint8_t> encodeRegisterRequest(std::uint8_t terminalNo, std::uint32_t userId,
                                                std::uint8_t sampleNo, std::span<const std::uint8_t> image);
std::vector<std::uint8_t> encodeNextUserIdRequest(std::uint8_t terminalNo);
std::vector<std::uint8_t> encodeCheckUserIdRequest(std::uint8_t terminalNo, std::uint32_t userId);
std::vector<std::uint8_t> encodeDnsRequest(std::uint8_t terminalNo);
std::vector<std::uint8_t> encodeCardRequest(std::uint8_t terminalNo, std::uint32_t cardNo);

} // namespace tavo::protocol
