#pragma once
// The fingerprint engine object of libfpengine: templates, 1:N caches, enrollment, images and scanners.
//
// Errors: no exception ever leaves the library. Every call that can fail returns an fp::Result /
// fp::Status carrying the error code and text; the text of the most recent failure on this engine is
// also kept for LastError(). Callers that want the "raise on failure" style test ok() and throw.
//
// Callers and their state: everything a capture leaves behind (last image, last templates, last match
// score, the enrollment in progress) is kept per caller key. Key 0 is the engine's own caller: the
// scanner's captures and every call that does not pass a key use it. A server passes one key per
// enrolling terminal or connection, so two terminals enrolling at once never touch each other's samples.
// Keys are created on first use and dropped by ForgetCaller().
//
// Threads: all methods may be called from any thread. Cache searches run concurrently with each other
// and with adds and deletes; calls on one caller key are serialised by that key's own lock only.
//
// Events: raised only for the engine's own caller (key 0). A capture from the scanner raises them on the
// engine's capture thread (libfprint's GLib main loop, or the folder scanner's thread); a capture handed
// in by ExtractImageFromSensor or LoadImageFile raises them on the calling thread before the call
// returns. Handlers run with no engine lock held, so they may call back into the engine (FetchTemplateStr,
// PaintImageAt, ...), except StopEngine/StartFileInput, which wait for the capture thread a scanner's
// handler runs on. A GUI marshals them to its own thread. Setting a handler to {} unbinds it.
//
// StartEngine enumerates libfprint's readers on the calling thread (libfprint waits on GLib's global
// default context there); a Qt GUI thread may call it.
#include "core/Result.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#if defined(FPENGINE_BUILDING)
#define FPENGINE_API __attribute__((visibility("default")))
#else
#define FPENGINE_API
#endif

namespace fp {

class EngineState;

// Enrollment states, as ExtractImageFromSensor returns them while enrolling and OnEnroll reports them.
enum EnrollState : int {
    EnrollSucceeded = 0, // EnrollCount good samples merged into one registration template
    EnrollFailed = 1,    // the enrollment ended without a template (see LastError)
    EnrollContinue = 2,  // sample accepted, more samples needed
    EnrollRejected = 3,  // sample refused (poor quality, or not the finger of the earlier samples); go on
};

// StartEngine's answers.
enum StartResult : int {
    StartReady = 0,
    StartNoScannerSupport = 1, // this machine has no scanner support (no libfprint, no image folder)
    StartNoReader = 2,         // scanner support, but no reader connected
};

// 32-bit pixels 0xAARRGGBB in native byte order (QImage::Format_RGB32 / ARGB32), rows `stride` pixels apart.
struct PaintTarget {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0; // in pixels; 0 = width
};

// What OnCapture reports about one capture of the engine's own caller.
struct CaptureInfo {
    int quality = 0;                       // image quality 0..100
    std::vector<std::uint8_t> regTemplate; // byte form; empty when the image gave no usable features
    bool identified = false;               // a 1:N search ran (AutoIdentify on)
    int userId = 0;                        // its answer: 0 = nobody
    int score = 0;                         // best score of that search
};

class FPENGINE_API FpEngineX {
public:
    using CallerKey = std::int64_t;
    static constexpr CallerKey kEngineCaller = 0;

    FpEngineX();
    ~FpEngineX();
    FpEngineX(const FpEngineX&) = delete;
    FpEngineX& operator=(const FpEngineX&) = delete;

    // ---- Scanner ----------------------------------------------------------------------------
    // Opens the first reader and starts capturing (see StartResult). The reader is the folder scanner
    // when SetImageFolder named a folder (or FPENGINE_IMAGE_FOLDER is set), else the first libfprint
    // image reader (FP_VIRTUAL_IMAGE=<socket> gives libfprint's virtual image reader).
    int StartEngine();
    void StopEngine();
    // A folder whose image files are taken as finger presses, in name order, each file once; "" = none.
    void SetImageFolder(const std::string& folder);
    // True while a reader is capturing.
    bool Active() const;
    // The reader's identity (libfprint driver and device id, or "folder:<path>"); "" when none.
    std::string SensorSN() const;
    // From now on LoadImageFile feeds the engine's caller as if its files came from the scanner
    // (the scanner, if running, is stopped).
    Status StartFileInput();

    // ---- Caches (1:N) -------------------------------------------------------------------------
    // Handles are positive and never reused; a freed or unknown handle is refused with an error.
    Result<int> OpenFPCacheDB();
    Status FreeFPCacheDB(int cache);
    // userId must be positive; a user may hold any number of templates. Returns the user's template count.
    Result<int> AddRegTemplateToFPCacheDB(int cache, int userId, std::span<const std::uint8_t> regTemplate);
    Result<int> AddRegTemplateStrToFPCacheDB(int cache, int userId, std::string_view text);
    // Returns the number of templates removed (0 when the user held none).
    Result<int> DeleteFromFPCacheDB(int cache, int userId);
    // countB = templates held; countA = those of them too poor to take part in a search (no minutiae).
    Status CountFPCacheDB(int cache, int& countA, int& countB);
    // The user whose template scores best at or above Threshold, 0 when none; score = the best score.
    Result<int> SearchFPCacheDB(int cache, std::span<const std::uint8_t> probe, int& score);
    // When on, each capture of the engine's caller is searched in `cache` with `threshold` (0 = Threshold)
    // and OnCapture carries the answer. The cache also becomes the one ExtractImageFromSensor identifies in.
    Status SetAutoIdentify(bool on, int cache, int threshold);
    bool AutoIdentify() const;

    // ---- Templates ----------------------------------------------------------------------------
    // Text (Base64) to byte form and back; both validate the template fully.
    Result<std::vector<std::uint8_t>> DecodeTemplate(std::string_view text) const;
    Result<std::string> EncodeTemplate(std::span<const std::uint8_t> bytes) const;
    // The compact byte form of a text template (the byte form is already compact: same as DecodeTemplate).
    Result<std::vector<std::uint8_t>> CompressTemplateStr(std::string_view text) const;
    // True when both are the same finger (score >= OneToOneThreshold, see option 0). With learn, a match
    // by a clearly better impression (image quality 10 or more above) replaces regText and sets changed.
    Result<bool> CompareTemplateStr(std::string& regText, std::string_view verText, bool learn, bool& changed,
                                    CallerKey caller = kEngineCaller);
    // The caller's last registration template (enrollment result, else the last extraction's) and its text.
    Result<std::vector<std::uint8_t>> FetchRegTemplate(CallerKey caller = kEngineCaller) const;
    Result<std::string> FetchTemplateStr(CallerKey caller = kEngineCaller) const;
    // The template of the caller's last extraction (one sample), for duplicate checks and verification.
    Result<std::vector<std::uint8_t>> FetchVerTemplate(CallerKey caller = kEngineCaller) const;
    // Score of the caller's last comparison or search (0 before any).
    int LastMatchScore(CallerKey caller = kEngineCaller) const;
    // Option 0: 1 = 1:1 comparisons decide with OneToOneThreshold (the default), 0 = with Threshold.
    Status SetEngineOption(int option, int value);

    // ---- Captures -----------------------------------------------------------------------------
    // image: a raw sensor image (geometry from its byte count) or an image file (PNG/BMP/PGM/TIFF/JPEG).
    // identify: 1:N search in the identification cache (SetAutoIdentify's, else the last one opened):
    //   returns the user (0 = none), result[0] = image quality, result[1] = score.
    // otherwise, while enrolling: returns the EnrollState; result[0] = quality.
    // otherwise: extraction only, returns 0, or EnrollRejected (3) when the image is too poor;
    //   result[0] = quality. The templates are then available through Fetch*.
    // An error only when the bytes are no image (or byteCount does not fit them).
    Result<int> ExtractImageFromSensor(std::span<const std::uint8_t> image, int byteCount, bool identify,
                                       std::array<int, 2>& result, CallerKey caller = kEngineCaller);
    // Loads an image file (dpi 0 = the file's, else 500) as the caller's last image and extracts it,
    // as a capture: events, enrollment and AutoIdentify as for the scanner. An error when the file
    // cannot be read or is no image; an image without a usable print is a poor capture, still true.
    Result<bool> LoadImageFile(const std::string& path, int dpi = 0, CallerKey caller = kEngineCaller);

    // ---- Enrollment ---------------------------------------------------------------------------
    // Starts (or restarts) an enrollment for the caller: the next EnrollCount good samples.
    Status StartEnroll(CallerKey caller = kEngineCaller);
    void AbortEnroll(CallerKey caller = kEngineCaller);
    bool IsRegister(CallerKey caller = kEngineCaller) const;
    // Samples still to take, counting the one being judged while OnFeatureInfo runs (EnrollCount .. 1);
    // 0 when not enrolling.
    int EnrollIndex(CallerKey caller = kEngineCaller) const;
    // Drops everything kept for a caller key (not the engine's own).
    void ForgetCaller(CallerKey caller);

    // ---- Images -------------------------------------------------------------------------------
    // Draws the caller's last image scaled into the rectangle (aspect kept, centred), the rest backColor.
    Status PaintImageAt(const PaintTarget& target, int x, int y, int width, int height, std::uint32_t backColor,
                        CallerKey caller = kEngineCaller) const;
    Status WriteImageBMP(const std::string& fileName, CallerKey caller = kEngineCaller) const;
    Status WriteImageJPG(const std::string& fileName, CallerKey caller = kEngineCaller) const;

    // ---- Properties ---------------------------------------------------------------------------
    int EnrollCount() const;             // default 3
    Status SetEnrollCount(int count);    // 1..10
    int Threshold() const;               // 1:N decision, default 10
    Status SetThreshold(int threshold);  // 0..200
    int OneToOneThreshold() const;       // 1:1 decision, default 10
    Status SetOneToOneThreshold(int threshold);
    // On: a 1:N answer is confirmed by a full 1:1 comparison against every template of the found user.
    bool ForceSecondMatch() const;       // default on
    void SetForceSecondMatch(bool on);
    std::string LastError() const;

    // ---- Events (see the threads above) -------------------------------------------------------
    void SetOnImageReceived(std::function<void()> handler);
    // Raised for every capture once its features are known. qualityCode 0 = the sample is usable,
    // 1 = the image is too poor, 2 = not the finger of the earlier enrollment samples (non-zero: present
    // the finger again); imageQuality 0..100. While it runs for an enrollment sample, IsRegister and
    // EnrollIndex show the enrollment as it stood when the sample came in.
    void SetOnFeatureInfo(std::function<void(int qualityCode, int imageQuality)> handler);
    void SetOnCapture(std::function<void(const CaptureInfo&)> handler);
    // Raised when an enrollment ends: EnrollSucceeded with the registration template, or EnrollFailed.
    void SetOnEnroll(std::function<void(int actionResult, const std::vector<std::uint8_t>& regTemplate)> handler);
    void SetOnFingerTouching(std::function<void()> handler);
    void SetOnFingerLeaving(std::function<void()> handler);

private:
    std::unique_ptr<EngineState> m_state;
};

} // namespace fp

// The version this library was built as, "TAVO-FPENGINE-VERSION:<version>" inside the library file.
extern "C" FPENGINE_API const char* fpengineVersion();
