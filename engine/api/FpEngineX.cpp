// FpEngineX: caches, templates, settings and events. Captures, enrollment, images and the scanner are
// in FpEngineXCapture.cpp.
#include "api/FpEngineX.h"

#include "api/EngineState.h"
#include "match/ViewMatch.h"
#include "template/TemplateCodec.h"

#include <string>

// The `used` attribute and default visibility keep this string in the built library, where
// fpengineVersion returns it and it can be found inside the library file.
extern "C" __attribute__((used, visibility("default"))) const char fpengineVersionTag[] =
    "TAVO-FPENGINE-VERSION:" FPENGINE_VERSION;

extern "C" const char* fpengineVersion() { return fpengineVersionTag; }

namespace fp {

namespace {

// One bound shared by Threshold, OneToOneThreshold and the automatic identification threshold.
constexpr int kMaxThreshold = 200;
constexpr int kMaxEnrollCount = 10;
// A learned template replaces the stored one only when it is clearly the better impression.
constexpr int kLearnQualityMargin = 10;

// The clearly better verification press leads the learned template; the registration's other views stay
// behind it (the last one gives way when it is full), so learning never throws away what an enrollment
// gathered. A press from another image frame, or one of several views itself, replaces the template.
std::string learnedTemplate(const Features& reg, const Features& ver, std::string_view verText) {
    // The frame matches only when width, height and dpi are all equal.
    const bool sameFrame = reg.width == ver.width && reg.height == ver.height && reg.dpi == ver.dpi;
    // The verification text is returned unchanged in three cases: the registration holds a single
    // view, the verification press already has several, or the frames differ.
    if (reg.viewCount() == 1 || ver.viewCount() > 1 || !sameFrame) {
        return std::string(verText);
    }
    Features learned = ver;
    learned.otherViews.push_back(reg.minutiae);
    for (const auto& view : reg.otherViews) {
        // For example, a three-view registration gives ver's minutiae, then reg.minutiae, then
        // reg's other views until kMaxTemplateViews is reached; any trailing views are dropped.
        if (learned.viewCount() < kMaxTemplateViews) {
            learned.otherViews.push_back(view);
        }
    }
    return templateToText(encodeTemplate(learned));
}

} // namespace

FpEngineX::FpEngineX() : m_state(std::make_unique<EngineState>()) {}

// Stops the scanner before m_state is destroyed, so no capture thread still uses the state.
FpEngineX::~FpEngineX() { StopEngine(); }

// ---- Caches --------------------------------------------------------------------------------------

Result<int> FpEngineX::OpenFPCacheDB() { return m_state->caches.open(); }

Status FpEngineX::FreeFPCacheDB(int cache) {
    Status freed = m_state->caches.free(cache);
    if (!freed) {
        return m_state->fail(freed.error());
    }
    int expected = cache;
    // The handle is cleared only if identifyCache still names the freed cache, so a concurrent
    // SetAutoIdentify that picked another cache is not undone.
    m_state->identifyCache.compare_exchange_strong(expected, 0);
    return freed;
}

Result<int> FpEngineX::AddRegTemplateToFPCacheDB(int cache, int userId, std::span<const std::uint8_t> regTemplate) {
    auto target = m_state->caches.find(cache);
    if (!target) {
        return m_state->fail(target.error());
    }
    Result<Features> features = decodeTemplate(regTemplate);
    if (!features) {
        return m_state->fail(features.error());
    }
    Result<int> added = (*target)->add(userId, *features);
    if (!added) {
        return m_state->fail(added.error());
    }
    return added;
}

Result<int> FpEngineX::AddRegTemplateStrToFPCacheDB(int cache, int userId, std::string_view text) {
    // The byte form is checked once, where the cache takes it (a zone's load passes every template here).
    Result<std::vector<std::uint8_t>> bytes = templateFromText(text);
    if (!bytes) {
        return m_state->fail(bytes.error());
    }
    return AddRegTemplateToFPCacheDB(cache, userId, *bytes);
}

Result<int> FpEngineX::DeleteFromFPCacheDB(int cache, int userId) {
    auto target = m_state->caches.find(cache);
    if (!target) {
        return m_state->fail(target.error());
    }
    return (*target)->remove(userId);
}

Status FpEngineX::CountFPCacheDB(int cache, int& countA, int& countB) {
    auto target = m_state->caches.find(cache);
    if (!target) {
        return m_state->fail(target.error());
    }
    const TemplateCache::Counts counts = (*target)->counts();
    // countA counts the unusable templates and countB all the templates held, so countA is never
    // more than countB.
    countA = counts.unusable;
    countB = counts.held;
    return Ok{};
}

Result<int> FpEngineX::SearchFPCacheDB(int cache, std::span<const std::uint8_t> probe, int& score) {
    auto target = m_state->caches.find(cache);
    if (!target) {
        return m_state->fail(target.error());
    }
    Result<Features> features = decodeTemplate(probe);
    if (!features) {
        return m_state->fail(features.error());
    }
    // A cache search always decides with Threshold and the current ForceSecondMatch, read at the
    // time of the call.
    const TemplateCache::Hit hit = (*target)->search(*features, Threshold(), ForceSecondMatch());
    score = hit.score;
    return hit.userId;
}

Status FpEngineX::SetAutoIdentify(bool on, int cache, int threshold) {
    // The cache is checked only when switching on. The threshold is checked either way, and
    // nothing is written until both checks pass.
    if (on) {
        auto target = m_state->caches.find(cache);
        if (!target) {
            return m_state->fail(target.error());
        }
    }
    if (threshold < 0 || threshold > kMaxThreshold) {
        return m_state->fail(makeError(ErrorCode::InvalidArgument, "identification threshold out of range"));
    }
    // A cache of 0 or less leaves the previously chosen identification cache in place.
    if (cache > 0) {
        m_state->identifyCache = cache;
    }
    m_state->autoIdentifyThreshold = threshold;
    // Written last, after the cache and threshold it depends on.
    m_state->autoIdentify = on;
    return Ok{};
}

bool FpEngineX::AutoIdentify() const { return m_state->autoIdentify; }

// ---- Templates -----------------------------------------------------------------------------------

Result<std::vector<std::uint8_t>> FpEngineX::DecodeTemplate(std::string_view text) const {
    Result<std::vector<std::uint8_t>> bytes = templateFromText(text);
    if (!bytes) {
        return m_state->fail(bytes.error());
    }
    // The template is fully decoded only to validate it; the bytes are what the caller gets back.
    Result<Features> features = decodeTemplate(*bytes);
    if (!features) {
        return m_state->fail(features.error());
    }
    return bytes;
}

Result<std::string> FpEngineX::EncodeTemplate(std::span<const std::uint8_t> bytes) const {
    Result<Features> features = decodeTemplate(bytes);
    if (!features) {
        return m_state->fail(features.error());
    }
    return templateToText(bytes);
}

Result<std::vector<std::uint8_t>> FpEngineX::CompressTemplateStr(std::string_view text) const {
    return DecodeTemplate(text);
}

Result<bool> FpEngineX::CompareTemplateStr(std::string& regText, std::string_view verText, bool learn, bool& changed,
                                           CallerKey caller) {
    changed = false;
    // DecodeTemplate has already recorded any failure as LastError, so the error is passed
    // straight on.
    Result<std::vector<std::uint8_t>> regBytes = DecodeTemplate(regText);
    if (!regBytes) {
        return regBytes.error();
    }
    Result<std::vector<std::uint8_t>> verBytes = DecodeTemplate(verText);
    if (!verBytes) {
        return verBytes.error();
    }
    // These value() calls cannot fail, because DecodeTemplate has just decoded the same bytes.
    const Features reg = decodeTemplate(*regBytes).value();
    const Features ver = decodeTemplate(*verBytes).value();
    const int score = bestViewScore(prepareViews(ver), prepareViews(reg));
    {
        // session() creates the caller's session if needed, so the score is kept even for a new
        // key.
        auto session = m_state->session(caller);
        std::lock_guard lock(session->mutex);
        session->lastScore = score;
    }
    const int threshold = m_state->oneToOneUsesOwnThreshold ? OneToOneThreshold() : Threshold();
    const bool same = score >= threshold;
    // For example, with registration quality 60, a matching press of quality 70 is learned and one
    // of 69 is not.
    if (same && learn && ver.quality >= reg.quality + kLearnQualityMargin) {
        regText = learnedTemplate(reg, ver, verText);
        changed = true;
    }
    return same;
}

Result<std::vector<std::uint8_t>> FpEngineX::FetchRegTemplate(CallerKey caller) const {
    auto session = m_state->existingSession(caller);
    if (session) {
        std::lock_guard lock(session->mutex);
        if (!session->regTemplate.empty()) {
            return session->regTemplate;
        }
    }
    // Reached both when the caller has no session and when its template is still empty.
    return m_state->fail(makeError(ErrorCode::NotFound, "no template captured yet"));
}

Result<std::string> FpEngineX::FetchTemplateStr(CallerKey caller) const {
    Result<std::vector<std::uint8_t>> bytes = FetchRegTemplate(caller);
    if (!bytes) {
        // FetchRegTemplate has already recorded the error.
        return bytes.error();
    }
    return templateToText(*bytes);
}

Result<std::vector<std::uint8_t>> FpEngineX::FetchVerTemplate(CallerKey caller) const {
    auto session = m_state->existingSession(caller);
    if (session) {
        std::lock_guard lock(session->mutex);
        if (!session->verTemplate.empty()) {
            return session->verTemplate;
        }
    }
    return m_state->fail(makeError(ErrorCode::NotFound, "no template captured yet"));
}

int FpEngineX::LastMatchScore(CallerKey caller) const {
    // existingSession is used so that a query never creates a session for an unknown key.
    auto session = m_state->existingSession(caller);
    if (!session) {
        return 0;
    }
    std::lock_guard lock(session->mutex);
    return session->lastScore;
}

Status FpEngineX::SetEngineOption(int option, int value) {
    // Option 0 is the only one. Any non-zero value turns it on, so 2 acts like 1.
    if (option != 0) {
        return m_state->fail(makeError(ErrorCode::InvalidArgument, "unknown engine option " + std::to_string(option)));
    }
    m_state->oneToOneUsesOwnThreshold = value != 0;
    return Ok{};
}

// ---- Properties ----------------------------------------------------------------------------------

int FpEngineX::EnrollCount() const { return m_state->enrollCount; }

Status FpEngineX::SetEnrollCount(int count) {
    if (count < 1 || count > kMaxEnrollCount) {
        return m_state->fail(makeError(ErrorCode::InvalidArgument, "enroll count must be 1.." + std::to_string(kMaxEnrollCount)));
    }
    m_state->enrollCount = count;
    return Ok{};
}

int FpEngineX::Threshold() const { return m_state->threshold; }

Status FpEngineX::SetThreshold(int threshold) {
    if (threshold < 0 || threshold > kMaxThreshold) {
        return m_state->fail(makeError(ErrorCode::InvalidArgument, "threshold out of range"));
    }
    m_state->threshold = threshold;
    return Ok{};
}

int FpEngineX::OneToOneThreshold() const { return m_state->oneToOneThreshold; }

Status FpEngineX::SetOneToOneThreshold(int threshold) {
    if (threshold < 0 || threshold > kMaxThreshold) {
        return m_state->fail(makeError(ErrorCode::InvalidArgument, "threshold out of range"));
    }
    m_state->oneToOneThreshold = threshold;
    return Ok{};
}

bool FpEngineX::ForceSecondMatch() const { return m_state->forceSecondMatch; }
void FpEngineX::SetForceSecondMatch(bool on) { m_state->forceSecondMatch = on; }
std::string FpEngineX::LastError() const { return m_state->lastError(); }

// ---- Events --------------------------------------------------------------------------------------

void FpEngineX::SetOnImageReceived(std::function<void()> handler) {
    // The handler is stored under the events mutex. A capture already running keeps the copy of
    // the handlers it took when it started.
    m_state->setEvent(&EngineEvents::onImageReceived, std::move(handler));
}
void FpEngineX::SetOnFeatureInfo(std::function<void(int, int)> handler) {
    m_state->setEvent(&EngineEvents::onFeatureInfo, std::move(handler));
}
void FpEngineX::SetOnCapture(std::function<void(const CaptureInfo&)> handler) {
    m_state->setEvent(&EngineEvents::onCapture, std::move(handler));
}
void FpEngineX::SetOnEnroll(std::function<void(int, const std::vector<std::uint8_t>&)> handler) {
    m_state->setEvent(&EngineEvents::onEnroll, std::move(handler));
}
void FpEngineX::SetOnFingerTouching(std::function<void()> handler) {
    m_state->setEvent(&EngineEvents::onFingerTouching, std::move(handler));
}
void FpEngineX::SetOnFingerLeaving(std::function<void()> handler) {
    m_state->setEvent(&EngineEvents::onFingerLeaving, std::move(handler));
}

} // namespace fp
