#pragma once
// Where a weak genuine pair would stand under its true alignment. The true alignment is had through a
// third impression of the finger that matches both: the alignments of the first onto it and of it onto
// the second, composed, then fitted again on the minutiae that pair up under it.
#include "match/Matcher.h"

#include <string>

namespace fp::pairs {

struct ReferenceView {
    int third = 0;              // the impression the reference went through (0: none)
    int thirdScore = 0;         // the weaker of its two scores
    float turn = 0;             // degrees between the alignment found and the reference
    float shift = 0;            // pixels between where the two put the probe's centre
    MatchEvidence underReference; // mates and common minutiae under the reference, the local similarity as found
    MatchEvidence truePairsFirst; // the comparison with the reference's pairs placed first in the relaxation
};

// probe and candidate: two impressions of one finger; thirds: the finger's other impressions (empty
// templates are skipped), with their impression numbers.
ReferenceView referenceView(const MatchTemplate& probe, const MatchTemplate& candidate, const MatchEvidence& found,
                            std::span<const MatchTemplate* const> thirds, std::span<const int> impressions);

} // namespace fp::pairs
