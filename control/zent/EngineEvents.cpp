/*
 * Relays the engine's four callbacks to Qt signals on this object's thread. Each handler runs on
 * the engine's capture thread, reads there the engine state it needs, and passes a closure to the
 * shared Link, which queues it to this object. The Link is shared through a shared_ptr by this
 * object and every installed handler, so its mutex is never destroyed while a handler still holds
 * it. unbind clears Link's target, so such a handler posts nothing.
 */
#include "zent/EngineEvents.h"

#include <QMetaObject>
#include <QPointer>

#include <mutex>

#include "api/FpEngineX.h"

namespace zent {

// Shared with the engine's handlers: cleared under the lock when this object unbinds, so a handler
// running on the capture thread never posts to a destroyed object.
struct EngineEvents::Link {
    std::mutex mutex;
    EngineEvents* target = nullptr;

    template <typename F>
    void post(F&& f)
    {
        // The lock is held through invokeMethod, so unbind cannot clear target between the null
        // check and the queuing of the call.
        std::lock_guard lock(mutex);
        if (!target)
            return;
        // The lock only covers posting; the QPointer covers deletion of the object between posting
        // and delivery, when the closure is skipped.
        QPointer<EngineEvents> guard(target);
        QMetaObject::invokeMethod(
            target, [guard, f = std::forward<F>(f)]() {
                if (guard)
                    f(guard.data());
            },
            Qt::QueuedConnection);
    }
};

namespace {
// Empty bytes give an empty text without calling the engine, and a failed encode also gives an
// empty text.
QString textOf(const fp::FpEngineX& engine, const std::vector<std::uint8_t>& bytes)
{
    if (bytes.empty())
        return {};
    auto text = engine.EncodeTemplate(bytes);
    return text.ok() ? QString::fromStdString(text.value()) : QString();
}
} // namespace

EngineEvents::EngineEvents(fp::FpEngineX& engine, QObject* parent)
    : QObject(parent)
    , m_engine(engine)
    , m_link(std::make_shared<Link>())
{
    m_link->target = this;
}

EngineEvents::~EngineEvents()
{
    unbind();
}

void EngineEvents::bind(int bindings)
{
    {
        std::lock_guard lock(m_link->mutex);
        // Target is set again because an earlier unbind may have cleared it; this makes bind after
        // unbind work.
        m_link->target = this;
    }
    // Handlers capture these copies rather than this, so they keep the Link alive and never touch
    // the object directly.
    std::shared_ptr<Link> link = m_link;
    fp::FpEngineX* engine = &m_engine;
    // Each flag installs its handler and every other handler is cleared, e.g. bind(ImageReceived |
    // Enroll), value 5, installs two and clears FeatureInfo and Capture.
    if (bindings & ImageReceived)
        m_engine.SetOnImageReceived([link, engine] {
            const bool registering = engine->IsRegister();
            link->post([registering](EngineEvents* e) { emit e->imageReceived(registering); });
        });
    else
        m_engine.SetOnImageReceived({});
    if (bindings & FeatureInfo)
        m_engine.SetOnFeatureInfo([link, engine](int code, int quality) {
            const bool registering = engine->IsRegister();
            const int index = engine->EnrollIndex();
            link->post([=](EngineEvents* e) { emit e->featureInfo(code, quality, registering, index); });
        });
    else
        m_engine.SetOnFeatureInfo({});
    if (bindings & Enroll)
        m_engine.SetOnEnroll([link, engine](int result, const std::vector<std::uint8_t>& regTemplate) {
            const QString regText = textOf(*engine, regTemplate);
            QString verText;
            // The verification template is fetched while the enroll event is still on the engine's
            // thread; if the fetch fails, verText stays empty.
            if (auto ver = engine->FetchVerTemplate(); ver.ok())
                verText = textOf(*engine, ver.value());
            link->post([=](EngineEvents* e) { emit e->enrolled(result, regText, verText); });
        });
    else
        m_engine.SetOnEnroll({});
    if (bindings & Capture)
        m_engine.SetOnCapture([link, engine](const fp::CaptureInfo& info) {
            const QString text = textOf(*engine, info.regTemplate);
            const int quality = info.quality;
            link->post([=](EngineEvents* e) { emit e->captured(text, quality); });
        });
    else
        m_engine.SetOnCapture({});
}

void EngineEvents::unbind()
{
    {
        std::lock_guard lock(m_link->mutex);
        // Target is cleared before the handlers are removed, so a handler already running at that
        // moment finds null and posts nothing.
        m_link->target = nullptr;
    }
    m_engine.SetOnImageReceived({});
    m_engine.SetOnFeatureInfo({});
    m_engine.SetOnEnroll({});
    m_engine.SetOnCapture({});
}

} // namespace zent
