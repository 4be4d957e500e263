#pragma once
// The description of one synthetic finger: everything its master print is grown from.
// An identity number always gives the same finger, on every machine.
#include <cstdint>
#include <string_view>
#include <vector>

namespace fp::synth {

enum class FingerClass : std::uint8_t { Arch, TentedArch, LeftLoop, RightLoop, Whorl };

std::string_view fingerClassName(FingerClass c);

// A core or delta in master-print pixels (origin top-left, y down).
struct Singularity {
    double x = 0;
    double y = 0;
};

// The fingertip's outline: an upper half-ellipse over a squarer lower part, centred at (centreX, centreY).
struct FingerShape {
    double centreX = 0;
    double centreY = 0;
    double halfWidth = 150;
    double top = 210;    // from the centre up to the tip
    double bottom = 260; // from the centre down to where the print fades
};

// A crease or scar: a thin line where the skin carries no ridges, in master-print pixels.
struct Crease {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    double width = 2;
};

struct Finger {
    std::uint32_t identity = 0;
    FingerClass fingerClass = FingerClass::Whorl;
    int masterWidth = 448;  // master print canvas, 500 dpi
    int masterHeight = 608;
    FingerShape shape;
    std::vector<Singularity> cores;
    std::vector<Singularity> deltas;
    double baseAngle = 0;      // ridge direction far from the singularities (radians, counter-clockwise)
    double archHeight = 0;     // arches only: how strongly the ridges bow
    double coreRoundness = 0;  // 0..1: how round the innermost loops are (0 = the plain zero-pole cusp)
    double meanPeriod = 9.0;   // ridge period in pixels at 500 dpi
    double periodVariation = 0.08; // relative swing of the period across the finger
    std::vector<Crease> creases;
    double skinDryness = 0;    // 0..1: some fingers print dry and broken in every impression
    int seedCount = 0;         // ridge growth seeds; more seeds give more minutiae
    std::uint64_t seed = 0;    // for everything random inside the master print
};

// The finger of an identity; its class follows the natural frequencies of the five classes.
Finger makeFinger(std::uint32_t identity);
// The finger of an identity forced into a class (for tests and demos).
Finger makeFinger(std::uint32_t identity, FingerClass fingerClass);

} // namespace fp::synth
