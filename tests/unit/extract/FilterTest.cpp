// The false-minutia rules on drawn skeletons, where what is real is known: straight ridges one
// period apart, with one feature drawn in the middle.
#include "extract/MinutiaeDetection.h"
#include "extract/MinutiaeFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace fp {
namespace {

constexpr int kWidth = 128;
constexpr int kHeight = 96;
constexpr int kPeriod = 9;

class DrawnSkeleton {
public:
    DrawnSkeleton()
        : m_mask(kWidth / kBlockSize, kHeight / kBlockSize, 1),
          m_period(kWidth / kBlockSize, kHeight / kBlockSize, static_cast<float>(kPeriod))
    {
        m_skeleton.pixels = Plane<std::uint8_t>(kWidth + 2, kHeight + 2);
        const int cols = kWidth / kBlockSize, rows = kHeight / kBlockSize;
        m_field.angle = Plane<float>(cols, rows, 0.0f); // horizontal ridges
        m_field.coherence = Plane<float>(cols, rows, 0.8f);
        m_field.wideCoherence = Plane<float>(cols, rows, 0.8f);
        for (int y = 3; y < kHeight; y += kPeriod)
            if (y != kSplitRidge)
                line(0, y, kWidth - 1);
    }

    // The ridge that the cases below draw their feature on.
    static constexpr int kSplitRidge = 48;

    void set(int x, int y) { m_skeleton.pixels.at(x + 1, y + 1) = 1; }
    void line(int x0, int y, int x1)
    {
        for (int x = x0; x <= x1; ++x)
            set(x, y);
    }

    std::vector<Candidate> kept() const
    {
        const std::vector<Candidate> all = detectMinutiae(m_skeleton, m_field, m_mask);
        const FilterContext context{m_mask, m_period, m_field, kWidth, kHeight};
        return removeFalseMinutiae(all, context);
    }

private:
    Skeleton m_skeleton;
    Plane<std::uint8_t> m_mask;
    Plane<float> m_period;
    OrientationField m_field;
};

bool hasForkNear(const std::vector<Candidate>& minutiae, int x, int y)
{
    for (const Candidate& c : minutiae)
        if (c.type == MinutiaType::Bifurcation && std::abs(c.x - x) <= 2 && std::abs(c.y - y) <= 2)
            return true;
    return false;
}

TEST(MinutiaeFilter, StraightRidgesRunningOffThePrintLeaveNothing)
{
    DrawnSkeleton d;
    d.line(0, DrawnSkeleton::kSplitRidge, kWidth - 1);
    EXPECT_TRUE(d.kept().empty());
}

// A branch that stops a few pixels after leaving its ridge: the stub's ending is noise (a branch
// broken off by a dry gap), the fork it leaves is the real feature.
TEST(MinutiaeFilter, ForkWithAStubOfABranchKeepsTheForkOnly)
{
    DrawnSkeleton d;
    const int y = DrawnSkeleton::kSplitRidge;
    d.line(0, y, kWidth - 1);
    d.set(64, y - 1);
    for (int k = 1; k <= 3; ++k)
        d.set(64 + k, y - 1 - k);
    const std::vector<Candidate> kept = d.kept();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(hasForkNear(kept, 64, y));
}

// A ridge that splits and joins again one period later (a short enclosure) is two real forks, not
// a bridge: bridges cross a valley in well under a period of ridge.
TEST(MinutiaeFilter, ShortEnclosureKeepsBothForks)
{
    DrawnSkeleton d;
    const int y = DrawnSkeleton::kSplitRidge;
    const int left = 56, right = left + kPeriod;
    d.line(0, y, left);
    d.line(right, y, kWidth - 1);
    d.line(left + 1, y - 1, right - 1);
    d.line(left + 1, y + 1, right - 1);
    const std::vector<Candidate> kept = d.kept();
    EXPECT_EQ(kept.size(), 2u);
    EXPECT_TRUE(hasForkNear(kept, left, y));
    EXPECT_TRUE(hasForkNear(kept, right, y));
}

// Two forks joined by a ridge shorter than a period: a bridge when the joint runs across the ridges,
// a ridge touching its neighbour for a moment when it runs along them.
struct JointCase {
    const char* name;
    void (*draw)(DrawnSkeleton&);
    bool forksKept;
};

void PrintTo(const JointCase& c, std::ostream* os) { *os << c.name; }

class ShortJoint : public ::testing::TestWithParam<JointCase> {};

TEST_P(ShortJoint, IsABridgeOnlyAcrossTheFlow)
{
    DrawnSkeleton d;
    GetParam().draw(d);
    const std::vector<Candidate> kept = d.kept();
    const int forks = static_cast<int>(std::count_if(kept.begin(), kept.end(), [](const Candidate& c) {
        return c.type == MinutiaType::Bifurcation;
    }));
    EXPECT_EQ(forks, GetParam().forksKept ? 2 : 0);
    EXPECT_EQ(kept.size(), static_cast<std::size_t>(forks));
}

constexpr int kJointAt = 60;

INSTANTIATE_TEST_SUITE_P(
    Joints, ShortJoint,
    ::testing::Values(
        // Two ridges six pixels apart joined straight across the valley.
        JointCase{"Bridge",
                  [](DrawnSkeleton& d) {
                      const int y = DrawnSkeleton::kSplitRidge;
                      d.line(0, y, kWidth - 1);
                      d.line(0, y + 6, kWidth - 1);
                      for (int k = 1; k < 6; ++k)
                          d.set(kJointAt, y + k);
                  },
                  false},
        // A ridge that slants into its neighbour, runs along it for five pixels and slants away.
        JointCase{"RidgeTouchingItsNeighbour",
                  [](DrawnSkeleton& d) {
                      const int y = DrawnSkeleton::kSplitRidge;
                      d.line(0, y, kWidth - 1);
                      d.line(0, y - 4, kJointAt - 4);
                      d.line(kJointAt + 9, y - 4, kWidth - 1);
                      for (int k = 1; k <= 3; ++k) {
                          d.set(kJointAt - 4 + k, y - 4 + k);
                          d.set(kJointAt + 9 - k, y - 4 + k);
                      }
                  },
                  true}),
    [](const ::testing::TestParamInfo<JointCase>& c) { return std::string(c.param.name); });

// A short ridge piece between two ridges is a speck of dirt or a pore's rim: neither end is kept.
TEST(MinutiaeFilter, ShortFragmentLeavesNothing)
{
    DrawnSkeleton d;
    d.line(60, DrawnSkeleton::kSplitRidge, 60 + kPeriod);
    EXPECT_TRUE(d.kept().empty());
}

// A ridge piece of one and a half periods is a short ridge (a dot, an island): both its endings stay.
TEST(MinutiaeFilter, ShortRidgeKeepsBothEndings)
{
    DrawnSkeleton d;
    const int y = DrawnSkeleton::kSplitRidge;
    const int left = 56, right = left + kPeriod * 3 / 2;
    d.line(left, y, right);
    const std::vector<Candidate> kept = d.kept();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].type, MinutiaType::Ending);
    EXPECT_EQ(kept[1].type, MinutiaType::Ending);
}

} // namespace
} // namespace fp
