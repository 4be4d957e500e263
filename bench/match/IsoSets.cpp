/*
 * Loads the FVC2002 B sets as ISO 19794-2 templates and makes synthetic impostor templates from
 * real ones. jitteredWithCount first calls jittered and then pads its result. Both draw from the
 * caller's generator, so the output depends on its seed and on the order of calls.
 */
#include "IsoSets.h"

#include "iso/Iso19794.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>

namespace fp::benchdata {

// Skips missing set directories, files without the .iso extension, templates the importer rejects
// and names not of the form finger_impression (12_3.iso gives finger 12, impression 3). The sort
// makes the order independent of the directory listing.
std::vector<Impression> loadIsoSets(const std::string& root) {
    std::vector<Impression> out;
    const char* sets[] = {"DB1_B", "DB2_B", "DB3_B", "DB4_B"};
    for (int s = 0; s < 4; ++s) {
        const std::filesystem::path dir = std::filesystem::path(root) / "iso19794-2/fvc2002" / sets[s];
        if (!std::filesystem::is_directory(dir)) continue;
        for (const auto& e : std::filesystem::directory_iterator(dir)) {
            if (e.path().extension() != ".iso") continue;
            std::ifstream in(e.path(), std::ios::binary);
            const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
            auto f = importIso19794(bytes);
            if (!f) continue;
            Impression imp;
            imp.set = s;
            if (std::sscanf(e.path().stem().c_str(), "%d_%d", &imp.finger, &imp.impression) != 2) continue;
            imp.features = std::move(*f);
            out.push_back(std::move(imp));
        }
    }
    std::sort(out.begin(), out.end(), [](const Impression& a, const Impression& b) {
        return std::tie(a.set, a.finger, a.impression) < std::tie(b.set, b.finger, b.impression);
    });
    return out;
}

// One rotation about the image centre applies to the whole print. Each minutia is then dropped
// with chance 0.2 and shifted with normal noise of 4 pixels and 0.15 radians before mirroring.
Features jittered(const Features& source, std::mt19937& rng) {
    std::uniform_real_distribution<float> turn(0.0f, 2 * std::numbers::pi_v<float>);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::normal_distribution<float> wobble(0.0f, 4.0f), twist(0.0f, 0.15f);
    const float rot = turn(rng), c = std::cos(rot), s = std::sin(rot);
    const float cx = static_cast<float>(source.width) / 2, cy = static_cast<float>(source.height) / 2;
    Features f = source;
    f.minutiae.clear();
    for (const Minutia& m : source.minutiae) {
        if (unit(rng) < 0.2f) continue;
        Minutia o = m;
        const float dx = m.x - cx, dy = m.y - cy;
        // Image y points down, so a counter-clockwise turn on screen is (c, s; -s, c) here.
        o.x = cx + c * dx + s * dy + wobble(rng);
        o.y = cy - s * dx + c * dy + wobble(rng);
        o.angle = std::fmod(m.angle + rot + twist(rng) + 4 * std::numbers::pi_v<float>, 2 * std::numbers::pi_v<float>);
        // Mirrored: a print of the same make-up but a different finger (as a left hand's is to a right's).
        o.x = 2 * cx - o.x;
        // Mirroring reflects directions too. 3 pi minus an angle in [0, 2 pi) stays positive for
        // fmod, and an angle of 0 becomes pi.
        o.angle = std::fmod(3 * std::numbers::pi_v<float> - o.angle, 2 * std::numbers::pi_v<float>);
        f.minutiae.push_back(o);
    }
    // Adds spurious endings numbering a tenth of the source's minutiae, rounded down (27 give 2).
    // They are placed anywhere in the image with a fixed last field of 50.
    const auto extra = source.minutiae.size() / 10;
    for (std::size_t i = 0; i < extra; ++i)
        f.minutiae.push_back({unit(rng) * static_cast<float>(source.width), unit(rng) * static_cast<float>(source.height),
                              turn(rng), MinutiaType::Ending, 50});
    return f;
}

Features jitteredWithCount(const Features& source, std::size_t count, std::mt19937& rng) {
    Features f = jittered(source, rng);
    // Fewer than two minutiae leave no pair to interpolate between, so the set is returned
    // unpadded; a count not above the current size adds nothing either.
    if (f.minutiae.size() < 2) return f;
    const std::size_t real = f.minutiae.size();
    // Ends are picked only among the jittered minutiae, never among points added here, and both
    // ends may be the same minutia.
    std::uniform_int_distribution<std::size_t> pick(0, real - 1);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f), turn(0.0f, 2 * std::numbers::pi_v<float>);
    std::normal_distribution<float> wobble(0.0f, 6.0f);
    while (f.minutiae.size() < count) {
        const Minutia& a = f.minutiae[pick(rng)];
        const Minutia& b = f.minutiae[pick(rng)];
        const float t = unit(rng);
        f.minutiae.push_back({a.x + t * (b.x - a.x) + wobble(rng), a.y + t * (b.y - a.y) + wobble(rng), turn(rng),
                              MinutiaType::Bifurcation, 40});
    }
    return f;
}

} // namespace fp::benchdata
