#pragma once
// The true minutiae of a grown master print, found independently of the engine's extractor, so
// that extraction can be measured against them on synthetic impressions.
#include "core/Features.h"
#include "synth/MasterPrint.h"

namespace fp::synth {

// Ridge endings and bifurcations in master-print pixels, directions after the ISO 19794-2 habit:
// an ending points along its ridge away from the end, a bifurcation into the valley between its
// branches. A bifurcation is found as the end of the valley inside its fork, so its position is
// that valley end (within about half a ridge period of the fork). Minutiae closer than 8 pixels
// to the fingertip outline, and ridge fragments shorter than 10 pixels, are left out.
fp::Features masterMinutiae(const MasterPrint& master);

} // namespace fp::synth
