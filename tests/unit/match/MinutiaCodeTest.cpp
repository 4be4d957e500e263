// The codes a gallery computes when a template is added (straight from the minutiae) must be the
// very bits the cylinders give: the coarse stage compares stored codes with a probe's codes read
// from its cylinders, and any drift between the two would quietly change which templates it ranks.
#include "SyntheticMinutiae.h"
#include "iso/Iso19794.h"
#include "match/MatchTemplate.h"
#include "match/MinutiaCode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace {

using fp::testing::randomFinger;
using fp::testing::transformed;

// Number of minutiae whose two codes differ (0 when the codes agree bit for bit).
int codeDifferences(const std::vector<fp::CompactMinutia>& minutiae) {
    const auto direct = fp::minutiaCodes(minutiae);
    const auto fromCylinders = fp::minutiaCodes(minutiae, fp::prepareTemplate(fp::expandMinutiae(minutiae)));
    EXPECT_EQ(direct.size(), fromCylinders.size());
    int differ = 0;
    for (std::size_t i = 0; i < std::min(direct.size(), fromCylinders.size()); ++i)
        differ += direct[i].bits[0] != fromCylinders[i].bits[0] || direct[i].bits[1] != fromCylinders[i].bits[1];
    return differ;
}

TEST(MinutiaCode, DirectCodesEqualCylinderCodesOnSyntheticPrints) {
    struct Case {
        const char* name;
        fp::Features features;
    };
    Case cases[] = {
        {"dense print", randomFinger(1, 60)},
        {"sparse print", randomFinger(2, 12)},
        {"turned and bent", transformed(randomFinger(3), 130, 17, -9, 5)},
        {"off the image edge", transformed(randomFinger(4), 0, -150, 220)},
        {"three minutiae", randomFinger(5, 3)},
        {"empty", fp::Features{}},
    };
    // A narrow strip and a cluster: most cylinders cut by the print's edge.
    for (int i = 0; i < 30; ++i) cases[0].features.minutiae.push_back({150.0f + static_cast<float>(i % 3) * 9, 20.0f + static_cast<float>(i) * 12, 0.3f * static_cast<float>(i), fp::MinutiaType::Ending, 60});
    for (const Case& c : cases) EXPECT_EQ(codeDifferences(fp::compactMinutiae(c.features)), 0) << c.name;
}

TEST(MinutiaCode, DirectCodesEqualCylinderCodesOnRandomLayouts) {
    std::mt19937 rng(17);
    std::uniform_int_distribution<int> pos(-40, 420), angle(0, 65535), count(0, 90);
    for (int t = 0; t < 200; ++t) {
        std::vector<fp::CompactMinutia> ms(static_cast<std::size_t>(count(rng)));
        for (auto& m : ms)
            m = {static_cast<std::int16_t>(pos(rng)), static_cast<std::int16_t>(pos(rng)), static_cast<std::uint16_t>(angle(rng))};
        // Repeated positions and directions too (ties in the direction order).
        if (ms.size() > 4) ms[1] = ms[0], ms[3].angle = ms[2].angle;
        ASSERT_EQ(codeDifferences(ms), 0) << "layout " << t;
    }
}

// A gallery keeps codes for the most central usable minutiae only and asks for no others.
TEST(MinutiaCode, ALimitComputesOnlyTheMostCentralUsableCodes) {
    fp::Features f = randomFinger(8, 70);
    f.minutiae.push_back({150, 200, 0.5f, fp::MinutiaType::Ending, 50}); // the centre, but crowded out below
    f.minutiae.push_back({150, 204, 0.6f, fp::MinutiaType::Ending, 50});
    const auto minutiae = fp::compactMinutiae(f);
    const auto all = fp::minutiaCodes(minutiae);
    const auto usable = static_cast<std::size_t>(std::count_if(all.begin(), all.end(), [](const fp::MinutiaCode& c) { return !c.empty(); }));
    ASSERT_GT(usable, 12u);
    for (const std::size_t limit : {0u, 1u, 12u, 500u}) {
        const auto limited = fp::minutiaCodes(minutiae, limit);
        ASSERT_EQ(limited.size(), all.size());
        std::size_t kept = 0;
        for (const std::uint32_t i : fp::centralFirst(minutiae)) {
            const bool keep = !all[i].empty() && kept < limit;
            kept += keep;
            EXPECT_EQ(limited[i].bits[0], keep ? all[i].bits[0] : 0u) << "limit " << limit << ", minutia " << i;
            EXPECT_EQ(limited[i].bits[1], keep ? all[i].bits[1] : 0u) << "limit " << limit << ", minutia " << i;
        }
        EXPECT_EQ(kept, std::min<std::size_t>(limit, usable));
    }
}

TEST(MinutiaCode, DirectCodesEqualCylinderCodesOnRealPrints) {
    const std::filesystem::path root = std::filesystem::path(TAVO_FINGERPRINTS_DIR) / "iso19794-2/fvc2002";
    if (!std::filesystem::is_directory(root)) GTEST_SKIP() << "no ISO templates at " << root;
    int templates = 0;
    for (const auto& set : std::filesystem::directory_iterator(root))
        for (const auto& e : std::filesystem::directory_iterator(set.path())) {
            if (e.path().extension() != ".iso") continue;
            std::ifstream in(e.path(), std::ios::binary);
            const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
            const auto f = fp::importIso19794(bytes);
            if (!f) continue;
            ++templates;
            EXPECT_EQ(codeDifferences(fp::compactMinutiae(*f)), 0) << e.path();
        }
    EXPECT_GT(templates, 0);
}

} // namespace
