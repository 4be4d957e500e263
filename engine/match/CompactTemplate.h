#pragma once
// How the 1:N gallery holds a template: minutiae (500 dpi, image axes) and the keys
// of its minutia pairs for the first-stage index. A full comparison prepares it on demand.
#include "core/Features.h"

#include <cstdint>
#include <span>
#include <vector>

namespace fp {

// A compact minutia's direction counts 1/65536 turns but holds only whole multiples of this many of
// them (1/1024 turns: the byte form's 1/256 turns among them), so that the gallery's packed form keeps
// every direction in 10 bits as it is.
inline constexpr unsigned kDirectionStep = 64;

struct CompactMinutia {
    std::int16_t x = 0;     // 500 dpi pixels
    std::int16_t y = 0;
    std::uint16_t angle = 0; // 1/65536 turn, a whole number of kDirectionSteps
    std::uint8_t quality = 0; // as the template reports it (0 = not reported)
    MinutiaType type = MinutiaType::Other;
};

std::vector<CompactMinutia> compactMinutiae(const Features& features);
Features expandMinutiae(std::span<const CompactMinutia> minutiae);

// The same minutiae at the template's own resolution, whole pixels: what a template of the byte form
// holds, kept without loss, so that the template it came from can be given back (`expandMinutiae` with
// its dpi). `atGalleryResolution` turns them into what compactMinutiae() makes of such a template.
std::vector<CompactMinutia> compactMinutiaeAsTaken(const Features& features);
std::vector<CompactMinutia> compactMinutiaeAsTaken(const std::vector<Minutia>& minutiae);
Features expandMinutiae(std::span<const CompactMinutia> minutiae, int dpi);
void atGalleryResolution(std::span<const CompactMinutia> minutiae, int dpi, std::vector<CompactMinutia>& out);
void toGalleryResolution(std::span<CompactMinutia> minutiae, int dpi);

// Keys of rotation- and translation-invariant minutia pairs (each minutia with its nearest
// neighbours): quantised distance and the two directions relative to the joining line.
inline constexpr int kDistanceBins = 20;
inline constexpr int kAngleBins = 18;
inline constexpr int kPairKeyCount = kDistanceBins * kAngleBins * kAngleBins;

// A pair's key with the direction of its joining line (1/256 turn): two pairs that match suggest
// the rotation between the prints, and true mates agree on it.
struct PairKey {
    std::uint16_t key;
    std::uint8_t line;
};

// One key per pair, for storing.
std::vector<PairKey> storedPairKeys(std::span<const CompactMinutia> minutiae);
// Several keys per pair (both orientations, and the neighbouring bins a small change could move a
// value into), for looking up.
std::vector<PairKey> probePairKeys(std::span<const CompactMinutia> minutiae);
inline constexpr int kProbeKeysPerPair = 16;

} // namespace fp
