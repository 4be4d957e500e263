#pragma once
// Templates of a full zone load put into the cache on every core: the engine works out each template's
// search form without holding its cache, so adds from several threads run side by side.
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "core/Result.h"

namespace tavo {

class TemplateCache;

struct PendingTemplate {
    int userId = 0;
    QString text;
    qint64 templateId = 0;
};

// One thread per core, kept for as long as the adder lives: a load hands it one batch after another and
// reads the next one from the database while this one is added.
class BatchAdder {
public:
    explicit BatchAdder(TemplateCache& cache);
    ~BatchAdder();
    BatchAdder(const BatchAdder&) = delete;
    BatchAdder& operator=(const BatchAdder&) = delete;

    // Starts adding the batch and returns at once; the batch must stay as it is until finish().
    void start(const std::vector<PendingTemplate>& batch);
    // Waits for the batch started last. One entry per template, in order: empty when it was added, else
    // why not.
    std::vector<std::optional<fp::Error>> finish();

private:
    void work();

    TemplateCache& m_cache;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    const std::vector<PendingTemplate>* m_batch = nullptr; // null between batches
    std::vector<std::optional<fp::Error>> m_failures;
    std::atomic<std::size_t> m_next{0};
    std::size_t m_generation = 0;
    unsigned m_busy = 0;
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};

// A single batch on every core.
std::vector<std::optional<fp::Error>> addAll(TemplateCache& cache, const std::vector<PendingTemplate>& batch);

} // namespace tavo
