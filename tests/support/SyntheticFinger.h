#pragma once
// Finger images of known identity for tests that need prints without the real sets, and the template
// the engine makes of one.
#include <cstdint>
#include <string>
#include <vector>

#include "api/FpEngineX.h"

namespace tavo::test {

// Impression 1.. of the synthetic finger `identity`, never partial, as the bytes of a PGM file.
std::vector<std::uint8_t> syntheticFingerPgm(std::uint32_t identity, int impression);

// The engine's template text of an image file's bytes; empty (and the test failed) when it makes none.
std::string templateOfImage(fp::FpEngineX& engine, const std::vector<std::uint8_t>& image);

} // namespace tavo::test
