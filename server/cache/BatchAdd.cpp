#include "BatchAdd.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "TemplateCache.h"

namespace tavo {

std::vector<std::optional<fp::Error>> addAll(TemplateCache& cache, const std::vector<PendingTemplate>& batch)
{
    std::vector<std::optional<fp::Error>> failures(batch.size());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < batch.size(); i = next++) {
            if (auto added = cache.addText(batch[i].userId, batch[i].text); !added)
                failures[i] = added.error();
        }
    };
    const unsigned helpers = std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()) - 1,
                                                   batch.size() / 2);
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    for (unsigned t = 0; t < helpers; ++t)
        threads.emplace_back(work);
    work();
    for (auto& thread : threads)
        thread.join();
    return failures;
}

} // namespace tavo
