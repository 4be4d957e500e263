#pragma once
// How many minutiae two prints share once aligned. The pairs that decided the local similarity each
// propose a rotation and shift (and all of them together one more); the proposal that most of the
// relaxed pairs agree with is taken, every minutia of one print then looks for a partner of about the
// same direction near its place in the other, the alignment is refined on the mates, and each print's
// minutiae inside the other's area are counted (those it could have shared). A true mate shares most of them; a chance agreement of a few
// neighbourhoods does not.
#include "match/ConvexHull.h"
#include "match/MatchTemplate.h"

#include <cmath>
#include <cstdint>
#include <span>

namespace fp {

struct Anchor {
    std::uint16_t a; // index into a.minutiae()
    std::uint16_t b; // index into b.minutiae()
    float weight;
};

// How closely the mates agree with the alignment, as root mean squares over them: the distance from where
// the alignment put each minutia to its partner and the tolerance it was allowed there (pixels), and the
// turn between their directions (radians). Partners found by chance lie spread over the tolerance (an
// offset near 0.71 of the reach, a turn near 0.2 rad); true mates lie closer.
struct MateFit {
    float offset = 0;
    float reach = 0;
    float turn = 0;
};

// A rotation about the origin, then a shift: a's point (x, y) lands at
// (cos r x - sin r y + tx, sin r x + cos r y + ty) in b's frame.
struct RigidAlignment {
    float rotation = 0; // radians
    float tx = 0, ty = 0;
    Point2 apply(float x, float y) const {
        const float c = std::cos(rotation), s = std::sin(rotation);
        return {c * x - s * y + tx, s * x + c * y + ty};
    }
};

struct SharedMinutiae {
    int mated = 0;   // one-to-one pairs of minutiae that agree with the alignment
    // Minutiae of a inside b's area once aligned, those without a partner counted by their quality
    // (unmatedWeight, MinutiaQuality.h); at least mated. And the same of b inside a's area.
    int commonA = 0;
    int commonB = 0;
    // Mates whose type (ending or bifurcation) both prints report: the same type, and not.
    int sameType = 0;
    int otherType = 0;
    MateFit fit;
    RigidAlignment alignment; // the one the mates were found with
};

// paired: the pairs the relaxation weighed (indices into a.minutiae() and b.minutiae()), by which the
// proposed alignments are judged before the best is used to mate all minutiae.
SharedMinutiae shareMinutiae(const MatchTemplate& a, const MatchTemplate& b, std::span<const Anchor> anchors,
                             std::span<const Anchor> paired);

} // namespace fp
