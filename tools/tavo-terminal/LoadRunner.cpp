/*
 * Runs a load test with one thread per terminal, each sending its share of requests through its
 * own TerminalClient. Results are gathered in per-thread buffers and merged under one mutex, and
 * the merged latencies are then summarised with the total wall time.
 */
#include "LoadRunner.h"

#include "TerminalClient.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace tavo::terminal {

LoadResult runLoad(const LoadOptions& options)
{
    std::mutex mutex;
    std::vector<double> latencies;
    std::size_t failures = 0;
    LoadResult result;

    const auto worker = [&](int terminal) {
        Endpoint endpoint = options.endpoint;
        if (options.spreadFrom && endpoint.from.protocol() == QAbstractSocket::IPv4Protocol)
            endpoint.from = QHostAddress(endpoint.from.toIPv4Address() + static_cast<quint32>(terminal));
        const TerminalClient client(endpoint);
        // Kept per thread so the mutex is taken once at the end, not per request.
        std::vector<double> mine;
        std::size_t myFailures = 0;
        std::vector<std::string> myErrors;
        // Interleaved shares: with 4 terminals and 10 requests, terminal 1 sends 1, 5 and 9.
        // Terminals beyond the request count send nothing.
        for (int i = terminal; i < options.requests; i += options.terminals) {
            const auto request = options.makeRequest(i);
            const auto start = std::chrono::steady_clock::now();
            const auto reply = client.exchange(request);
            const auto elapsed = std::chrono::steady_clock::now() - start;
            if (reply) {
                mine.push_back(std::chrono::duration<double, std::milli>(elapsed).count());
            } else {
                ++myFailures;
                // At most 3 messages per thread, and at most 5 kept in all.
                if (myErrors.size() < 3)
                    myErrors.push_back(reply.error().message);
            }
        }
        const std::lock_guard lock(mutex);
        latencies.insert(latencies.end(), mine.begin(), mine.end());
        failures += myFailures;
        for (auto& e : myErrors)
            if (result.firstErrors.size() < 5)
                result.firstErrors.push_back(std::move(e));
    };

    // The timed span includes thread start-up and join, so throughput covers the whole run.
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int t = 0; t < options.terminals; ++t)
        threads.emplace_back(worker, t);
    for (auto& thread : threads)
        thread.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.stats = summarise(std::move(latencies), failures, seconds);
    return result;
}

} // namespace tavo::terminal
