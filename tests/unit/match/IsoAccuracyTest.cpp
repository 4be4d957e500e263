// Accuracy of the matcher alone on third-party minutiae (ISO templates of the FVC2002 B sets) under
// the FVC protocol with all impostor pairs. Bounds sit a little above what was measured, so a real
// loss fails while the noise of 280 genuine pairs per set does not.
#include "iso/Iso19794.h"
#include "match/Matcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

struct Rates {
    double eer = 1;
    double fmr1000 = 1; // lowest FNMR with FMR <= 0.1%
};

Rates ratesOf(std::vector<int> genuine, std::vector<int> impostor) {
    std::sort(genuine.begin(), genuine.end());
    std::sort(impostor.begin(), impostor.end());
    Rates r;
    double bestGap = 2;
    for (int t = 0; t <= 201; ++t) {
        const double fmr = double(impostor.end() - std::lower_bound(impostor.begin(), impostor.end(), t)) / double(impostor.size());
        const double fnmr = double(std::lower_bound(genuine.begin(), genuine.end(), t) - genuine.begin()) / double(genuine.size());
        if (std::abs(fmr - fnmr) < bestGap) {
            bestGap = std::abs(fmr - fnmr);
            r.eer = (fmr + fnmr) / 2;
        }
        if (fmr <= 0.001) r.fmr1000 = std::min(r.fmr1000, fnmr);
    }
    return r;
}

TEST(IsoAccuracy, FvcSetsAllPairs) {
    const std::filesystem::path root = std::filesystem::path(TAVO_FINGERPRINTS_DIR) / "iso19794-2/fvc2002";
    if (!std::filesystem::is_directory(root)) GTEST_SKIP() << "no ISO templates at " << root;
    struct Bound {
        const char* set;
        double eer, fmr1000;
    };
    // Measured: EER 1.8 / 1.2 / 5.3 / 1.1 %, FNMR at FMR 0.1%: 8.6 / 2.9 / 22.1 / 1.4 %. Since the score counts
    // the minutiae both prints share: EER 1.8 / 1.8 / 5.0 / 1.0 %, FNMR at FMR 0.1%: 7.5 / 6.1 / 16.1 / 1.1 %.
    const Bound bounds[] = {{"DB1_B", 0.03, 0.12}, {"DB2_B", 0.02, 0.075}, {"DB3_B", 0.065, 0.29}, {"DB4_B", 0.02, 0.03}};
    for (const Bound& b : bounds) {
        std::vector<fp::MatchTemplate> t(80);
        for (int finger = 0; finger < 10; ++finger)
            for (int imp = 0; imp < 8; ++imp) {
                const auto path = root / b.set / (std::to_string(101 + finger) + "_" + std::to_string(imp + 1) + ".iso");
                std::ifstream in(path, std::ios::binary);
                const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
                const auto f = fp::importIso19794(bytes);
                ASSERT_TRUE(f.ok()) << path;
                t[static_cast<std::size_t>(finger * 8 + imp)] = fp::prepareTemplate(*f);
            }
        std::vector<int> genuine, impostor;
        for (int i = 0; i < 80; ++i)
            for (int j = 0; j < 80; ++j) {
                if (i == j) continue;
                const bool same = i / 8 == j / 8;
                if (same && j < i) continue;
                (same ? genuine : impostor).push_back(fp::matchScore(t[static_cast<std::size_t>(i)], t[static_cast<std::size_t>(j)]));
            }
        const Rates r = ratesOf(genuine, impostor);
        EXPECT_LE(r.eer, b.eer) << b.set;
        EXPECT_LE(r.fmr1000, b.fmr1000) << b.set;
        std::printf("%s: EER %.2f%%, FNMR at FMR 0.1%% %.2f%%\n", b.set, 100 * r.eer, 100 * r.fmr1000);
    }
}

} // namespace
