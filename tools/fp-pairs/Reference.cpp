/*
 * Estimates where a weak genuine comparison would stand under an alignment reached through another
 * impression of the same finger. Every non-empty third impression is matched from the probe and
 * onto the candidate, and the one whose weaker score is highest is kept. The two alignments are
 * composed, minutiae are paired loosely under the result, and shareMinutiae refits on them. The
 * refit is compared with the alignment found as a turn and a centroid shift. The pairs it makes
 * exactly are then put first into consolidation.
 */
#include "Reference.h"

#include "match/LocalSimilarity.h"
#include "match/PairAngles.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace fp::pairs {
namespace {

// first, then second.
RigidAlignment compose(const RigidAlignment& first, const RigidAlignment& second) {
    // Maps first's translation through second, so the result applies first and then second.
    // angleDiff against 0 brings the summed rotation back into its range.
    const Point2 t = second.apply(first.tx, first.ty);
    return {mcc::angleDiff(first.rotation + second.rotation, 0.0f), static_cast<float>(t.x), static_cast<float>(t.y)};
}

// The minutiae with cylinders that pair up under r: each of a's takes the nearest free one of b's within
// reach and turned by at most maxTurn.
std::vector<Anchor> pairedUnder(const MatchTemplate& a, const MatchTemplate& b, const RigidAlignment& r, float reach, float maxTurn) {
    // Greedy in a's order, so an earlier minutia of a can take a partner a later one would have
    // wanted.
    std::vector<Anchor> paired;
    std::vector<char> taken(b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        const Point2 p = r.apply(a.minutia(i).x, a.minutia(i).y);
        int best = -1;
        // Starting at reach admits only partners strictly closer than reach. The >= test keeps the
        // lowest j on ties.
        double bestGap = reach;
        for (std::size_t j = 0; j < b.size(); ++j) {
            const double gap = std::hypot(p.x - b.minutia(j).x, p.y - b.minutia(j).y);
            if (taken[j] || gap >= bestGap || std::abs(mcc::angleDiff(a.minutia(i).angle + r.rotation, b.minutia(j).angle)) > maxTurn) continue;
            bestGap = gap, best = static_cast<int>(j);
        }
        if (best < 0) continue;
        taken[static_cast<std::size_t>(best)] = 1;
        // Every anchor gets weight 1.0.
        paired.push_back({static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(best), 1.0f});
    }
    return paired;
}

int scoreOf(const MatchEvidence& e) { return scoreFromSimilarity(similarityOf(e)); }

} // namespace

ReferenceView referenceView(const MatchTemplate& probe, const MatchTemplate& candidate, const MatchEvidence& found,
                            std::span<const MatchTemplate* const> thirds, std::span<const int> impressions) {
    ReferenceView view;
    RigidAlignment composed;
    // Starting at -1 lets the first non-empty third be kept even with score 0. If every third is
    // empty, third stays 0.
    view.thirdScore = -1;
    for (std::size_t k = 0; k < thirds.size(); ++k) {
        if (thirds[k]->empty()) continue;
        const MatchEvidence toThird = matchEvidence(probe, *thirds[k]), fromThird = matchEvidence(*thirds[k], candidate);
        const int weaker = std::min(scoreOf(toThird), scoreOf(fromThird));
        // Strictly greater, so on equal weaker scores the earlier third is kept.
        if (weaker <= view.thirdScore) continue;
        view.thirdScore = weaker, view.third = impressions[k];
        composed = compose(toThird.alignment, fromThird.alignment);
    }
    if (view.third == 0) return view;
    // Two alignments composed carry the error of both: fit again on the minutiae they pair, within a
    // wider reach, and mate as the matcher does.
    const std::vector<Anchor> loose = pairedUnder(probe, candidate, composed, 15.0f, 0.45f);
    // With a third but no pair under the composed alignment, the view keeps third, thirdScore and
    // default evidence.
    if (loose.empty()) return view;
    const SharedMinutiae shared = shareMinutiae(probe, candidate, loose, loose);
    view.underReference = found;
    view.underReference.mated = shared.mated;
    view.underReference.commonA = shared.commonA;
    view.underReference.commonB = shared.commonB;
    view.underReference.fit = shared.fit;
    view.underReference.alignment = shared.alignment;
    view.turn = mcc::angleDiff(found.alignment.rotation, shared.alignment.rotation) * 180.0f / std::numbers::pi_v<float>;
    float cx = 0, cy = 0;
    for (const PreparedMinutia& m : probe.allMinutiae()) cx += m.x, cy += m.y;
    // Centroid of the probe's minutiae. For (0,0) and (10,20) it is (5,10), and shift is the
    // distance between where the two alignments put that point.
    cx /= static_cast<float>(probe.allMinutiae().size()), cy /= static_cast<float>(probe.allMinutiae().size());
    const Point2 f = found.alignment.apply(cx, cy), r = shared.alignment.apply(cx, cy);
    view.shift = static_cast<float>(std::hypot(f.x - r.x, f.y - r.y));

    // The reference's pairs first, every other pair whose minutiae they leave free after them.
    const std::vector<Anchor> exact = pairedUnder(probe, candidate, shared.alignment, 12.0f, 0.35f);
    std::vector<char> usedA(probe.size()), usedB(candidate.size());
    std::vector<CandidatePair> pairs, all;
    for (const Anchor& k : exact) {
        // Reference minutiae are marked used even when their pair is dropped for zero similarity,
        // so they take no other pair.
        usedA[k.a] = usedB[k.b] = 1;
        const float s = cylinderSimilarity(probe, k.a, candidate, k.b);
        if (s > 0) pairs.push_back({s, k.a, k.b});
    }
    collectPairs(probe, candidate, all);
    for (const CandidatePair& p : all)
        if (!usedA[p.a] && !usedB[p.b]) pairs.push_back(p);
    // consolidate receives the reference's pairs ahead of all others, in the order built here.
    view.truePairsFirst = consolidate(probe, candidate, pairs);
    return view;
}

} // namespace fp::pairs
