#pragma once
// Shared by the matching benchmarks and harnesses: the FVC ISO template sets and synthetic
// minutiae sets made from them.
#include "core/Features.h"

#include <random>
#include <string>
#include <vector>

namespace fp::benchdata {

struct Impression {
    int set = 0;
    int finger = 0;
    int impression = 0;
    Features features;
};

// All <finger>_<impression>.iso of the four FVC2002 B sets under root (empty when absent).
std::vector<Impression> loadIsoSets(const std::string& root);

// A plausible other finger's minutiae made from a real set: mirrored, moved, turned, jittered, with
// some minutiae lost and some spurious ones added. Mirroring makes it an impostor of its source.
Features jittered(const Features& source, std::mt19937& rng);

// jittered() with minutiae added among the existing ones (each between two of them, any direction)
// until it holds `count`: a template as dense as our own extractor's output on the same prints
// (about 34-44 minutiae on average per FVC set where the third-party templates hold about 30).
Features jitteredWithCount(const Features& source, std::size_t count, std::mt19937& rng);

} // namespace fp::benchdata
