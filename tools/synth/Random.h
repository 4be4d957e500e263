#pragma once
// A small random generator whose sequence is fixed by its seed on every platform.
// The standard library's distributions are implementation-defined, so an identity would give a
// different finger with another compiler; the generator and its distributions are ours instead.
#include <cmath>
#include <cstdint>
#include <numbers>

namespace fp::synth {

// Mixes a 64-bit value into a well-spread one (SplitMix64 finaliser).
constexpr std::uint64_t mix64(std::uint64_t z)
{
    z += 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// A seed for a named stream of one finger, e.g. (identity, impression, purpose).
constexpr std::uint64_t streamSeed(std::uint64_t a, std::uint64_t b = 0, std::uint64_t c = 0)
{
    return mix64(mix64(mix64(a) ^ (b * 0xD1B54A32D192ED03ULL)) ^ (c * 0x8CB92BA72F3D8DD7ULL));
}

class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}

    std::uint64_t next()
    {
        m_state += 0x9E3779B97F4A7C15ULL;
        return mix64(m_state);
    }
    // Uniform in [0, 1).
    double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    double uniform(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    // Uniform integer in [lo, hi].
    int uniformInt(int lo, int hi)
    {
        const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo + 1);
        return lo + static_cast<int>(next() % span);
    }
    bool chance(double p) { return uniform() < p; }
    // Standard normal (Box-Muller; one value per call keeps the stream simple to reason about).
    double normal()
    {
        const double u1 = 1.0 - uniform(); // (0, 1]
        const double u2 = uniform();
        return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
    }
    double normal(double mean, double sigma) { return mean + sigma * normal(); }
    // A normal value kept within mean +- limit, so that rare draws never give absurd fingers.
    double clippedNormal(double mean, double sigma, double limit)
    {
        const double v = normal(mean, sigma);
        return v < mean - limit ? mean - limit : (v > mean + limit ? mean + limit : v);
    }

private:
    std::uint64_t m_state;
};

} // namespace fp::synth
