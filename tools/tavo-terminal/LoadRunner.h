#pragma once
// K terminals at once, M requests in all: each terminal is a thread that sends its share in turn
// (terminal k sends requests k, k + K, ...), one connection per request as a real terminal does.
#include "Endpoint.h"
#include "LoadStats.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tavo::terminal {

struct LoadOptions {
    Endpoint endpoint;
    int terminals = 4;
    int requests = 100;
    // Each terminal from its own address, counting up from endpoint.from (IPv4), as separate
    // registered terminals would be; otherwise all share endpoint.from.
    bool spreadFrom = false;
    // The request bytes for request number i (cycled over the images by the caller).
    std::function<std::vector<std::uint8_t>(int)> makeRequest;
};

struct LoadResult {
    LoadStats stats;
    std::vector<std::string> firstErrors; // a few, to show why requests failed
};

LoadResult runLoad(const LoadOptions& options);

} // namespace tavo::terminal
