/*
 * Polls a folder on a thread of its own and hands each new regular file that decodes as an image
 * over as one press, in sorted path order. start() stops any earlier run, checks that the folder
 * exists, resets the seen and failed sets and launches run(). run() scans, then sleeps for the
 * poll interval on a condition variable that stop() signals. A file that fails to decode is tried
 * again on later scans until two tries in a row see the same size; it is then reported once
 * through onError and skipped from then on.
 */
#include "sensor/FolderScanner.h"

#include "image/ImageCodec.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fp {

namespace fs = std::filesystem;

FolderScanner::FolderScanner(std::string folder, std::chrono::milliseconds pollInterval)
    : m_folder(std::move(folder)), m_pollInterval(pollInterval) {}

FolderScanner::~FolderScanner() { stop(); }

ScannerStart FolderScanner::start(ScannerHandlers handlers) {
    // Joining any earlier thread first means the handlers and sets below are never replaced while
    // a scan uses them.
    stop();
    std::error_code ec;
    if (m_folder.empty() || !fs::is_directory(m_folder, ec)) {
        std::lock_guard lock(m_mutex);
        m_lastError = "image folder not found: " + m_folder;
        return ScannerStart::NoReader;
    }
    std::lock_guard lock(m_mutex);
    m_handlers = std::move(handlers);
    m_seen.clear();
    m_failedSizes.clear();
    m_stopping = false;
    m_running = true;
    m_lastError.clear();
    // The new thread's first lock in run() waits until this lock_guard is released, so it sees the
    // state set above.
    m_thread = std::thread([this] { run(); });
    return ScannerStart::Ready;
}

void FolderScanner::stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
    std::lock_guard lock(m_mutex);
    m_running = false;
}

std::string FolderScanner::serial() const {
    std::lock_guard lock(m_mutex);
    return m_running ? "folder:" + m_folder : std::string();
}

std::string FolderScanner::lastError() const {
    std::lock_guard lock(m_mutex);
    return m_lastError;
}

void FolderScanner::run() {
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        lock.unlock();
        takeNewFiles();
        lock.lock();
        // The predicate makes a stop() that happened while files were being taken end the wait at
        // once, instead of after a full interval.
        m_wake.wait_for(lock, m_pollInterval, [this] { return m_stopping; });
    }
}

void FolderScanner::takeNewFiles() {
    std::vector<std::string> fresh;
    std::error_code ec;
    for (fs::directory_iterator it(m_folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->is_regular_file(typeError) && !m_seen.contains(it->path().string())) {
            fresh.push_back(it->path().string());
        }
    }
    // Plain string order of the full paths, so "a10.png" comes before "a2.png".
    std::sort(fresh.begin(), fresh.end());
    for (const std::string& path : fresh) {
        {
            std::lock_guard lock(m_mutex);
            // Checked before each file so that stop() does not wait for a long backlog to be
            // decoded.
            if (m_stopping) {
                return;
            }
        }
        Result<Image> image = loadImageFile(path);
        if (!image) {
            // A file still being written fails to decode; it is tried again once its size has changed.
            std::error_code sizeError;
            const auto size = fs::file_size(path, sizeError);
            auto [failed, isNew] = m_failedSizes.try_emplace(path, size);
            // Example: the first failure records size 1000 and leaves the file unseen. If the next
            // scan still finds 1000, the file is marked seen and reported. If it finds 1500, the
            // size is updated and the file is tried once more.
            if (!isNew && failed->second == size) {
                m_seen.insert(path);
                if (m_handlers.onError) {
                    m_handlers.onError(path + ": " + image.error().message);
                }
            }
            failed->second = size;
            continue;
        }
        // A successful file becomes a full press: touching, then the image, then leaving, in that
        // order.
        m_seen.insert(path);
        m_failedSizes.erase(path);
        if (m_handlers.onFingerTouching) {
            m_handlers.onFingerTouching();
        }
        if (m_handlers.onImage) {
            m_handlers.onImage(std::move(image).value());
        }
        if (m_handlers.onFingerLeaving) {
            m_handlers.onFingerLeaving();
        }
    }
}

} // namespace fp
