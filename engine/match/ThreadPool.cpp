/*
 * Runs each batch on the caller and on helpers drawn from a shared queue. run() queues the batch's
 * address once per helper it wants, and workers pop it and claim indices alongside the caller. The
 * batch lives on run()'s stack, so run() withdraws unclaimed entries and waits until every index
 * is done and no worker is still inside it.
 */
#include "match/ThreadPool.h"

#include <algorithm>
#include <atomic>

namespace fp {

struct ThreadPool::Batch {
    const std::function<void(std::size_t)>* task = nullptr;
    std::size_t count = 0;
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t done = 0;   // guarded by mutex
    unsigned helpers = 0;   // workers inside work(); guarded by mutex
};

ThreadPool::ThreadPool(unsigned workers) {
    for (unsigned i = 0; i < workers; ++i) m_threads.emplace_back([this] { workerLoop(); });
}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (auto& t : m_threads) t.join();
}

void ThreadPool::work(Batch& batch) {
    std::size_t finished = 0;
    for (;;) {
        // fetch_add gives each index to exactly one thread; an index at or past count ends that
        // thread's share.
        const std::size_t i = batch.next.fetch_add(1);
        if (i >= batch.count) break;
        (*batch.task)(i);
        ++finished;
    }
    std::lock_guard lock(batch.mutex);
    batch.done += finished;
}

void ThreadPool::workerLoop() {
    for (;;) {
        Batch* batch = nullptr;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            // Reached only when stopping with the queue empty, so batches still queued are taken
            // before a worker exits.
            if (m_queue.empty()) return;
            batch = m_queue.front();
            m_queue.pop_front();
            // Registered while the batch is still reachable, so its owner waits for us before it goes.
            std::lock_guard batchLock(batch->mutex);
            ++batch->helpers;
        }
        work(*batch);
        std::lock_guard lock(batch->mutex);
        --batch->helpers;
        batch->changed.notify_all();
    }
}

void ThreadPool::run(std::size_t count, const std::function<void(std::size_t)>& task) {
    if (count == 0) return;
    Batch batch;
    batch.task = &task;
    batch.count = count;
    // The caller takes a share itself: count 3 with 8 workers queues 2 helpers.
    const std::size_t helpers = std::min<std::size_t>(m_threads.size(), count - 1);
    if (helpers > 0) {
        {
            std::lock_guard lock(m_mutex);
            for (std::size_t h = 0; h < helpers; ++h) m_queue.push_back(&batch);
        }
        m_wake.notify_all();
    }
    work(batch);
    {
        // Nobody may pick the batch up once it is over.
        std::lock_guard lock(m_mutex);
        m_queue.erase(std::remove(m_queue.begin(), m_queue.end(), &batch), m_queue.end());
    }
    std::unique_lock lock(batch.mutex);
    // helpers must reach 0 too: a helper still locks and notifies the batch after work() returns.
    batch.changed.wait(lock, [&] { return batch.done == batch.count && batch.helpers == 0; });
}

} // namespace fp
