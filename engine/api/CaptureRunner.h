#pragma once
// One capture for one caller, whatever its source (a terminal's bytes, an image file, the scanner).
#include "api/EngineState.h"
#include "core/Image.h"
#include "core/Result.h"

#include <array>
#include <cstdint>
#include <span>

namespace fp {

// A terminal's raw sensor pixels (told by their byte count) or an image file's bytes.
Result<Image> decodeCaptured(std::span<const std::uint8_t> bytes);

// Keeps the image as the caller's last, extracts it, then identifies, enrolls or only keeps the
// templates, as ExtractImageFromSensor documents; raises the events for the engine's own caller.
Result<int> runCapture(EngineState& state, FpEngineX::CallerKey caller, Image image, bool identify,
                       std::array<int, 2>& result);

} // namespace fp
