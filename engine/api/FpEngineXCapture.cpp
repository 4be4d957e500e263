// FpEngineX: captures, enrollment, images and the scanner.
#include "api/FpEngineX.h"

#include "api/EngineState.h"
#include "api/CaptureRunner.h"
#include "api/ImagePainter.h"
#include "image/ImageCodec.h"
#include "sensor/FolderScanner.h"
#include "sensor/FprintScanner.h"

#include <cstdlib>

namespace fp {

// Zeroes result first, so any failure leaves {0, 0}. Only the first byteCount bytes are decoded,
// and byteCount must be positive and at most image.size(). Argument and decoding errors pass
// through m_state->fail before being returned.
Result<int> FpEngineX::ExtractImageFromSensor(std::span<const std::uint8_t> image, int byteCount, bool identify,
                                              std::array<int, 2>& result, CallerKey caller) {
    result = {0, 0};
    if (byteCount <= 0 || static_cast<std::size_t>(byteCount) > image.size()) {
        return m_state->fail(makeError(ErrorCode::InvalidArgument, "image byte count does not fit the data"));
    }
    Result<Image> decoded = decodeCaptured(image.first(static_cast<std::size_t>(byteCount)));
    if (!decoded) {
        return m_state->fail(decoded.error());
    }
    // runCapture gets the decoded image and the identify flag and fills result.
    return runCapture(*m_state, caller, std::move(decoded).value(), identify, result);
}

Result<bool> FpEngineX::LoadImageFile(const std::string& path, int dpi, CallerKey caller) {
    Result<Image> loaded = loadImageFile(path, dpi);
    if (!loaded) {
        return m_state->fail(loaded.error());
    }
    std::array<int, 2> result{};
    // A loaded file always goes through capture with identify false, and its result pair is thrown
    // away; only success or the error reaches the caller.
    Result<int> captured = runCapture(*m_state, caller, std::move(loaded).value(), false, result);
    if (!captured) {
        return captured.error();
    }
    return true;
}

// ---- Enrollment ----------------------------------------------------------------------------------

Status FpEngineX::StartEnroll(CallerKey caller) {
    // emplace starts a fresh enrollment with the engine's current options, replacing one this
    // caller already had in progress.
    auto session = m_state->session(caller);
    std::lock_guard lock(session->mutex);
    session->enrollment.emplace(m_state->enrollmentOptions());
    return Ok{};
}

// A caller without a session has nothing to abort. Only the enrollment is reset; heldEnrollIndex
// stays, so IsRegister may still report true.
void FpEngineX::AbortEnroll(CallerKey caller) {
    auto session = m_state->existingSession(caller);
    if (session) {
        std::lock_guard lock(session->mutex);
        session->enrollment.reset();
    }
}

// True while an enrollment is live or an enroll index is held. A caller without a session is never
// registering.
bool FpEngineX::IsRegister(CallerKey caller) const {
    auto session = m_state->existingSession(caller);
    if (!session) {
        return false;
    }
    std::lock_guard lock(session->mutex);
    return session->enrollment.has_value() || session->heldEnrollIndex.has_value();
}

// A held index wins over the live enrollment. Otherwise the remaining sample count is returned, 0
// once finished. With sampleCount 3 and one sample accepted this gives 2.
int FpEngineX::EnrollIndex(CallerKey caller) const {
    auto session = m_state->existingSession(caller);
    if (!session) {
        return 0;
    }
    std::lock_guard lock(session->mutex);
    if (session->heldEnrollIndex) {
        return *session->heldEnrollIndex;
    }
    return session->enrollment ? session->enrollment->remaining() : 0;
}

void FpEngineX::ForgetCaller(CallerKey caller) {
    // kEngineCaller is never forgotten, because StartEngine's image handler captures under it.
    if (caller != kEngineCaller) {
        m_state->forget(caller);
    }
}

// ---- Images --------------------------------------------------------------------------------------

namespace {

// Returns a copy taken under the session lock, so painting and file writing below run without
// holding it. No session and no image both give NotFound.
Result<Image> lastImageOf(const EngineState& state, FpEngineX::CallerKey caller) {
    auto session = state.existingSession(caller);
    if (session) {
        std::lock_guard lock(session->mutex);
        if (session->lastImage) {
            return *session->lastImage;
        }
    }
    return makeError(ErrorCode::NotFound, "no image captured yet");
}

} // namespace

Status FpEngineX::PaintImageAt(const PaintTarget& target, int x, int y, int width, int height,
                               std::uint32_t backColor, CallerKey caller) const {
    Result<Image> image = lastImageOf(*m_state, caller);
    if (!image) {
        return m_state->fail(image.error());
    }
    Status painted = paintImage(*image, target, x, y, width, height, backColor);
    // A painting error also passes through m_state->fail; success is returned unchanged.
    return painted ? painted : Status(m_state->fail(painted.error()));
}

Status FpEngineX::WriteImageBMP(const std::string& fileName, CallerKey caller) const {
    Result<Image> image = lastImageOf(*m_state, caller);
    if (!image) {
        return m_state->fail(image.error());
    }
    Status written = writeBmp(*image, fileName);
    return written ? written : Status(m_state->fail(written.error()));
}

Status FpEngineX::WriteImageJPG(const std::string& fileName, CallerKey caller) const {
    Result<Image> image = lastImageOf(*m_state, caller);
    if (!image) {
        return m_state->fail(image.error());
    }
    Status written = writeJpeg(*image, fileName);
    return written ? written : Status(m_state->fail(written.error()));
}

// ---- Scanner -------------------------------------------------------------------------------------

int FpEngineX::StartEngine() {
    // A running scanner makes this a no-op returning StartReady. Otherwise the source is the
    // configured folder, then the FPENGINE_IMAGE_FOLDER variable, then the fprint device when
    // available.
    std::lock_guard lock(m_state->scannerMutex);
    if (m_state->scanner) {
        return StartReady;
    }
    std::string folder = m_state->imageFolder;
    if (folder.empty()) {
        if (const char* fromEnvironment = std::getenv("FPENGINE_IMAGE_FOLDER")) {
            folder = fromEnvironment;
        }
    }
    std::unique_ptr<Scanner> scanner;
    if (!folder.empty()) {
        scanner = std::make_unique<FolderScanner>(folder);
    } else if (FprintScanner::available()) {
        scanner = std::make_unique<FprintScanner>();
    } else {
        m_state->fail(makeError(ErrorCode::NotFound, "this engine was built without scanner support"));
        return StartNoScannerSupport;
    }
    // Each image the scanner produces is captured as kEngineCaller with identify false, and the
    // result pair is discarded. Finger events are forwarded only when a handler is registered at
    // that moment. Scanner errors become IoError failures.
    EngineState* state = m_state.get();
    ScannerHandlers handlers;
    handlers.onImage = [state](Image image) {
        std::array<int, 2> result{};
        runCapture(*state, kEngineCaller, std::move(image), false, result);
    };
    handlers.onFingerTouching = [state] {
        if (auto handler = state->events().onFingerTouching) {
            handler();
        }
    };
    handlers.onFingerLeaving = [state] {
        if (auto handler = state->events().onFingerLeaving) {
            handler();
        }
    };
    handlers.onError = [state](const std::string& message) { state->fail(makeError(ErrorCode::IoError, message)); };
    const ScannerStart started = scanner->start(std::move(handlers));
    // On a failed start the scanner is dropped and never stored, so Active() stays false.
    // NoSupport maps to StartNoScannerSupport, and any other failure maps to StartNoReader.
    if (started != ScannerStart::Ready) {
        m_state->fail(makeError(ErrorCode::NotFound, scanner->lastError()));
        return started == ScannerStart::NoSupport ? StartNoScannerSupport : StartNoReader;
    }
    m_state->scanner = std::move(scanner);
    return StartReady;
}

void FpEngineX::StopEngine() {
    // The scanner is moved out under the lock, but stop() runs after the lock is released. Other
    // calls taking scannerMutex therefore do not wait on it.
    std::unique_ptr<Scanner> scanner;
    {
        std::lock_guard lock(m_state->scannerMutex);
        scanner = std::move(m_state->scanner);
    }
    if (scanner) {
        scanner->stop();
    }
}

// Only read by the next StartEngine; a scanner already running keeps its source.
void FpEngineX::SetImageFolder(const std::string& folder) {
    std::lock_guard lock(m_state->scannerMutex);
    m_state->imageFolder = folder;
}

bool FpEngineX::Active() const {
    std::lock_guard lock(m_state->scannerMutex);
    return m_state->scanner != nullptr;
}

std::string FpEngineX::SensorSN() const {
    std::lock_guard lock(m_state->scannerMutex);
    // Empty string when no scanner is running.
    return m_state->scanner ? m_state->scanner->serial() : std::string();
}

// Only stops the scanner and always succeeds.
Status FpEngineX::StartFileInput() {
    StopEngine();
    return Ok{};
}

} // namespace fp
