/*
 * Turns the engine's callbacks into queued Qt signals and wraps its painting and template calls in
 * QImage and QString. Each callback copies what it needs from the engine at the moment it fires,
 * then posts an emit to this object's thread.
 */
#include "EngineBridge.h"

#include <QMetaObject>

namespace tavo::client {

EngineBridge::EngineBridge(fp::FpEngineX& engine, QObject* parent) : QObject(parent), m_engine(engine)
{
    // Queued even when the event is raised on this thread (file input), so handlers never run
    // inside an engine call.
    m_engine.SetOnImageReceived([this] {
        // The flag is read here, not inside the queued lambda, because by the time the lambda runs
        // the engine may already report a different state.
        const bool enrolling = m_engine.IsRegister();
        QMetaObject::invokeMethod(this, [this, enrolling] { emit imageReceived(enrolling); }, Qt::QueuedConnection);
    });
    m_engine.SetOnFeatureInfo([this](int code, int) {
        const bool enrolling = m_engine.IsRegister();
        // The enroll index is captured together with the flag, so the slot sees the press count
        // that belonged to this event.
        const int index = m_engine.EnrollIndex();
        QMetaObject::invokeMethod(this, [this, code, enrolling, index] { emit featureInfo(code, enrolling, index); },
                                  Qt::QueuedConnection);
    });
    m_engine.SetOnCapture([this](const fp::CaptureInfo&) {
        QMetaObject::invokeMethod(this, &EngineBridge::captured, Qt::QueuedConnection);
    });
    m_engine.SetOnEnroll([this](int result, const std::vector<std::uint8_t>&) {
        QMetaObject::invokeMethod(this, [this, result] { emit enrolled(result); }, Qt::QueuedConnection);
    });
}

// Empty callbacks replace the lambdas that capture this, so the engine cannot call into a bridge
// that has been destroyed.
EngineBridge::~EngineBridge()
{
    m_engine.SetOnImageReceived({});
    m_engine.SetOnFeatureInfo({});
    m_engine.SetOnCapture({});
    m_engine.SetOnEnroll({});
}

QImage EngineBridge::paintFinger(QSize size, QRect rect, QRgb back) const
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(back);
    // The row stride is given in pixels: Format_RGB32 uses 4 bytes per pixel, so a 100-pixel-wide
    // image with 400 bytes per line gives a stride of 100.
    const fp::PaintTarget target{reinterpret_cast<std::uint32_t*>(image.bits()), image.width(), image.height(),
                                 int(image.bytesPerLine() / 4)};
    (void)m_engine.PaintImageAt(target, rect.x(), rect.y(), rect.width(), rect.height(), back);
    return image;
}

QString EngineBridge::currentTemplateText() const
{
    auto text = m_engine.FetchTemplateStr();
    return text.ok() ? QString::fromStdString(*text) : QString();
}

bool EngineBridge::enrolledTemplates(QString& verification, QString& registration) const
{
    auto ver = m_engine.FetchVerTemplate();
    auto reg = m_engine.FetchRegTemplate();
    // Both templates are fetched before either is encoded. On any failure, the output strings are
    // left untouched and false is returned.
    if (!ver.ok() || !reg.ok())
        return false;
    auto verText = m_engine.EncodeTemplate(*ver);
    auto regText = m_engine.EncodeTemplate(*reg);
    if (!verText.ok() || !regText.ok())
        return false;
    verification = QString::fromStdString(*verText);
    registration = QString::fromStdString(*regText);
    return true;
}

} // namespace tavo::client
