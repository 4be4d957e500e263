#pragma once
// A scanner for demos and tests without hardware: every image file that appears in a folder is one
// press. Files are taken in name order, each once; those present at start are taken too. Handlers run
// on the scanner's own thread.
#include "sensor/Scanner.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace fp {

class FolderScanner final : public Scanner {
public:
    explicit FolderScanner(std::string folder, std::chrono::milliseconds pollInterval = std::chrono::milliseconds(200));
    ~FolderScanner() override;

    ScannerStart start(ScannerHandlers handlers) override;
    void stop() override;
    std::string serial() const override;
    std::string lastError() const override;

private:
    void run();
    void takeNewFiles();

    std::string m_folder;
    std::chrono::milliseconds m_pollInterval;
    ScannerHandlers m_handlers;
    std::set<std::string> m_seen;
    std::map<std::string, std::uintmax_t> m_failedSizes; // unreadable files and their size when last tried
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    bool m_running = false;
    std::string m_lastError;
    std::thread m_thread;
};

} // namespace fp
