#pragma once
// Minutiae of synthetic fingers without drawing any image: for galleries of hundreds of thousands
// of templates (1:N scale tests and benchmarks), where growing and extracting each print would
// take far too long. The minutiae lie along the finger's own ridge directions, and each impression
// moves them with the same placement and skin distortion its image would show.
#include "core/Features.h"
#include "synth/Finger.h"
#include "synth/Impression.h"

namespace fp::synth {

// What an extractor gets wrong, on top of what the finger and its placement change.
struct MinutiaeNoise {
    double missing = 0.10;   // share of the true minutiae an impression loses
    double spurious = 0.08;  // false minutiae added, as a share of the true ones seen
    double positionSigma = 1.0; // pixels
    double angleSigma = 0.05;   // radians

    // No error at all: the true minutiae of what the impression shows.
    static constexpr MinutiaeNoise none() { return {0.0, 0.0, 0.0, 0.0}; }
};

// The minutiae of the whole fingertip, in master-print pixels (deterministic in the identity).
fp::Features fingerMinutiae(const Finger& finger);

// The minutiae one impression would show, in window pixels of options.width x options.height.
// Given the true minutiae of a grown master print (masterMinutiae) and MinutiaeNoise::none(), these
// are the true minutiae of the image renderImpression draws for the same impression.
fp::Features impressionMinutiae(const Finger& finger, int impression, const ImpressionOptions& options = {},
                                const MinutiaeNoise& noise = {});
fp::Features impressionMinutiae(const Finger& finger, const fp::Features& skinMinutiae, int impression,
                                const ImpressionOptions& options = {}, const MinutiaeNoise& noise = {});

} // namespace fp::synth
