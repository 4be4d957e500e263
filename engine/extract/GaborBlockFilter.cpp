#include "extract/GaborBlockFilter.h"

#include <algorithm>
#include <cstring>

#if defined(__GNUC__) && defined(__x86_64__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define FP_X86_FILTERS 1
#include <immintrin.h>
#endif

namespace fp {

namespace {

// Where the processor has AVX2 and FMA a copy compiled for them does a tap in one instruction per
// block row, chosen once at load time. Not under ThreadSanitizer: the load-time choice runs before
// the sanitizer's run time is up and crashes the program.
#ifdef FP_X86_FILTERS
#define FP_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define FP_VECTOR_CLONES
#endif

static_assert(kBlockSize == 8, "one block row is one vector of eight lanes");
typedef float Lanes __attribute__((vector_size(kBlockSize * sizeof(float))));

void store(Plane<float>& out, int x0, int y, const float* values)
{
    if (y >= out.height)
        return;
    const int n = std::min(kBlockSize, out.width - x0);
    std::copy(values, values + n, out.row(y) + x0);
}

// Each tap is applied to all eight block rows at once: eight independent sums keep the
// multiply-add unit busy instead of waiting on one running total.
FP_VECTOR_CLONES
void filterPortable(const Plane<float>& padded, const float* k, int x0, int y0, Plane<float>& out)
{
    Lanes acc[kBlockSize] = {};
    for (int ky = 0; ky < kGaborSize; ++ky) {
        const float* krow = k + ky * kGaborSize;
        const float* src = padded.row(y0 + ky) + x0;
        for (int kx = 0; kx < kGaborSize; ++kx) {
            const float kv = krow[kx];
#pragma GCC unroll 8
            for (int r = 0; r < kBlockSize; ++r) {
                Lanes v;
                std::memcpy(&v, src + static_cast<std::ptrdiff_t>(r) * padded.width + kx, sizeof v);
                acc[r] += kv * v;
            }
        }
    }
    for (int r = 0; r < kBlockSize; ++r) {
        float values[kBlockSize];
        std::memcpy(values, &acc[r], sizeof values);
        store(out, x0, y0 + r, values);
    }
}

#ifdef FP_X86_FILTERS
// Two blocks side by side, each with its own kernel, make one row of sixteen lanes: a tap is one
// load and one multiply-add per row for both blocks (half the loads and multiply-adds of the
// eight-lane form), with the two kernels' taps spread over the lanes of their block. Each lane does
// the same multiply-adds in the same order as the AVX2 copy, so both give the same image bit for bit.
__attribute__((target("avx512f,fma")))
void filterAvx512(const Plane<float>& padded, const float* const* kernels, int blocks, int x0, int y0,
                  Plane<float>& out)
{
    const std::ptrdiff_t stride = padded.width;
    __m512 acc[kBlockSize];
    for (__m512& a : acc)
        a = _mm512_setzero_ps();
    const float* k0 = kernels[0];
    const float* k1 = kernels[blocks > 1 ? 1 : 0];
    constexpr __mmask16 kSecondBlock = 0xFF00;
    // A block alone (at the frame's right edge, say) reads only its own lanes: the frame may end there.
    const __mmask16 lanes = blocks > 1 ? 0xFFFF : 0x00FF;
    for (int ky = 0; ky < kGaborSize; ++ky) {
        const float* src = padded.row(y0 + ky) + x0;
        for (int kx = 0; kx < kGaborSize; ++kx) {
            const int tap = ky * kGaborSize + kx;
            const __m512 kv = _mm512_mask_broadcastss_ps(_mm512_set1_ps(k0[tap]), kSecondBlock, _mm_load_ss(k1 + tap));
#pragma GCC unroll 8
            for (int r = 0; r < kBlockSize; ++r)
                acc[r] = _mm512_fmadd_ps(kv, _mm512_maskz_loadu_ps(lanes, src + r * stride + kx), acc[r]);
        }
    }
    for (int r = 0; r < kBlockSize; ++r) {
        alignas(64) float values[2 * kBlockSize];
        _mm512_store_ps(values, acc[r]);
        for (int b = 0; b < blocks; ++b)
            store(out, x0 + b * kBlockSize, y0 + r, values + b * kBlockSize);
    }
}
#endif

} // namespace

bool blockFilterAvailable(BlockFilterPath path)
{
    switch (path) {
    case BlockFilterPath::Portable: return true;
    case BlockFilterPath::Avx512:
#ifdef FP_X86_FILTERS
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("fma");
#else
        return false;
#endif
    }
    return false;
}

BlockFilterPath bestBlockFilter()
{
    static const BlockFilterPath best =
        blockFilterAvailable(BlockFilterPath::Avx512) ? BlockFilterPath::Avx512 : BlockFilterPath::Portable;
    return best;
}

void filterBlocks(BlockFilterPath path, const Plane<float>& padded, const float* const* kernels, int blocks, int x0,
                  int y0, Plane<float>& out)
{
#ifdef FP_X86_FILTERS
    if (path == BlockFilterPath::Avx512) {
        filterAvx512(padded, kernels, blocks, x0, y0, out);
        return;
    }
#endif
    (void)path;
    for (int b = 0; b < blocks; ++b)
        filterPortable(padded, kernels[b], x0 + b * kBlockSize, y0, out);
}

} // namespace fp
