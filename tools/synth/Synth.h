#pragma once
// Synthetic fingerprints with known identities: the finger of an identity, its master print and
// any number of impressions, each as a sensor would capture it (500 dpi, dark ridges on light).
// Same identity and impression number, same pixels.
#include "core/Image.h"
#include "synth/Finger.h"
#include "synth/Impression.h"
#include "synth/MasterPrint.h"

namespace fp::synth {

// The master print as a clean image (ridges black, valleys and outside white).
fp::Image renderMaster(const Finger& finger);
fp::Image renderMaster(const MasterPrint& master);

// One impression. The first form grows the master print each time; growing it once and passing
// it in is much faster when several impressions of a finger are wanted.
fp::Image renderImpression(const Finger& finger, int impression, const ImpressionOptions& options = {});
fp::Image renderImpression(const Finger& finger, const MasterPrint& master, int impression,
                           const ImpressionOptions& options = {});

} // namespace fp::synth
