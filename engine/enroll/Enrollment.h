#pragma once
// One finger's enrollment: a few impressions are judged one by one and together they become the
// registration template (the best of them its main view).
//
// A sample is refused when its image is too poor, or when it matches none of the samples already
// accepted (the person changed finger, or the press slipped); the enrollment then goes on. Too many
// refusals in a row end it, since a caller who keeps presenting unusable prints needs to be told.
#include "core/Features.h"
#include "match/MatchTemplate.h"

#include <vector>

namespace fp {

enum class EnrollStep {
    Succeeded = 0, // the last sample needed was accepted; result() holds the template
    Failed = 1,    // too many refused samples; nothing enrolled
    Continue = 2,  // sample accepted, more needed
    Rejected = 3,  // sample refused, the enrollment goes on
};

enum class RejectReason { None, PoorQuality, DifferentFinger };

struct EnrollmentOptions {
    int sampleCount = 3;
    int minQuality = 20;        // Features.quality below this is a poor image
    int minMinutiae = 12;       // fewer minutiae cannot be told apart from other fingers reliably
    int sameFingerScore = 20;   // score a new sample must reach against one accepted sample
    int maxRejectionsInRow = 6;
};

class Enrollment {
public:
    explicit Enrollment(EnrollmentOptions options = {});

    EnrollStep addSample(const Features& sample);

    bool finished() const { return m_finished; }
    int accepted() const { return static_cast<int>(m_samples.size()); }
    int remaining() const { return m_finished ? 0 : m_options.sampleCount - accepted(); }
    RejectReason lastRejectReason() const { return m_lastReject; }
    // The registration template after Succeeded: the accepted sample that agrees best with the others as
    // its main view, the other accepted samples as further views.
    const Features& result() const { return m_result; }

private:
    struct Sample {
        Features features;
        MatchTemplate prepared;
    };

    EnrollStep reject(RejectReason reason);
    void chooseResult();

    EnrollmentOptions m_options;
    std::vector<Sample> m_samples;
    Features m_result;
    RejectReason m_lastReject = RejectReason::None;
    int m_rejectionsInRow = 0;
    bool m_finished = false;
};

} // namespace fp
