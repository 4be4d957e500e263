// Lists every comparison of FVC-style impression sets, one line each, with what its score rests on:
// the relaxed local similarity, the minutiae of both prints, the pairs relaxed, the minutiae mated once
// aligned and those of each print inside the other's area, and how closely the mates lie to where the
// alignment put them (root mean square offset and tolerance in pixels, turn in radians). Genuine pairs
// (kind g) are the FVC ones; impostors are every pair of different fingers within a set (i) and across
// sets (x; FVC2000 DB1 and DB2, taken from the same fingers, left out).
//   fp-pairs [--genuine] DIR... > pairs.tsv
#include "fp-eval/Evaluation.h"
#include "fp-eval/ImageSet.h"
#include "fp-eval/ParallelFor.h"
#include "match/Matcher.h"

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
    std::snprintf(text, sizeof text, "%c\t%d\t%d\t%d\t%d\t%d\t%d\t%.6f\t%.6f\t%d\t%zu\t%zu\t%d\t%d\t%d\t%d\t%.0f\t%.0f\t%.2f\t%.2f\t%.3f\n", kind, p.set,
                  p.id.finger, p.id.impression, q.set, q.id.finger, q.id.impression, s, e.local, scoreFromSimilarity(s),
                  q.prepared->allMinutiae().size(), p.prepared->allMinutiae().size(), e.pairs, e.mated, e.commonA, e.commonB,
                  q.prepared->area().surface(), p.prepared->area().surface(), e.fit.offset, e.fit.reach, e.fit.turn);
    return text;
}

} // namespace

int main(int argc, char** argv) {
    bool genuineOnly = false;
    std::vector<SetEvaluation> sets;
    std::vector<ImageSet> listings;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--genuine") {
            genuineOnly = true;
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
        std::fprintf(stderr, "usage: fp-pairs [--genuine] DIR...\n");
        return 2;
    }
    std::vector<Print> prints;
    for (std::size_t s = 0; s < sets.size(); ++s)
        for (std::size_t k = 0; k < listings[s].files.size(); ++k)
            if (!sets[s].templates[k].empty())
                prints.push_back({static_cast<int>(s), listings[s].files[k].id, &sets[s].templates[k]});
    std::vector<std::string> rows(prints.size());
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
    std::fputs("kind\tsetA\tfingerA\timpressionA\tsetB\tfingerB\timpressionB\tsimilarity\tlocal\tscore\tminutiaeA\tminutiaeB\tpairs\tmated\tcommonA\tcommonB\tareaA\tareaB\tmateOffset\tmateReach\tmateTurn\n", stdout);
    for (const auto& r : rows) std::fputs(r.c_str(), stdout);
    return 0;
}
