#pragma once
// One exchange on the station port, as the scanner client does it: connect, write the command's
// lines, read the reply lines that command gets. Commands without a reply are written and the
// connection closed, as there is nothing to wait for.
#include "Endpoint.h"
#include "core/Result.h"

#include <string>
#include <vector>

namespace tavo::terminal {

class StationClient {
public:
    explicit StationClient(Endpoint endpoint) : m_endpoint(std::move(endpoint)) {}

    fp::Result<std::vector<std::string>> exchange(int command, const std::string& requestBytes) const;

private:
    Endpoint m_endpoint;
};

} // namespace tavo::terminal
