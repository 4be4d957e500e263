#pragma once
// What one caller of the engine (the engine's own scanner user, a terminal, a connection) has captured,
// compared and is enrolling. Kept apart per caller so that concurrent callers never see each other's
// images or samples.
#include "core/Features.h"
#include "core/Image.h"
#include "enroll/Enrollment.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace fp {

struct CallerSession {
    // Held for a whole capture so that one caller's captures do not interleave; recursive because an
    // event handler of the capture may load another image for the same caller.
    std::recursive_mutex captureMutex;
    // Guards the fields below; held only briefly, never while an event handler runs.
    mutable std::mutex mutex;
    std::optional<Image> lastImage;
    std::vector<std::uint8_t> regTemplate;
    std::vector<std::uint8_t> verTemplate;
    int lastScore = 0;
    std::optional<Enrollment> enrollment;
    // Set while OnFeatureInfo runs for an enrollment sample: EnrollIndex and IsRegister then report the
    // enrollment as it stood when the sample came in, even if this sample ended it.
    std::optional<int> heldEnrollIndex;
};

} // namespace fp
