/*
 * Produces synthetic finger images as binary PGM bytes, caching each identity's master print, and
 * turns such an image into the engine's template text under a fixed caller key.
 */
#include "SyntheticFinger.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <mutex>

#include "synth/Synth.h"

namespace tavo::test {

std::vector<std::uint8_t> syntheticFingerPgm(std::uint32_t identity, int impression)
{
    // Growing a master print is the slow part; impressions of one finger share it.
    static std::mutex mutex;
    static std::map<std::uint32_t, fp::synth::MasterPrint> masters;
    // The lock covers rendering as well, so calls from different threads run one after another.
    std::lock_guard lock(mutex);
    // The model is rebuilt from the identity on every call; only the master print is cached.
    const fp::synth::Finger model = fp::synth::makeFinger(identity);
    auto master = masters.find(identity);
    if (master == masters.end())
        master = masters.emplace(identity, fp::synth::growMaster(model)).first;
    fp::synth::ImpressionOptions options;
    options.partialChance = 0; // every impression must be enrollable
    const fp::Image image = fp::synth::renderImpression(model, master->second, impression, options);
    // A binary PGM header followed by the raw pixels: a 300 by 400 image starts with "P5\n300
    // 400\n255\n".
    const std::string header = "P5\n" + std::to_string(image.width) + " " + std::to_string(image.height) + "\n255\n";
    std::vector<std::uint8_t> bytes(header.begin(), header.end());
    bytes.insert(bytes.end(), image.pixels.begin(), image.pixels.end());
    return bytes;
}

std::string templateOfImage(fp::FpEngineX& engine, const std::vector<std::uint8_t>& image)
{
    // The key names this caller's state inside the engine; ForgetCaller releases it whether or not
    // extraction worked.
    constexpr fp::FpEngineX::CallerKey kTestKey = 77;
    std::array<int, 2> result{};
    auto extracted = engine.ExtractImageFromSensor(image, int(image.size()), false, result, kTestKey);
    // EXPECT rather than ASSERT, so the function still returns a value; success means the call
    // worked and gave 0.
    EXPECT_TRUE(extracted.ok() && *extracted == 0) << "the engine made no template of the image";
    auto text = engine.FetchTemplateStr(kTestKey);
    EXPECT_TRUE(text.ok());
    engine.ForgetCaller(kTestKey);
    // An empty string when the engine gave no template text.
    return text.ok() ? *text : std::string();
}

} // namespace tavo::test
