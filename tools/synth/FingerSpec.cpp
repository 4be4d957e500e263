/*
 * Derives a finger description from an identity alone. A Random seeded from the identity and a
 * fixed stream constant draws the class, outline, singularities, ridge period, growth seeds,
 * creases and dryness in one fixed order. Because every value comes from that single stream,
 * adding, removing or reordering any draw changes every later value of every finger. The
 * forced-class overload still consumes the class draw, so only the class differs from the natural
 * finger.
 */
#include "synth/FingerSpec.h"

#include "synth/Random.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace fp::synth {

namespace {

// Changing this constant changes every finger of every identity.
constexpr std::uint64_t kFingerStream = 0x46494E47; // separates finger draws from impression draws

// Shares of the five classes among real fingers (arch, tented arch, left loop, right loop, whorl).
FingerClass drawClass(Random& random)
{
    // The thresholds are cumulative: a draw of 0.05 falls between 0.037 and 0.066 and gives a
    // tented arch. The shares are 3.7%, 2.9%, 33.8%, 31.7% and 27.9%.
    const double u = random.uniform();
    if (u < 0.037)
        return FingerClass::Arch;
    if (u < 0.066)
        return FingerClass::TentedArch;
    if (u < 0.404)
        return FingerClass::LeftLoop;
    if (u < 0.721)
        return FingerClass::RightLoop;
    return FingerClass::Whorl;
}

void placeSingularities(FingerSpec& spec, Random& random)
{
    const double cx = spec.shape.centreX + random.clippedNormal(0, 12, 30);
    const double cy = spec.shape.centreY + random.clippedNormal(-20, 15, 40);
    switch (spec.fingerClass) {
    // Arches get no cores or deltas at all, only a bow strength.
    case FingerClass::Arch:
        spec.archHeight = random.uniform(0.5, 1.1);
        break;
    case FingerClass::TentedArch: {
        spec.cores.push_back({cx, cy});
        // The delta sits almost straight below the core, 70–110 px lower, since y grows downwards.
        spec.deltas.push_back({cx + random.clippedNormal(0, 6, 12), cy + random.uniform(70, 110)});
        break;
    }
    case FingerClass::LeftLoop:
    case FingerClass::RightLoop: {
        // A left loop opens to the left: its delta sits on the right, and the other way round.
        const double side = spec.fingerClass == FingerClass::LeftLoop ? 1.0 : -1.0;
        spec.cores.push_back({cx - side * random.uniform(0, 25), cy});
        spec.coreRoundness = random.uniform(0.5, 0.85);
        spec.deltas.push_back({cx + side * random.uniform(60, 120), cy + random.uniform(90, 150)});
        break;
    }
    // Two cores stacked gap apart lean in opposite directions in x. Two deltas sit 90–140 px to
    // either side at a shared depth, each with its own jitter.
    case FingerClass::Whorl: {
        const double gap = random.uniform(20, 55);
        const double lean = random.clippedNormal(0, 10, 20);
        spec.coreRoundness = random.uniform(0.0, 0.4);
        spec.cores.push_back({cx - lean, cy - gap / 2});
        spec.cores.push_back({cx + lean, cy + gap / 2});
        const double dy = cy + random.uniform(100, 150);
        spec.deltas.push_back({cx - random.uniform(90, 140), dy + random.clippedNormal(0, 12, 25)});
        spec.deltas.push_back({cx + random.uniform(90, 140), dy + random.clippedNormal(0, 12, 25)});
        break;
    }
    }
}

void drawCreases(FingerSpec& spec, Random& random)
{
    // Most fingers show a few flexion creases, running across the finger more than along it.
    const int count = std::max(0, random.uniformInt(-2, 4));
    for (int i = 0; i < count; ++i) {
        const double cx = spec.shape.centreX + random.uniform(-0.7, 0.7) * spec.shape.halfWidth;
        const double cy = spec.shape.centreY + random.uniform(-0.5, 0.9) * spec.shape.bottom;
        const double angle = random.clippedNormal(0, 0.5, 1.2);
        const double half = random.uniform(20, 100);
        // Endpoints lie ±half along the direction (cos, −sin), so a crease is 40–200 px long; an
        // angle near 0 runs it across the finger.
        spec.creases.push_back({cx - half * std::cos(angle), cy + half * std::sin(angle), cx + half * std::cos(angle),
                                cy - half * std::sin(angle), random.uniform(1.5, 4.5)});
    }
}

FingerSpec draw(std::uint32_t identity, Random& random, FingerClass fingerClass)
{
    FingerSpec spec;
    spec.identity = identity;
    spec.fingerClass = fingerClass;
    spec.shape.centreX = spec.masterWidth / 2.0;
    spec.shape.centreY = spec.masterHeight / 2.0;
    spec.shape.halfWidth = random.uniform(125, 165);
    spec.shape.top = random.uniform(185, 240);
    spec.shape.bottom = random.uniform(230, 290);
    placeSingularities(spec, random);
    spec.baseAngle = random.clippedNormal(0, 0.08, 0.2);
    spec.meanPeriod = random.clippedNormal(9.2, 0.7, 1.5);
    spec.periodVariation = random.uniform(0.04, 0.10);
    spec.seedCount = random.uniformInt(60, 140);
    // The growth seed is taken before the crease draws, so the number of creases does not change
    // it.
    spec.seed = random.next();
    drawCreases(spec, random);
    // Draws below zero become 0, so a third of the range (−0.3 to 0 out of 0.9) gives fully moist
    // skin.
    spec.skinDryness = std::max(0.0, random.uniform(-0.3, 0.6));
    return spec;
}

} // namespace

std::string_view fingerClassName(FingerClass c)
{
    switch (c) {
    case FingerClass::Arch: return "arch";
    case FingerClass::TentedArch: return "tented arch";
    case FingerClass::LeftLoop: return "left loop";
    case FingerClass::RightLoop: return "right loop";
    case FingerClass::Whorl: return "whorl";
    }
    return "unknown";
}

FingerSpec makeFinger(std::uint32_t identity)
{
    Random random(streamSeed(identity, kFingerStream));
    const FingerClass c = drawClass(random);
    return draw(identity, random, c);
}

FingerSpec makeFinger(std::uint32_t identity, FingerClass fingerClass)
{
    Random random(streamSeed(identity, kFingerStream));
    // The class draw is discarded only to advance the stream.
    drawClass(random); // keep the rest of the stream as makeFinger draws it
    return draw(identity, random, fingerClass);
}

} // namespace fp::synth
