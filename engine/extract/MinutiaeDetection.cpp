#include "extract/MinutiaeDetection.h"

#include <bit>
#include <cmath>
#include <numbers>

namespace fp {

namespace {
// Ridge length that sets a minutia's direction: long enough to average pixel steps, short enough
// to follow a curving ridge.
constexpr int kDirectionSteps = 10;

float pointing(int fromX, int fromY, int toX, int toY)
{
    return std::atan2(static_cast<float>(toY - fromY), static_cast<float>(toX - fromX));
}

// The field's orientation is steadier than a ten-pixel walk; the walk decides which way it points.
float refine(float traced, float fieldAngle)
{
    constexpr float pi = std::numbers::pi_v<float>;
    float best = fieldAngle;
    float diff = std::abs(std::remainder(traced - fieldAngle, 2 * pi));
    if (diff > pi / 2) {
        best = fieldAngle + pi;
        diff = pi - diff;
    }
    // Where the two disagree a lot the ridge curves (near a core): trust the walk. A ten-pixel walk
    // from a ragged ending or a fork's corner strays by 30 degrees and more on straight ridges too,
    // so only beyond 45 degrees is it the ridge that turns (FVC average genuine pairs below 50
    // 12.1% -> 11.9%; at 60 degrees the walk's word is lost near cores, EER 2.2% -> 2.6%).
    return diff < pi / 4 ? best : traced;
}

} // namespace

std::vector<Candidate> detectMinutiae(const Skeleton& skeleton, const OrientationField& field,
                                      const Plane<std::uint8_t>& blockMask)
{
    std::vector<Candidate> out;
    const int w = skeleton.pixels.width - 2;
    const int h = skeleton.pixels.height - 2;
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = skeleton.pixels.row(y + 1) + 1;
        for (int x = 0; x < w; ++x) {
            if (!row[x] || !blockMask.at(x / kBlockSize, y / kBlockSize))
                continue;
            const unsigned code = skeleton.ring(x, y);
            const int cn = crossingNumber(code);
            const int count = neighbourCount(code);
            const float fieldAngle = field.angle.at(x / kBlockSize, y / kBlockSize);
            Candidate c;
            c.x = x;
            c.y = y;
            if (cn == 1 && count <= 2) {
                const int dir = std::countr_zero(code);
                c.type = MinutiaType::Ending;
                c.walkCount = 1;
                c.walks[0] = walkRidge(skeleton, x, y, dir, kCheckSteps);
                const Walk shortWalk = walkRidge(skeleton, x, y, dir, kDirectionSteps);
                // An ending points along its ridge, away from the end (the ISO 19794-2 convention).
                c.direction = refine(pointing(x, y, shortWalk.x, shortWalk.y), fieldAngle);
                out.push_back(c);
            } else if (cn == 3 && count == 3) {
                c.type = MinutiaType::Bifurcation;
                c.walkCount = 3;
                std::array<float, 3> dirs{};
                int k = 0;
                for (int i = 0; i < 8 && k < 3; ++i) {
                    if (!((code >> i) & 1u))
                        continue;
                    c.walks[static_cast<std::size_t>(k)] = walkRidge(skeleton, x, y, i, kCheckSteps);
                    const Walk shortWalk = walkRidge(skeleton, x, y, i, kDirectionSteps);
                    dirs[static_cast<std::size_t>(k)] = pointing(x, y, shortWalk.x, shortWalk.y);
                    ++k;
                }
                // The two branches closest in direction form the fork; the third is the stem.
                // A bifurcation points into the valley between its branches, opposite to the stem.
                int stem = 0;
                float widest = -1;
                for (int i = 0; i < 3; ++i) {
                    const float a = dirs[static_cast<std::size_t>((i + 1) % 3)];
                    const float b = dirs[static_cast<std::size_t>((i + 2) % 3)];
                    const float gap = std::abs(std::remainder(a - b, 2 * std::numbers::pi_v<float>));
                    // The stem is the branch whose two companions are closest together.
                    const float closeness = std::numbers::pi_v<float> - gap;
                    if (closeness > widest) {
                        widest = closeness;
                        stem = i;
                    }
                }
                c.direction = refine(dirs[static_cast<std::size_t>(stem)] + std::numbers::pi_v<float>, fieldAngle);
                out.push_back(c);
            }
        }
    }
    return out;
}

} // namespace fp
