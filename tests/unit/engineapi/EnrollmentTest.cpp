// Enrollment through the engine object: the states, refused samples, events and concurrent enrollers.
#include "FingerImages.h"
#include "api/FpEngineX.h"
#include "image/ImageCodec.h"
#include "template/TemplateCodec.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace fp {
namespace {

using test::FingerImages;

// 300 * 400 = 120000 bytes, one gray byte per pixel.
constexpr int kSensorWidth = 300; // a sensor geometry terminals send (byte count 120000)
constexpr int kSensorHeight = 400;

// The impression as a terminal's raw sensor image: centred on the sensor window, cropped or padded white.
std::vector<std::uint8_t> rawSample(int finger, int impression) {
    Result<Image> image = loadImageFile(FingerImages::instance().path(finger, impression));
    EXPECT_TRUE(image.ok());
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(kSensorWidth) * kSensorHeight, 255);
    if (!image.ok()) {
        return raw;
    }
    // A positive offset crops the image and a negative one pads it. For a 388-pixel-wide image, dx
    // is (388 - 300) / 2 = 44, so sensor column 0 reads source column 44. For a 250-pixel-wide
    // image, dx is -25, and sensor columns 0 to 24 stay white.
    const int dx = (image->width - kSensorWidth) / 2;
    const int dy = (image->height - kSensorHeight) / 2;
    for (int y = 0; y < kSensorHeight; ++y) {
        for (int x = 0; x < kSensorWidth; ++x) {
            const int sx = x + dx;
            const int sy = y + dy;
            if (sx >= 0 && sy >= 0 && sx < image->width && sy < image->height) {
                raw[static_cast<std::size_t>(y) * kSensorWidth + x] = image->at(sx, sy);
            }
        }
    }
    return raw;
}

std::vector<std::uint8_t> blankSample() {
    return std::vector<std::uint8_t>(static_cast<std::size_t>(kSensorWidth) * kSensorHeight, 255);
}

int present(FpEngineX& engine, const std::vector<std::uint8_t>& raw, FpEngineX::CallerKey caller) {
    std::array<int, 2> result{};
    // With identify set to false, an enrolling caller gets back its enrollment state and any other
    // caller gets 0. A failed call returns -1, which matches no state.
    Result<int> state = engine.ExtractImageFromSensor(raw, static_cast<int>(raw.size()), false, result, caller);
    EXPECT_TRUE(state.ok()) << engine.LastError();
    return state.ok() ? *state : -1;
}

// 1:1 decisions at 10^-3 false matches per comparison.
constexpr int kDecisionThreshold = 30;

bool sameFinger(FpEngineX& engine, const std::vector<std::uint8_t>& reg, int finger, int impression) {
    // The 1:1 threshold is set again on every call, because tests may change it in between.
    EXPECT_TRUE(engine.SetOneToOneThreshold(kDecisionThreshold).ok());
    constexpr FpEngineX::CallerKey kProbeCaller = 500;
    std::array<int, 2> result{};
    const auto raw = rawSample(finger, impression);
    // The probe is extracted under its own caller key, so a terminal's enrollment state is left
    // untouched.
    EXPECT_TRUE(engine.ExtractImageFromSensor(raw, static_cast<int>(raw.size()), false, result, kProbeCaller).ok());
    std::string regText = *engine.EncodeTemplate(reg);
    const std::string verText = *engine.FetchTemplateStr(kProbeCaller);
    bool changed = false;
    // Learning is off, so the registration text must come back unchanged. changed is expected to
    // stay false.
    Result<bool> same = engine.CompareTemplateStr(regText, verText, false, changed, kProbeCaller);
    EXPECT_TRUE(same.ok());
    EXPECT_FALSE(changed);
    return same.ok() && *same;
}

TEST(EnrollmentTest, PoorAndForeignSamplesInTheMiddleAreRejectedAndTheEnrollmentGoesOn) {
    FpEngineX engine;
    constexpr FpEngineX::CallerKey kTerminal = 1;
    ASSERT_TRUE(engine.StartEnroll(kTerminal).ok());
    EXPECT_TRUE(engine.IsRegister(kTerminal));
    // The default enrollment takes three samples, and EnrollIndex counts how many are still
    // needed.
    EXPECT_EQ(engine.EnrollIndex(kTerminal), 3);

    EXPECT_EQ(present(engine, rawSample(0, 1), kTerminal), EnrollContinue);
    EXPECT_EQ(engine.EnrollIndex(kTerminal), 2);
    EXPECT_EQ(present(engine, blankSample(), kTerminal), EnrollRejected) << "no print at all";
    // A sample from a finger other than the one already accepted is refused while enrollment goes
    // on.
    EXPECT_EQ(present(engine, rawSample(6, 1), kTerminal), EnrollRejected) << "another finger";
    EXPECT_EQ(engine.EnrollIndex(kTerminal), 2) << "refused samples do not count";
    EXPECT_EQ(present(engine, rawSample(0, 2), kTerminal), EnrollContinue);
    // The third accepted sample completes the enrollment, and the caller leaves the register
    // state.
    EXPECT_EQ(present(engine, rawSample(0, 3), kTerminal), EnrollSucceeded);
    EXPECT_FALSE(engine.IsRegister(kTerminal));

    auto reg = engine.FetchRegTemplate(kTerminal);
    ASSERT_TRUE(reg.ok());
    EXPECT_TRUE(sameFinger(engine, *reg, 0, 6));
    EXPECT_FALSE(sameFinger(engine, *reg, 6, 2));
    // Enrollment state is kept per caller key, so the engine's own key never enrolled here.
    EXPECT_FALSE(engine.IsRegister(FpEngineX::kEngineCaller)) << "other callers never enrolled";
}

// Every accepted sample is a view of the registration template, up to the most a template carries; the
// template is then matched by its best view.
TEST(EnrollmentTest, TheRegistrationTemplateKeepsTheAcceptedSamplesAsViews) {
    for (int count = 1; count <= 4; ++count) {
        FpEngineX engine;
        ASSERT_TRUE(engine.SetEnrollCount(count).ok());
        ASSERT_TRUE(engine.StartEnroll().ok());
        int state = -1;
        for (int impression = 1; impression <= count; ++impression) {
            // Only the state after the last sample is checked. Each sample is a different
            // impression of finger 3.
            state = present(engine, rawSample(3, impression), FpEngineX::kEngineCaller);
        }
        ASSERT_EQ(state, EnrollSucceeded) << count;
        auto reg = engine.FetchRegTemplate();
        ASSERT_TRUE(reg.ok());
        Result<Features> features = decodeTemplate(*reg);
        ASSERT_TRUE(features.ok()) << features.error().message;
        // With 4 samples the view count is capped at kMaxTemplateViews.
        EXPECT_EQ(features->viewCount(), std::min<std::size_t>(count, kMaxTemplateViews)) << count;
        EXPECT_TRUE(sameFinger(engine, *reg, 3, 7)) << count;
        EXPECT_FALSE(sameFinger(engine, *reg, 5, 7)) << count;
    }
}

TEST(EnrollmentTest, KeptRefusingSamplesFails) {
    FpEngineX engine;
    ASSERT_TRUE(engine.SetEnrollCount(2).ok());
    ASSERT_TRUE(engine.StartEnroll().ok());
    EXPECT_EQ(present(engine, rawSample(1, 1), FpEngineX::kEngineCaller), EnrollContinue);
    int state = EnrollRejected;
    int refused = 0;
    // Blank samples are presented until the engine stops refusing them. The cap of 20 stops the
    // loop if it never gives up.
    while (state == EnrollRejected && refused < 20) {
        state = present(engine, blankSample(), FpEngineX::kEngineCaller);
        ++refused;
    }
    EXPECT_EQ(state, EnrollFailed);
    EXPECT_GT(refused, 1);
    EXPECT_FALSE(engine.IsRegister());
    // Once enrollment has failed, a sample is treated as plain extraction again and returns 0.
    EXPECT_EQ(present(engine, rawSample(1, 2), FpEngineX::kEngineCaller), 0) << "plain extraction again";
}

TEST(EnrollmentTest, EngineCallerSeesEachSampleThroughItsEvents) {
    FpEngineX engine;
    std::vector<std::string> seen;
    engine.SetOnImageReceived([&] { seen.push_back("image"); });
    // The feature event reports the remaining count from before the sample is counted. In the
    // expected list, the first accepted sample still shows "left 3", and the last one shows "left
    // 1" while enrolling, before the enroll event.
    engine.SetOnFeatureInfo([&](int code, int) {
        seen.push_back("feature " + std::to_string(code) + " left " + std::to_string(engine.EnrollIndex()) +
                       (engine.IsRegister() ? " enrolling" : ""));
    });
    std::vector<std::uint8_t> enrolled;
    engine.SetOnEnroll([&](int result, const std::vector<std::uint8_t>& tpl) {
        seen.push_back("enroll " + std::to_string(result));
        enrolled = tpl;
    });
    ASSERT_TRUE(engine.StartEnroll().ok());
    // The samples are: one accepted, one blank (feature code 1), another finger (feature code 2),
    // then two accepted.
    for (const auto& raw : {rawSample(2, 1), blankSample(), rawSample(8, 1), rawSample(2, 2), rawSample(2, 3)}) {
        present(engine, raw, FpEngineX::kEngineCaller);
    }
    const std::vector<std::string> expected = {
        "image", "feature 0 left 3 enrolling", "image", "feature 1 left 2 enrolling",
        "image", "feature 2 left 2 enrolling", "image", "feature 0 left 2 enrolling",
        "image", "feature 0 left 1 enrolling", "enroll 0"};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(enrolled, *engine.FetchRegTemplate());
    EXPECT_TRUE(sameFinger(engine, enrolled, 2, 7));

    seen.clear();
    present(engine, rawSample(2, 1), 42);
    EXPECT_TRUE(seen.empty()) << "events belong to the engine's own caller";
}

TEST(EnrollmentTest, TwoTerminalsEnrollingAtOnceEachKeepTheirOwnFinger) {
    FpEngineX engine;
    struct Terminal {
        FpEngineX::CallerKey key;
        int finger;
        std::vector<int> states;
    };
    std::vector<Terminal> terminals = {{11, 3, {}}, {12, 4, {}}};
    // All samples are rendered before the threads start, so the threads exercise only the engine.
    std::vector<std::vector<std::uint8_t>> samples[2];
    for (int t = 0; t < 2; ++t) {
        for (int impression = 1; impression <= 3; ++impression) {
            samples[t].push_back(rawSample(terminals[t].finger, impression));
        }
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([&, t] {
            Terminal& terminal = terminals[t];
            EXPECT_TRUE(engine.StartEnroll(terminal.key).ok());
            for (const auto& raw : samples[t]) {
                // Each thread writes only its own Terminal's states. The states are read after the
                // join.
                terminal.states.push_back(present(engine, raw, terminal.key));
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    for (const Terminal& terminal : terminals) {
        SCOPED_TRACE(terminal.key);
        // Each terminal must go through its three samples on its own count, no matter how the
        // other terminal's calls interleave.
        EXPECT_EQ(terminal.states, (std::vector<int>{EnrollContinue, EnrollContinue, EnrollSucceeded}));
        auto reg = engine.FetchRegTemplate(terminal.key);
        ASSERT_TRUE(reg.ok());
        EXPECT_TRUE(sameFinger(engine, *reg, terminal.finger, 6));
        // Each template is checked against the other terminal's finger, to confirm the two
        // enrollments did not mix.
        EXPECT_FALSE(sameFinger(engine, *reg, terminal.finger == 3 ? 4 : 3, 6));
    }
}

} // namespace
} // namespace fp
