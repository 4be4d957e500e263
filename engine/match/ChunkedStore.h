#pragma once
// An append-only store of small runs of values, in fixed-size chunks that never move. A gallery slice
// grows by a template at a time to hundreds of thousands: a single vector would copy everything it holds
// on each growth (and touch fresh pages each time), or keep up to half of itself spare. Here a run is
// named by one number and stays contiguous; the spare room is the rest of the last chunk, and what a
// run does not fit into at the end of a chunk (less than one run).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace fp {

template <class T, unsigned ChunkBits>
class ChunkedStore {
public:
    static constexpr std::size_t kChunkSize = std::size_t{1} << ChunkBits;
    static constexpr std::size_t kMaxRun = kChunkSize;

    // Room for a run of n values (n <= kMaxRun), filled from `values`; returns the run's position.
    std::uint32_t append(std::span<const T> values) {
        if (m_chunks.empty() || m_used + values.size() > kChunkSize) {
            m_chunks.push_back(std::make_unique_for_overwrite<T[]>(kChunkSize));
            m_used = 0;
        }
        const auto at = static_cast<std::uint32_t>((m_chunks.size() - 1) << ChunkBits | m_used);
        std::copy(values.begin(), values.end(), m_chunks.back().get() + m_used);
        m_used += values.size();
        m_stored += values.size();
        return at;
    }
    std::span<const T> run(std::uint32_t at, std::size_t n) const {
        return {m_chunks[at >> ChunkBits].get() + (at & (kChunkSize - 1)), n};
    }
    // Values appended so far.
    std::size_t size() const { return m_stored; }
    std::size_t memoryBytes() const {
        return m_chunks.capacity() * sizeof(m_chunks[0]) + m_chunks.size() * kChunkSize * sizeof(T);
    }

private:
    std::vector<std::unique_ptr<T[]>> m_chunks;
    std::size_t m_used = 0; // of the last chunk
    std::size_t m_stored = 0;
};

} // namespace fp
