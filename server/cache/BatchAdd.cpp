/*
 * Runs a pool of worker threads that add the templates of a batch to the cache side by side.
 * start() publishes the batch under the mutex, resets the failure list and raises a generation
 * count to wake the workers. Each worker claims indices through the atomic m_next and records
 * failures by index. finish() waits until every index is claimed and no worker is busy, then hands
 * back the failures; the destructor stops and joins the workers.
 */
#include "BatchAdd.h"

#include <algorithm>

#include "TemplateCache.h"

namespace tavo {

BatchAdder::BatchAdder(TemplateCache& cache) : m_cache(cache)
{
    // hardware_concurrency() may return 0, so the pool always has at least one thread.
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    m_threads.reserve(threads);
    for (unsigned t = 0; t < threads; ++t)
        m_threads.emplace_back([this] { work(); });
}

BatchAdder::~BatchAdder()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    for (auto& thread : m_threads)
        thread.join();
}

void BatchAdder::start(const std::vector<PendingTemplate>& batch)
{
    {
        std::lock_guard lock(m_mutex);
        m_batch = &batch;
        m_failures.assign(batch.size(), std::nullopt);
        m_next = 0;
        // The generation is what lets a worker tell a new batch from one it has already run.
        ++m_generation;
    }
    m_wake.notify_all();
}

std::vector<std::optional<fp::Error>> BatchAdder::finish()
{
    std::unique_lock lock(m_mutex);
    // finish() without a started batch returns an empty list.
    if (m_batch == nullptr)
        return {};
    // Every template taken by a thread, and no thread still working on one.
    m_done.wait(lock, [this] { return m_busy == 0 && m_next >= m_batch->size(); });
    m_batch = nullptr; // a thread that wakes only now finds nothing to do
    return std::move(m_failures);
}

void BatchAdder::work()
{
    std::size_t seen = 0;
    for (;;) {
        const std::vector<PendingTemplate>* batch = nullptr;
        {
            std::unique_lock lock(m_mutex);
            // A worker whose `seen` already equals the generation sleeps again, so a spurious
            // wakeup never reruns a batch.
            m_wake.wait(lock, [&] { return m_stop || (m_generation != seen && m_batch != nullptr); });
            if (m_stop)
                return;
            seen = m_generation;
            batch = m_batch;
            ++m_busy;
        }
        // Each m_next++ hands out one index to exactly one thread: with 3 templates and 2 threads,
        // the claims 0, 1 and 2 are added, and the claims 3 and 4 end both loops.
        for (std::size_t i = m_next++; i < batch->size(); i = m_next++) {
            // Each slot of m_failures is written only by the thread that claimed its index.
            if (auto added = m_cache.addText((*batch)[i].userId, (*batch)[i].text); !added)
                m_failures[i] = added.error();
        }
        {
            std::lock_guard lock(m_mutex);
            --m_busy;
        }
        m_done.notify_all();
    }
}

std::vector<std::optional<fp::Error>> addAll(TemplateCache& cache, const std::vector<PendingTemplate>& batch)
{
    // addAll creates and joins a whole pool for a single batch.
    BatchAdder adder(cache);
    adder.start(batch);
    return adder.finish();
}

} // namespace tavo
