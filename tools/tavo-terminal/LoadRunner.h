#pragma once
// K terminals at once, M requests in all: each terminal is a thread with its own connection per
// request, taking the next request number until M are sent, so the slowest terminal does not
// hold the others back.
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
    // The request bytes for request number i (cycled over the images by the caller).
    std::function<std::vector<std::uint8_t>(int)> makeRequest;
};

struct LoadResult {
    LoadStats stats;
    std::vector<std::string> firstErrors; // a few, to show why requests failed
};

LoadResult runLoad(const LoadOptions& options);

} // namespace tavo::terminal
