/*
 * Runs one capture for one caller. It stores the image as the caller's last one, extracts
 * features, feeds any enrollment in progress, optionally searches a template cache, and raises the
 * events. captureMutex is held for the whole run so that one caller's captures run one after
 * another. The session's fields are touched only in short blocks under session->mutex, and every
 * event is raised with that mutex released. While OnFeatureInfo runs for an enrollment sample,
 * HeldEnrollView publishes the count of samples remaining before this one.
 */
#include "api/CaptureRunner.h"

#include "extract/Extractor.h"
#include "image/ImageCodec.h"
#include "image/SensorSizes.h"
#include "template/TemplateCodec.h"

#include <optional>

namespace fp {

namespace {

// OnFeatureInfo's codes: 0 usable; anything else means "present the finger again".
constexpr int kFeaturesUsable = 0;
constexpr int kFeaturesPoor = 1;
constexpr int kOtherFinger = 2;

// Both limits must hold: a sample with enough quality but fewer minutiae than minMinutiae is still
// not usable.
bool usable(const Features& features, const EnrollmentOptions& options) {
    return features.quality >= options.minQuality && static_cast<int>(features.minutiae.size()) >= options.minMinutiae;
}

// An image the extractor cannot work on is a capture without features (a poor sample), not a failed
// call: the caller's image is kept and an enrollment goes on.
Features extractOrEmpty(EngineState& state, const Image& image) {
    Result<Features> extracted = extractFeatures(image);
    if (extracted) {
        return std::move(extracted).value();
    }
    // The failure is still recorded as LastError, although the capture carries on with empty
    // features.
    state.fail(extracted.error());
    // The empty result keeps the image's width, height and dpi, so everything later in the capture
    // still sees the image's frame.
    Features none;
    none.width = image.width;
    none.height = image.height;
    none.dpi = image.dpi;
    return none;
}

// An identifyCache of 0 or less means the newest open cache. A handle that find refuses gives
// nullptr, which the capture treats as no cache.
std::shared_ptr<TemplateCache> identificationCache(EngineState& state) {
    const int chosen = state.identifyCache;
    auto cache = state.caches.find(chosen > 0 ? chosen : state.caches.newest());
    return cache ? *cache : nullptr;
}

// Where the enrollment stood when this sample came in: what OnFeatureInfo's handler must see.
class HeldEnrollView {
public:
    // Scoped to the OnFeatureInfo call, so heldEnrollIndex is cleared on every exit from that
    // scope, including an exception thrown by the handler.
    HeldEnrollView(CallerSession& session, int remaining) : m_session(session) {
        std::lock_guard lock(m_session.mutex);
        m_session.heldEnrollIndex = remaining;
    }
    ~HeldEnrollView() {
        std::lock_guard lock(m_session.mutex);
        m_session.heldEnrollIndex.reset();
    }
    HeldEnrollView(const HeldEnrollView&) = delete;
    HeldEnrollView& operator=(const HeldEnrollView&) = delete;

private:
    CallerSession& m_session;
};

} // namespace

Result<Image> decodeCaptured(std::span<const std::uint8_t> bytes) {
    // The byte count alone picks the decoder: a count listed among the standard sensor sizes is
    // read as raw pixels, and any other count as an image file.
    if (SensorSizes::standard().find(bytes.size())) {
        return decodeRawSensorImage(bytes);
    }
    return decodeImage(bytes);
}

Result<int> runCapture(EngineState& state, FpEngineX::CallerKey caller, Image image, bool identify,
                       std::array<int, 2>& result) {
    auto session = state.session(caller);
    // Held through every event handler as well. Because it is recursive, a handler that loads
    // another image for the same caller on this thread locks it again instead of deadlocking.
    std::lock_guard capture(session->captureMutex);
    // The handlers are copied once, so one set during this capture takes effect from the next
    // capture. Callers other than the engine's get empty handlers and so raise no events.
    const EngineEvents events = caller == FpEngineX::kEngineCaller ? state.events() : EngineEvents{};
    {
        std::lock_guard lock(session->mutex);
        session->lastImage = image;
    }
    if (events.onImageReceived) {
        events.onImageReceived();
    }
    const Features features = extractOrEmpty(state, image);
    const bool good = usable(features, state.enrollmentOptions());
    const std::vector<std::uint8_t> bytes = encodeTemplate(features);
    // result[1] stays 0 unless an explicit identification fills it in below.
    result = {features.quality, 0};

    // The enrollment step comes first so that OnFeatureInfo can already say whether the sample counts.
    std::optional<EnrollStep> step;
    std::optional<int> remainingBefore;
    std::vector<std::uint8_t> enrolled;
    {
        std::lock_guard lock(session->mutex);
        // Every capture overwrites both templates with this sample. regTemplate is then replaced
        // by the merged enrollment result only when the enrollment succeeds.
        session->verTemplate = bytes;
        session->regTemplate = bytes;
        if (!identify && session->enrollment) {
            // The count is read before addSample, so OnFeatureInfo sees the enrollment as it stood
            // before this sample, even when the sample finishes it.
            remainingBefore = session->enrollment->remaining();
            step = session->enrollment->addSample(features);
            if (*step == EnrollStep::Succeeded) {
                enrolled = encodeTemplate(session->enrollment->result());
                session->regTemplate = enrolled;
            }
            // A finished enrollment is dropped here, so IsRegister reports false afterwards;
            // HeldEnrollView still covers the OnFeatureInfo call.
            if (session->enrollment->finished()) {
                session->enrollment.reset();
            }
        }
    }
    if (events.onFeatureInfo) {
        std::optional<HeldEnrollView> held;
        if (remainingBefore) {
            held.emplace(*session, *remainingBefore);
        }
        // A usable sample that the enrollment rejected cannot be poor, so it is reported as
        // another finger. A poor sample reports code 1 whatever the enrollment said.
        const bool otherFinger = step == EnrollStep::Rejected && good;
        events.onFeatureInfo(!good ? kFeaturesPoor : otherFinger ? kOtherFinger : kFeaturesUsable, features.quality);
    }

    CaptureInfo info;
    info.quality = features.quality;
    // While enrolling, the answer is the step's state. Otherwise it is 0 for a usable sample, or
    // EnrollRejected (3) for a poor one.
    int answer = step ? static_cast<int>(*step) : good ? 0 : static_cast<int>(EnrollRejected);
    // Identification asked for by the caller must have a cache; the automatic one simply skips.
    const bool automatic = caller == FpEngineX::kEngineCaller && state.autoIdentify && !step;
    if (identify || automatic) {
        std::shared_ptr<TemplateCache> cache = identificationCache(state);
        if (!cache && identify) {
            return state.fail(makeError(ErrorCode::NotFound, "no template cache to identify in"));
        }
        if (cache) {
            const int ownThreshold = state.autoIdentifyThreshold;
            // Only the automatic search may use its own threshold. For example,
            // autoIdentifyThreshold 0 falls back to Threshold, and an explicit identify always
            // uses Threshold.
            const int threshold = !identify && ownThreshold > 0 ? ownThreshold : state.threshold.load();
            const TemplateCache::Hit hit = cache->search(features, threshold, state.forceSecondMatch);
            info.identified = true;
            info.userId = hit.userId;
            info.score = hit.score;
            // The search runs before this lock is taken, so other calls on this caller are not
            // held up by it.
            std::lock_guard lock(session->mutex);
            session->lastScore = hit.score;
        }
        // Only an explicit identify changes the answer, to the user id (0 for nobody), and puts
        // the score in result[1]. Since identify skips enrollment, no step is lost here.
        if (identify) {
            answer = info.userId;
            result[1] = info.score;
        }
    }
    if (good) {
        info.regTemplate = bytes;
    }
    if (events.onCapture) {
        events.onCapture(info);
    }
    // OnEnroll fires only when the enrollment ended. On Failed, `enrolled` is still empty.
    const bool ended = step == EnrollStep::Succeeded || step == EnrollStep::Failed;
    if (ended && events.onEnroll) {
        events.onEnroll(answer, enrolled);
    }
    return answer;
}

} // namespace fp
