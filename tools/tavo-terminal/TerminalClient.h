#pragma once
// One request on the terminal port: connect (from the terminal's address), write the request,
// read ReplyLength and the body, done. Blocking, so that each load-mode thread owns one.
#include "Endpoint.h"
#include "core/Result.h"

#include <cstdint>
#include <vector>

namespace tavo::terminal {

class TerminalClient {
public:
    explicit TerminalClient(Endpoint endpoint) : m_endpoint(std::move(endpoint)) {}

    // The reply body. IoError: no connection, timeout or a connection closed mid-reply;
    // CorruptData: a reply length out of bounds, or no reply at all.
    fp::Result<std::vector<std::uint8_t>> exchange(const std::vector<std::uint8_t>& request) const;

private:
    Endpoint m_endpoint;
};

} // namespace tavo::terminal
