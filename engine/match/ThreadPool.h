#pragma once
// A fixed set of worker threads that run batches of indexed tasks; the calling thread works too,
// so a batch finishes even when every worker is busy with another caller's batch.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace fp {

class ThreadPool {
public:
    explicit ThreadPool(unsigned workers);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Runs task(0) ... task(count - 1), spread over the workers and the caller; returns when all are done.
    void run(std::size_t count, const std::function<void(std::size_t)>& task);

    unsigned workers() const { return static_cast<unsigned>(m_threads.size()); }

private:
    struct Batch;
    void workerLoop();
    static void work(Batch& batch);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Batch*> m_queue;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

} // namespace fp
