// cache_decisions: every decision of an engine cache on a fixed gallery, one line per search, so that two
// builds of the engine can be compared line for line (run the same binary against either library).
//   cache_decisions SYNTHETIC DIR[:DPI]...
// The gallery: SYNTHETIC fingers of three synthetic impressions each (every fifth at 569 dpi), and every
// finger of the FVC-style folders (files FINGER_IMPRESSION.*) enrolled from impressions 1-3 as one template
// of three views; a tenth of the synthetic users are removed again. Probes: impressions 4 and up of the
// folders' fingers and of a few synthetic fingers, each searched at thresholds 0, 30 and 60 with the
// confirming comparison on and off.
#include "api/FpEngineX.h"
#include "synth/SyntheticMinutiae.h"
#include "template/TemplateCodec.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kSensorDpi = 569;

fp::Features atResolution(fp::Features f, int dpi) {
    const float scale = static_cast<float>(dpi) / static_cast<float>(f.dpi);
    const auto scaled = [&](std::vector<fp::Minutia>& ms) {
        for (fp::Minutia& m : ms) {
            m.x *= scale;
            m.y *= scale;
        }
    };
    scaled(f.minutiae);
    for (auto& v : f.otherViews) scaled(v);
    f.dpi = dpi;
    return f;
}

fp::Features synthetic(int identity, int first, int views) {
    const fp::synth::Finger finger = fp::synth::makeFinger(static_cast<std::uint32_t>(identity));
    fp::Features f = fp::synth::impressionMinutiae(finger, first);
    for (int v = 1; v < views; ++v) f.otherViews.push_back(fp::synth::impressionMinutiae(finger, first + v).minutiae);
    return identity % 5 == 0 ? atResolution(f, kSensorDpi) : f;
}

// The engine's single-view template of an image; none when it has none.
std::optional<fp::Features> imageFeatures(fp::FpEngineX& engine, const std::string& path, int dpi) {
    auto loaded = engine.LoadImageFile(path, dpi);
    if (!loaded || !*loaded) return std::nullopt;
    auto bytes = engine.FetchVerTemplate();
    if (!bytes) return std::nullopt;
    auto features = fp::decodeTemplate(*bytes);
    if (!features) return std::nullopt;
    return *features;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: cache_decisions SYNTHETIC [DIR[:DPI]...]\n");
        return 2;
    }
    const int syntheticUsers = std::atoi(argv[1]);
    fp::FpEngineX engine;
    const int cache = engine.OpenFPCacheDB().value();
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> probes; // (name, template)
    int user = 0;
    for (int i = 1; i <= syntheticUsers; ++i)
        (void)engine.AddRegTemplateToFPCacheDB(cache, ++user, fp::encodeTemplate(synthetic(i, 1, 3)));
    for (int i = 1; i <= syntheticUsers; i += syntheticUsers / 20 + 1)
        probes.emplace_back("synthetic " + std::to_string(i), fp::encodeTemplate(synthetic(i, 4, 1)));
    for (int a = 2; a < argc; ++a) {
        std::string dir = argv[a];
        int dpi = 0;
        if (const auto colon = dir.rfind(':'); colon != std::string::npos) {
            dpi = std::atoi(dir.c_str() + colon + 1);
            dir.resize(colon);
        }
        std::map<std::string, std::map<int, std::string>> fingers;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            const std::string name = entry.path().stem().string();
            const auto underscore = name.find('_');
            if (underscore == std::string::npos) continue;
            fingers[name.substr(0, underscore)][std::atoi(name.c_str() + underscore + 1)] = entry.path().string();
        }
        for (const auto& [finger, impressions] : fingers) {
            fp::Features enrolled;
            int views = 0;
            for (const auto& [impression, path] : impressions) {
                auto features = imageFeatures(engine, path, dpi);
                if (!features) continue;
                if (impression <= 3) {
                    if (views++ == 0) enrolled = *features;
                    else enrolled.otherViews.push_back(features->minutiae);
                } else {
                    probes.emplace_back(path, fp::encodeTemplate(*features));
                }
            }
            if (views > 0) (void)engine.AddRegTemplateToFPCacheDB(cache, ++user, fp::encodeTemplate(enrolled));
        }
    }
    for (int i = 3; i <= syntheticUsers; i += 10) (void)engine.DeleteFromFPCacheDB(cache, i);
    int held = 0, unusable = 0;
    (void)engine.CountFPCacheDB(cache, unusable, held);
    std::printf("templates %d, unusable %d, probes %zu\n", held, unusable, probes.size());
    for (const bool confirm : {true, false}) {
        engine.SetForceSecondMatch(confirm);
        for (const int threshold : {0, 30, 60}) {
            (void)engine.SetThreshold(threshold);
            for (const auto& [name, probe] : probes) {
                int score = 0;
                auto found = engine.SearchFPCacheDB(cache, probe, score);
                std::printf("%s confirm %d threshold %d: user %d score %d\n", name.c_str(), confirm ? 1 : 0, threshold,
                            found ? *found : -1, score);
            }
        }
    }
    return 0;
}
