#pragma once
// Oriented Gabor filters for every ridge direction and period the master prints use, built once.
// Looking a filter up per pixel is what makes iterative ridge growth affordable.
#include <array>
#include <vector>

namespace fp::synth {

class GaborBank {
public:
    static constexpr int kRadius = 7;
    static constexpr int kSize = 2 * kRadius + 1;
    // Rows are padded to a multiple of four so that the filter loop works in fixed groups of lanes.
    static constexpr int kStride = 16;
    static constexpr int kAngles = 64;
    static constexpr float kMinPeriod = 6.0f;
    static constexpr float kPeriodStep = 0.5f;
    static constexpr int kPeriods = 16; // 6.0 .. 13.5 pixels

    static const GaborBank& instance();

    int index(float angle, float period) const;
    const float* filter(int index) const { return &m_taps[static_cast<std::size_t>(index) * kSize * kStride]; }

private:
    GaborBank();

    std::vector<float> m_taps;
};

} // namespace fp::synth
