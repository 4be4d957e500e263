#include "match/MatedMinutiae.h"

#include "match/PairAngles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace fp {
namespace {

using mcc::angleDiff;

// A partner lies within this many pixels of where the alignment puts a minutia, plus a share of its
// distance from the anchors (skin stretches more the further it is from where the prints agree), and
// turned by at most kMateAngle.
constexpr float kMateDistance = 8.0f;
constexpr float kMateStretch = 0.05f;
constexpr float kMateAngle = 0.35f; // 20 degrees
// A minutia counts as inside the other print's area up to this far beyond its minutiae's hull.
constexpr double kAreaMargin = 8.0;
// Rounds of aligning again on the mates found.
constexpr int kRefinements = 1;

struct Rigid {
    float c = 1, s = 0, tx = 0, ty = 0, rotation = 0;
    float cx = 0, cy = 0; // the anchors' centre, in b's frame
    Point2 apply(float x, float y) const { return {c * x - s * y + tx, s * x + c * y + ty}; }
    Point2 invert(float x, float y) const {
        const float u = x - tx, v = y - ty;
        return {c * u + s * v, -s * u + c * v};
    }
};

struct Match {
    const PreparedMinutia* a;
    const PreparedMinutia* b;
    float weight;
    float offset = 0, reach = 0, turn = 0; // how far and how much turned the partner lay from where a's minutia went
};

// The rotation and shift that best carry the a side of the matches onto the b side: the weighted mean
// change of direction, and the shift that brings the weighted centres together.
Rigid alignment(std::span<const Match> matches) {
    Rigid r;
    if (matches.size() == 1) { // the pair's own turn and place
        const Match& k = matches[0];
        r.rotation = angleDiff(k.b->angle, k.a->angle);
        r.c = std::cos(r.rotation), r.s = std::sin(r.rotation);
        r.cx = k.b->x, r.cy = k.b->y;
        r.tx = r.cx - (r.c * k.a->x - r.s * k.a->y);
        r.ty = r.cy - (r.s * k.a->x + r.c * k.a->y);
        return r;
    }
    double sumC = 0, sumS = 0, w = 0, ax = 0, ay = 0, bx = 0, by = 0;
    for (const Match& k : matches) {
        const double d = angleDiff(k.b->angle, k.a->angle);
        sumC += k.weight * std::cos(d);
        sumS += k.weight * std::sin(d);
        w += k.weight;
        ax += k.weight * k.a->x, ay += k.weight * k.a->y, bx += k.weight * k.b->x, by += k.weight * k.b->y;
    }
    if (!(w > 0)) return r;
    ax /= w, ay /= w, bx /= w, by /= w;
    r.rotation = static_cast<float>(std::atan2(sumS, sumC));
    r.c = std::cos(r.rotation), r.s = std::sin(r.rotation);
    r.tx = static_cast<float>(bx - (r.c * ax - r.s * ay));
    r.ty = static_cast<float>(by - (r.s * ax + r.c * ay));
    r.cx = static_cast<float>(bx), r.cy = static_cast<float>(by);
    return r;
}

// How many minutiae of a find a partner in b under r, one-to-one, each taking the closest free one; the
// mated pairs go to mates when given.
int mate(const MatchTemplate& a, const MatchTemplate& b, const Rigid& r, std::vector<Match>* mates) {
    const auto allB = b.allMinutiae();
    const MatchTemplate::Places& places = b.places();
    std::array<std::uint8_t, 256> taken{};
    int mated = 0;
    const float cell2 = places.cell * places.cell, inverseCell = 1.0f / places.cell;
    // Plain pointers: through the vectors, every store would make the compiler fetch their buffers again.
    const float* const bx = places.x.data();
    const float* const by = places.y.data();
    const float* const bAngle = places.angle.data();
    const std::uint16_t* const start = places.start.data();
    std::uint8_t* const used = taken.data();
    for (const PreparedMinutia& ma : a.allMinutiae()) {
        const float px = r.c * ma.x - r.s * ma.y + r.tx, py = r.s * ma.x + r.c * ma.y + r.ty;
        const float angle = ma.angle + r.rotation;
        // Cells counted from one before the first, so that truncation rounds down.
        const float fx = (px - places.x0) * inverseCell + 1.0f, fy = (py - places.y0) * inverseCell + 1.0f;
        if (!(fx >= 0.0f && fy >= 0.0f && fx < static_cast<float>(places.columns + 2) && fy < static_cast<float>(places.rows + 2))) continue;
        const int cx = static_cast<int>(fx) - 1, cy = static_cast<int>(fy) - 1;
        float bestGap = 1.0f, bestReach = 0, bestTurn = 0;
        int best = -1;
        // The three cells of a row lie side by side in the arrays.
        const int x0 = std::max(0, cx - 1), x1 = std::min(places.columns - 1, cx + 1);
        if (x0 > x1) continue;
        for (int y = std::max(0, cy - 1); y <= std::min(places.rows - 1, cy + 1); ++y) {
            const auto row = static_cast<std::size_t>(y * places.columns);
            const std::size_t end = start[row + static_cast<std::size_t>(x1) + 1];
            for (std::size_t e = start[row + static_cast<std::size_t>(x0)]; e < end; ++e) {
                const float dx = px - bx[e], dy = py - by[e];
                const float d2 = dx * dx + dy * dy;
                const float turn = angleDiff(angle, bAngle[e]);
                if (d2 >= cell2 || used[e] || std::abs(turn) > kMateAngle) continue;
                const float ux = bx[e] - r.cx, uy = by[e] - r.cy;
                const float reach = std::min(places.cell, kMateDistance + kMateStretch * std::sqrt(ux * ux + uy * uy));
                const float gap = std::sqrt(d2) / reach;
                if (gap >= bestGap) continue;
                bestGap = gap, bestReach = reach, bestTurn = turn;
                best = static_cast<int>(e);
            }
        }
        if (best < 0) continue;
        used[best] = 1;
        ++mated;
        if (mates)
            mates->push_back({&ma, &allB[places.placed[static_cast<std::size_t>(best)]], 1.0f - bestGap, bestGap * bestReach,
                              bestReach, bestTurn});
    }
    return mated;
}

// How many of the minutiae, moved into the other print's frame, lie inside its area: a mated one counts
// whole, the others by their weight (rounded to a whole count).
template <class Move>
int inside(std::span<const PreparedMinutia> minutiae, std::span<const std::uint8_t> mated, const ConvexHull& area, Move move) {
    thread_local std::vector<float> xs, ys;
    thread_local std::vector<std::uint8_t> in;
    xs.resize(minutiae.size());
    ys.resize(minutiae.size());
    in.assign(minutiae.size(), 1);
    for (std::size_t i = 0; i < minutiae.size(); ++i) {
        const Point2 p = move(minutiae[i].x, minutiae[i].y);
        xs[i] = static_cast<float>(p.x), ys[i] = static_cast<float>(p.y);
    }
    area.keepInside(xs, ys, kAreaMargin, in);
    float count = 0;
    for (std::size_t i = 0; i < minutiae.size(); ++i)
        if (in[i]) count += mated[i] ? 1.0f : minutiae[i].unmatedWeight;
    return static_cast<int>(std::lround(count));
}

// How many of the paired minutiae agree with r.
int agreeing(const MatchTemplate& a, const MatchTemplate& b, const Rigid& r, std::span<const Anchor> paired) {
    int agree = 0;
    for (const Anchor& p : paired) {
        const PreparedMinutia& ma = a.minutia(p.a);
        const PreparedMinutia& mb = b.minutia(p.b);
        const float dx = r.c * ma.x - r.s * ma.y + r.tx - mb.x, dy = r.s * ma.x + r.c * ma.y + r.ty - mb.y;
        const float ux = mb.x - r.cx, uy = mb.y - r.cy;
        const float reach = kMateDistance + kMateStretch * std::sqrt(ux * ux + uy * uy);
        agree += dx * dx + dy * dy < reach * reach && std::abs(angleDiff(ma.angle + r.rotation, mb.angle)) <= kMateAngle;
    }
    return agree;
}

// Root mean squares of the mates' offsets, tolerances and turns.
MateFit fitOf(std::span<const Match> mates) {
    MateFit fit;
    if (mates.empty()) return fit;
    double offset = 0, reach = 0, turn = 0;
    for (const Match& k : mates) offset += k.offset * k.offset, reach += k.reach * k.reach, turn += k.turn * k.turn;
    const double n = static_cast<double>(mates.size());
    fit.offset = static_cast<float>(std::sqrt(offset / n));
    fit.reach = static_cast<float>(std::sqrt(reach / n));
    fit.turn = static_cast<float>(std::sqrt(turn / n));
    return fit;
}

} // namespace

SharedMinutiae shareMinutiae(const MatchTemplate& a, const MatchTemplate& b, std::span<const Anchor> anchors,
                             std::span<const Anchor> paired) {
    SharedMinutiae shared;
    if (anchors.empty()) return shared;
    thread_local std::vector<Match> matches;
    matches.clear();
    for (const Anchor& k : anchors) matches.push_back({&a.minutia(k.a), &b.minutia(k.b), k.weight});

    // Proposals: all anchors together, then each alone.
    Rigid best = alignment(matches);
    int bestAgree = agreeing(a, b, best, paired);
    for (std::size_t h = 0; h < matches.size(); ++h) {
        const Rigid r = alignment(std::span(&matches[h], 1));
        const int agree = agreeing(a, b, r, paired);
        if (agree > bestAgree) bestAgree = agree, best = r;
    }
    thread_local std::vector<Match> mates, next;
    mates.clear();
    int bestMated = mate(a, b, best, &mates);
    for (int round = 0; round < kRefinements && !mates.empty(); ++round) {
        const Rigid r = alignment(mates);
        next.clear();
        const int m = mate(a, b, r, &next);
        if (m < bestMated) break;
        bestMated = m, best = r;
        std::swap(mates, next);
    }

    shared.mated = std::max(0, bestMated);
    shared.fit = fitOf(mates);
    shared.alignment = {best.rotation, best.tx, best.ty};
    thread_local std::vector<std::uint8_t> matedA, matedB;
    matedA.assign(a.allMinutiae().size(), 0);
    matedB.assign(b.allMinutiae().size(), 0);
    for (const Match& k : mates) {
        if (k.a->type != MinutiaType::Other && k.b->type != MinutiaType::Other)
            ++(k.a->type == k.b->type ? shared.sameType : shared.otherType);
        matedA[static_cast<std::size_t>(k.a - a.allMinutiae().data())] = 1;
        matedB[static_cast<std::size_t>(k.b - b.allMinutiae().data())] = 1;
    }
    shared.commonA = inside(a.allMinutiae(), matedA, b.area(), [&](float x, float y) { return best.apply(x, y); });
    shared.commonB = inside(b.allMinutiae(), matedB, a.area(), [&](float x, float y) { return best.invert(x, y); });
    shared.commonA = std::max(shared.commonA, shared.mated);
    shared.commonB = std::max(shared.commonB, shared.mated);
    return shared;
}

} // namespace fp
