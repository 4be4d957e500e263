// Lists every comparison of FVC-style impression sets, one line each, with what its score rests on:
// the relaxed local similarity, the minutiae of both prints, the pairs relaxed, the minutiae mated once
// aligned and those of each print inside the other's area, and how closely the mates lie to where the
// alignment put them (root mean square offset and tolerance in pixels, turn in radians). Genuine pairs
// (kind g) are the FVC ones; impostors are every pair of different fingers within a set (i) and across
// sets (x; FVC2000 DB1 and DB2, taken from the same fingers, left out).
//   fp-pairs [--genuine] DIR... > pairs.tsv
// With --reference, only the genuine pairs scoring below N (20 if not given), each with where it would
// stand under its true alignment, had through the third impression of the finger that matches both
// best (Reference.h): that impression and its weaker score, the turn (degrees) and shift (pixels)
// between the alignment found and the reference, the score, mates and common minutiae under the
// reference, and the score, local similarity and mates with the reference's pairs kept whole for the
// relaxation.
//   fp-pairs --reference [N] DIR... > weak.tsv
#include "fp-eval/Evaluation.h"
#include "fp-eval/ImageSet.h"
#include "fp-eval/ParallelFor.h"
#include "match/Matcher.h"
#include "Reference.h"

#include <charconv>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

using namespace fp;
using namespace fp::eval;

namespace {

struct Print {
    int set;
    SampleId id;
    const MatchTemplate* prepared;
};

bool sameFingers(const SetEvaluation& a, const SetEvaluation& b) {
    const auto shared = [](const SetEvaluation& s) {
        return s.collection == "fvc2000" && (s.name.starts_with("DB1_") || s.name.starts_with("DB2_"));
    };
    return shared(a) && shared(b);
}

std::string line(char kind, const Print& p, const Print& q) {
    const MatchEvidence e = matchEvidence(*q.prepared, *p.prepared);
    const double s = similarityOf(e);
    char text[320];
    std::snprintf(text, sizeof text, "%c\t%d\t%d\t%d\t%d\t%d\t%d\t%.6f\t%.6f\t%d\t%zu\t%zu\t%d\t%d\t%d\t%d\t%.0f\t%.0f\t%.2f\t%.2f\t%.3f\t%d\t%d\n", kind, p.set,
                  p.id.finger, p.id.impression, q.set, q.id.finger, q.id.impression, s, e.local, scoreFromSimilarity(s),
                  q.prepared->allMinutiae().size(), p.prepared->allMinutiae().size(), e.pairs, e.mated, e.commonA, e.commonB,
                  q.prepared->area().surface(), p.prepared->area().surface(), e.fit.offset, e.fit.reach, e.fit.turn, e.sameType, e.otherType);
    return text;
}

std::string referenceLine(const Print& p, const Print& q, std::span<const Print> finger, int below) {
    const MatchEvidence e = matchEvidence(*q.prepared, *p.prepared);
    const int score = scoreFromSimilarity(similarityOf(e));
    if (score >= below) return {};
    std::vector<const MatchTemplate*> thirds;
    std::vector<int> impressions;
    for (const Print& t : finger)
        if (t.id.impression != p.id.impression && t.id.impression != q.id.impression)
            thirds.push_back(t.prepared), impressions.push_back(t.id.impression);
    const pairs::ReferenceView v = pairs::referenceView(*q.prepared, *p.prepared, e, thirds, impressions);
    const MatchEvidence& r = v.underReference;
    const MatchEvidence& t = v.truePairsFirst;
    char text[320];
    std::snprintf(text, sizeof text, "%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%.0f\t%.0f\t%d\t%d\t%d\t%d\t%d\t%.4f\t%d\n", p.set,
                  p.id.finger, p.id.impression, q.id.impression, score, e.mated, e.commonA, e.commonB, v.third, v.thirdScore,
                  v.turn, v.shift, scoreFromSimilarity(similarityOf(r)), r.mated, r.commonA, r.commonB,
                  scoreFromSimilarity(similarityOf(t)), t.local, t.mated);
    return text;
}

} // namespace

int main(int argc, char** argv) {
    bool genuineOnly = false;
    int referenceBelow = 0; // 0: no reference
    std::vector<SetEvaluation> sets;
    std::vector<ImageSet> listings;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--genuine") {
            genuineOnly = true;
            continue;
        }
        if (arg == "--reference") {
            referenceBelow = 20;
            if (i + 1 < argc) {
                const std::string_view next = argv[i + 1];
                int n = 0;
                if (std::from_chars(next.data(), next.data() + next.size(), n).ptr == next.data() + next.size() && n > 0)
                    referenceBelow = n, ++i;
            }
            continue;
        }
        auto listed = listImageSet(argv[i]);
        if (!listed) {
            std::fprintf(stderr, "fp-pairs: %s: %s\n", argv[i], listed.error().message.c_str());
            return 1;
        }
        EvaluationOptions options;
        options.enrollSamples = 0;
        sets.push_back(evaluateImageSet(*listed, options));
        listings.push_back(std::move(*listed));
    }
    if (sets.empty()) {
        std::fprintf(stderr, "usage: fp-pairs [--genuine | --reference [N]] DIR...\n");
        return 2;
    }
    std::vector<Print> prints;
    for (std::size_t s = 0; s < sets.size(); ++s)
        for (std::size_t k = 0; k < listings[s].files.size(); ++k)
            if (!sets[s].templates[k].empty())
                prints.push_back({static_cast<int>(s), listings[s].files[k].id, &sets[s].templates[k]});
    std::vector<std::string> rows(prints.size());
    if (referenceBelow > 0) {
        // Prints of one finger lie side by side.
        parallelFor(prints.size(), defaultThreadCount(), [&](std::size_t i) {
            const Print& p = prints[i];
            std::size_t first = i, last = i;
            while (first > 0 && prints[first - 1].set == p.set && prints[first - 1].id.finger == p.id.finger) --first;
            while (last + 1 < prints.size() && prints[last + 1].set == p.set && prints[last + 1].id.finger == p.id.finger) ++last;
            const std::span<const Print> finger(prints.data() + first, last - first + 1);
            for (std::size_t j = i + 1; j <= last; ++j) rows[i] += referenceLine(p, prints[j], finger, referenceBelow);
        });
        std::fputs("set\tfinger\timpressionA\timpressionB\tscore\tmated\tcommonA\tcommonB\tthird\tthirdScore\tturn\tshift\t"
                   "scoreReference\tmatedReference\tcommonAReference\tcommonBReference\tscoreTruePairs\tlocalTruePairs\tmatedTruePairs\n",
                   stdout);
        for (const auto& r : rows) std::fputs(r.c_str(), stdout);
        return 0;
    }
    parallelFor(prints.size(), defaultThreadCount(), [&](std::size_t i) {
        const Print& p = prints[i];
        for (std::size_t j = i + 1; j < prints.size(); ++j) {
            const Print& q = prints[j];
            const bool sameSet = p.set == q.set;
            if (sameSet && p.id.finger == q.id.finger) {
                rows[i] += line('g', p, q);
            } else if (!genuineOnly && (sameSet || !sameFingers(sets[static_cast<std::size_t>(p.set)], sets[static_cast<std::size_t>(q.set)]))) {
                rows[i] += line(sameSet ? 'i' : 'x', p, q);
            }
        }
    });
    std::fputs("kind\tsetA\tfingerA\timpressionA\tsetB\tfingerB\timpressionB\tsimilarity\tlocal\tscore\tminutiaeA\tminutiaeB\tpairs\tmated\tcommonA\tcommonB\tareaA\tareaB\tmateOffset\tmateReach\tmateTurn\tsameType\totherType\n", stdout);
    for (const auto& r : rows) std::fputs(r.c_str(), stdout);
    return 0;
}
