#include "synth/Finger.h"

#include "synth/Random.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace fp::synth {

namespace {

constexpr std::uint64_t kFingerStream = 0x46494E47; // separates finger draws from impression draws

// Shares of the five classes among real fingers (arch, tented arch, left loop, right loop, whorl).
FingerClass drawClass(Random& random)
{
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

void placeSingularities(Finger& finger, Random& random)
{
    const double cx = finger.shape.centreX + random.clippedNormal(0, 12, 30);
    const double cy = finger.shape.centreY + random.clippedNormal(-20, 15, 40);
    switch (finger.fingerClass) {
    case FingerClass::Arch:
        finger.archHeight = random.uniform(0.5, 1.1);
        break;
    case FingerClass::TentedArch: {
        finger.cores.push_back({cx, cy});
        finger.deltas.push_back({cx + random.clippedNormal(0, 6, 12), cy + random.uniform(70, 110)});
        break;
    }
    case FingerClass::LeftLoop:
    case FingerClass::RightLoop: {
        // A left loop opens to the left: its delta sits on the right, and the other way round.
        // Core and delta lie anywhere from 5 to 20 ridges apart, as on real fingers; a narrower
        // spread made loops of one class so alike that their impostor pairs scored high.
        const double side = finger.fingerClass == FingerClass::LeftLoop ? 1.0 : -1.0;
        finger.cores.push_back({cx - side * random.uniform(0, 25), cy});
        finger.coreRoundness = random.uniform(0.5, 0.85);
        finger.deltas.push_back({cx + side * random.uniform(40, 160), cy + random.uniform(70, 190)});
        break;
    }
    case FingerClass::Whorl: {
        const double gap = random.uniform(20, 55);
        const double lean = random.clippedNormal(0, 10, 20);
        finger.coreRoundness = random.uniform(0.0, 0.4);
        finger.cores.push_back({cx - lean, cy - gap / 2});
        finger.cores.push_back({cx + lean, cy + gap / 2});
        const double dy = cy + random.uniform(100, 150);
        finger.deltas.push_back({cx - random.uniform(90, 140), dy + random.clippedNormal(0, 12, 25)});
        finger.deltas.push_back({cx + random.uniform(90, 140), dy + random.clippedNormal(0, 12, 25)});
        break;
    }
    }
}

void drawCreases(Finger& finger, Random& random)
{
    // Most fingers show a few flexion creases, running across the finger more than along it.
    const int count = std::max(0, random.uniformInt(-2, 4));
    for (int i = 0; i < count; ++i) {
        const double cx = finger.shape.centreX + random.uniform(-0.7, 0.7) * finger.shape.halfWidth;
        const double cy = finger.shape.centreY + random.uniform(-0.5, 0.9) * finger.shape.bottom;
        const double angle = random.clippedNormal(0, 0.5, 1.2);
        const double half = random.uniform(20, 100);
        finger.creases.push_back({cx - half * std::cos(angle), cy + half * std::sin(angle), cx + half * std::cos(angle),
                                cy - half * std::sin(angle), random.uniform(1.5, 4.5)});
    }
}

Finger draw(std::uint32_t identity, Random& random, FingerClass fingerClass)
{
    Finger finger;
    finger.identity = identity;
    finger.fingerClass = fingerClass;
    finger.shape.centreX = finger.masterWidth / 2.0;
    finger.shape.centreY = finger.masterHeight / 2.0;
    finger.shape.halfWidth = random.uniform(125, 165);
    finger.shape.top = random.uniform(185, 240);
    finger.shape.bottom = random.uniform(230, 290);
    placeSingularities(finger, random);
    finger.baseAngle = random.clippedNormal(0, 0.08, 0.2);
    finger.meanPeriod = random.clippedNormal(9.2, 0.7, 1.5);
    finger.periodVariation = random.uniform(0.04, 0.10);
    finger.seedCount = random.uniformInt(60, 140);
    finger.seed = random.next();
    drawCreases(finger, random);
    finger.skinDryness = std::max(0.0, random.uniform(-0.3, 0.6));
    return finger;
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

Finger makeFinger(std::uint32_t identity)
{
    Random random(streamSeed(identity, kFingerStream));
    const FingerClass c = drawClass(random);
    return draw(identity, random, c);
}

Finger makeFinger(std::uint32_t identity, FingerClass fingerClass)
{
    Random random(streamSeed(identity, kFingerStream));
    drawClass(random); // keep the rest of the stream as makeFinger draws it
    return draw(identity, random, fingerClass);
}

} // namespace fp::synth
