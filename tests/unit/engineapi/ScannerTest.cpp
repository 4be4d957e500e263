// Captures from scanners end to end: the folder scanner and libfprint's virtual image reader.
#include "FingerImages.h"
#include "api/FpEngineX.h"
#include "image/ImageCodec.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace fp {
namespace {

namespace fs = std::filesystem;
using test::FingerImages;

// Collects what the engine reports from its capture thread.
class CaptureWaiter {
public:
    explicit CaptureWaiter(FpEngineX& engine) {
        // The engine calls these callbacks from its capture thread, so each one takes the mutex
        // before touching the shared fields.
        engine.SetOnCapture([this](const CaptureInfo& info) {
            std::lock_guard lock(m_mutex);
            m_capture = info;
            m_changed.notify_all();
        });
        engine.SetOnFingerTouching([this] { count(m_touches); });
        engine.SetOnFingerLeaving([this] { count(m_leaves); });
    }
    std::optional<CaptureInfo> wait() {
        std::unique_lock lock(m_mutex);
        // The wait gives up after 30 seconds and then returns an empty optional. Once a capture
        // has been stored, every later call returns it at once.
        m_changed.wait_for(lock, std::chrono::seconds(30), [this] { return m_capture.has_value(); });
        return m_capture;
    }
    int touches() const { std::lock_guard lock(m_mutex); return m_touches; }
    int leaves() const { std::lock_guard lock(m_mutex); return m_leaves; }

private:
    void count(int& counter) {
        std::lock_guard lock(m_mutex);
        ++counter;
    }
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<CaptureInfo> m_capture;
    int m_touches = 0;
    int m_leaves = 0;
};

struct TempFolder {
    fs::path path;
    // The folder name contains the process id. remove_all clears any leftovers from an earlier
    // process with the same id.
    TempFolder() : path(fs::temp_directory_path() / ("engineapi-scan-" + std::to_string(::getpid()))) {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    // The error_code overload is used so the destructor cannot throw.
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

TEST(ScannerTest, FolderScannerCapturesADroppedFileAndIdentifiesIt) {
    TempFolder folder;
    FpEngineX engine;
    ASSERT_TRUE(engine.SetThreshold(30).ok());
    const int cache = engine.OpenFPCacheDB().value();
    ASSERT_TRUE(engine.LoadImageFile(FingerImages::instance().path(5, 1), 0, 3).ok());
    // User 55 is stored from impression 1, extracted under caller 3. The dropped file is
    // impression 4 of the same finger.
    ASSERT_TRUE(engine.AddRegTemplateToFPCacheDB(cache, 55, engine.FetchVerTemplate(3).value()).ok());
    // Auto-identify is turned on so that a capture from the scanner is searched in this cache.
    // This is what fills identified and userId.
    ASSERT_TRUE(engine.SetAutoIdentify(true, cache, 0).ok());

    CaptureWaiter waiter(engine);
    engine.SetImageFolder(folder.path.string());
    ASSERT_EQ(engine.StartEngine(), StartReady) << engine.LastError();
    EXPECT_TRUE(engine.Active());
    // For the folder scanner, SensorSN is "folder:" followed by the folder path.
    EXPECT_EQ(engine.SensorSN(), "folder:" + folder.path.string());

    // Written under another name and renamed, as a scanner program would, so it is never read half-written.
    const fs::path source = FingerImages::instance().path(5, 4);
    fs::copy_file(source, folder.path / "incoming.tmp");
    // The source's extension is kept (.tif or .png, depending on which image set is present), so
    // the file is read in its own format.
    fs::rename(folder.path / "incoming.tmp", folder.path / ("press" + source.extension().string()));
    std::optional<CaptureInfo> capture = waiter.wait();
    ASSERT_TRUE(capture.has_value()) << "no capture within 30 s";
    EXPECT_GT(capture->quality, 0);
    EXPECT_FALSE(capture->regTemplate.empty());
    EXPECT_TRUE(capture->identified);
    EXPECT_EQ(capture->userId, 55) << "score " << capture->score;
    EXPECT_EQ(waiter.touches(), 1);
    // The capture's registration template is also what FetchRegTemplate returns for the engine's
    // own caller.
    EXPECT_EQ(engine.FetchRegTemplate().value(), capture->regTemplate);

    engine.StopEngine();
    EXPECT_FALSE(engine.Active());
    // Stopping the engine clears the sensor name.
    EXPECT_EQ(engine.SensorSN(), "");
}

TEST(ScannerTest, MissingImageFolderMeansNoReader) {
    FpEngineX engine;
    engine.SetImageFolder("/nonexistent/engineapi-scanner");
    EXPECT_EQ(engine.StartEngine(), StartNoReader);
    EXPECT_FALSE(engine.Active());
    // The error message names the missing folder.
    EXPECT_NE(engine.LastError().find("/nonexistent/engineapi-scanner"), std::string::npos);
}

// Both variables are cleared so the engine cannot find the virtual reader or a folder through the
// environment.
TEST(ScannerTest, WithoutAnyReaderStartEngineSaysSo) {
    ::unsetenv("FP_VIRTUAL_IMAGE");
    ::unsetenv("FPENGINE_IMAGE_FOLDER");
    FpEngineX engine;
    const int started = engine.StartEngine();
    if (started == StartReady) {
        // A physical reader makes StartReady a valid result, so the test is skipped rather than
        // failed.
        GTEST_SKIP() << "a real reader is connected: " << engine.SensorSN();
    }
    EXPECT_EQ(started, StartNoReader) << engine.LastError();
    EXPECT_FALSE(engine.Active());
    EXPECT_EQ(engine.SensorSN(), "");
}

// libfprint's virtual image reader listens on the unix socket FP_VIRTUAL_IMAGE names; a client sends
// two native ints (width, height) and then width * height gray bytes for each press.
bool sendToVirtualReader(const std::string& socketPath, const Image& image) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) {
        return false;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // snprintf cuts the path down to the fixed size of sun_path.
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", socketPath.c_str());
    bool connected = false;
    // The reader may not have created its socket yet, so the connect is retried up to 100 times,
    // 50 ms apart, for about 5 seconds in total.
    for (int attempt = 0; attempt < 100 && !connected; ++attempt) {
        connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
        if (!connected) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    const int header[2] = {image.width, image.height};
    bool sent = connected && ::send(fd, header, sizeof(header), 0) == static_cast<ssize_t>(sizeof(header));
    std::size_t offset = 0;
    // send may write only part of the buffer, so the loop moves the offset forward by what was
    // sent. A result of 0 or less stops the loop and makes the function return false.
    while (sent && offset < image.pixels.size()) {
        const ssize_t n = ::send(fd, image.pixels.data() + offset, image.pixels.size() - offset, 0);
        sent = n > 0;
        offset += sent ? static_cast<std::size_t>(n) : 0;
    }
    // Held open until the reader has taken the image: closing early may drop the connection's data.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ::close(fd);
    return sent;
}

TEST(ScannerTest, VirtualImageReaderDeliversTheSentImage) {
    TempFolder folder;
    // The socket is placed in the temporary folder, so it is removed together with the folder.
    const std::string socketPath = (folder.path / "virtual-image.sock").string();
    ::setenv("FP_VIRTUAL_IMAGE", socketPath.c_str(), 1);
    ::unsetenv("FPENGINE_IMAGE_FOLDER");
    FpEngineX engine;
    CaptureWaiter waiter(engine);
    // The variable is set before the engine starts, so the engine can find the virtual reader when
    // it looks for one.
    const int started = engine.StartEngine();
    if (started != StartReady) {
        GTEST_SKIP() << "libfprint's virtual image reader is not available on this machine (StartEngine "
                     << started << ": " << engine.LastError() << ")";
    }
    EXPECT_NE(engine.SensorSN().find("virtual_image"), std::string::npos) << engine.SensorSN();

    Result<Image> image = loadImageFile(FingerImages::instance().path(7, 2));
    ASSERT_TRUE(image.ok());
    ASSERT_TRUE(sendToVirtualReader(socketPath, *image));
    std::optional<CaptureInfo> capture = waiter.wait();
    ASSERT_TRUE(capture.has_value()) << "no capture within 30 s: " << engine.LastError();
    EXPECT_FALSE(capture->regTemplate.empty());
    EXPECT_EQ(waiter.touches(), 1);

    // The engine's last image is the one sent, pixel for pixel.
    const std::string written = (folder.path / "captured.bmp").string();
    // The captured image is written back out so it can be compared pixel for pixel with the image
    // that was sent.
    ASSERT_TRUE(engine.WriteImageBMP(written).ok()) << engine.LastError();
    Result<Image> captured = loadImageFile(written);
    ASSERT_TRUE(captured.ok());
    EXPECT_EQ(captured->width, image->width);
    EXPECT_EQ(captured->height, image->height);
    EXPECT_TRUE(captured->pixels == image->pixels);
    engine.StopEngine();
    EXPECT_FALSE(engine.Active());
}

} // namespace
} // namespace fp
