#pragma once
// Runs body(i) for i in [0, count) on a few threads, handing out indices one at a time so that
// uneven work (a hard image, a big template) does not leave a core idle.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace fp::eval {

inline int defaultThreadCount() {
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : static_cast<int>(n);
}

template <class Body>
void parallelFor(std::size_t count, int threads, Body body) {
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < count; i = next++)
            body(i);
    };
    const int extra = std::max(0, std::min(threads, static_cast<int>(count)) - 1);
    std::vector<std::jthread> pool;
    pool.reserve(static_cast<std::size_t>(extra));
    for (int t = 0; t < extra; ++t)
        pool.emplace_back(work);
    work();
}

} // namespace fp::eval
