/*
 * Drives the verify screen from scanner events. A received image shows the press for a while, a
 * poor-quality report shows a warning, and a capture sends the template to the server for
 * identification. Verify reconnects through StationSession, sends an Identify request, and shows
 * the returned id and name, or the "place finger again" hint for id -1. Timed reverts check
 * generation counters, so only the latest image or result gets cleared. m_busy keeps one
 * identification at a time.
 */
#include "VerifyModel.h"

#include "ClientTexts.h"
#include "FingerPictures.h"
#include "SensorStart.h"
#include "StationCodec.h"

#include <QTimer>

namespace tavo::client {

VerifyModel::VerifyModel(StationSession& session, EngineBridge& engine, QObject* parent)
    : QObject(parent), m_session(session), m_engine(engine)
{
}

void VerifyModel::setHint(const QString& hint)
{
    m_hint = hint;
    emit changed();
}

void VerifyModel::StartVerify()
{
    const SensorStart started = startSensor(m_engine.engine());
    // A scanner already running or a start code without a hint leaves the current hint as it was.
    if (!started.hint.isEmpty())
        m_hint = started.hint;
    emit changed();
}

void VerifyModel::DisplayInfo(bool idle)
{
    // Idle shows the clock under "Welcome"; otherwise the hint shows under "FP Verify".
    m_clockVisible = idle;
    m_hintVisible = !idle;
    m_header = idle ? QStringLiteral("Welcome") : QStringLiteral("FP Verify");
    emit changed();
}

void VerifyModel::ImageReceivedEvent()
{
    DisplayInfo(false);
    m_fingerView = client::fingerView(m_engine, 36, 38);
    m_hint = QStringLiteral("Remove Finger");
    emit changed();
    // Each image raises the generation, so a timer from an earlier image that fires late does not
    // clear the new view.
    const quint64 generation = ++m_viewGeneration;
    QTimer::singleShot(m_timings.removeFingerMs, this, [this, generation] {
        if (generation != m_viewGeneration)
            return;
        m_fingerView = QImage();
        emit changed();
    });
}

void VerifyModel::FeatureInfoEvent(int qualityCode)
{
    // A code of 0 is ignored; any other code shows the warning.
    if (qualityCode == 0)
        return;
    setHint(QStringLiteral("Fingerprint quality is poor!"));
    QTimer::singleShot(m_timings.poorQualityMs, this, [this] {
        // The hint is restored only if the warning is still shown, so a hint set in the meantime
        // is kept.
        if (m_hint == QLatin1String("Fingerprint quality is poor!"))
            setHint(QString::fromLatin1(kPressFinger));
    });
}

void VerifyModel::CaptureEvent()
{
    const QString templateText = m_engine.currentTemplateText();
    if (templateText.isEmpty()) {
        // Nothing to identify (the press gave no features): asking the server would only end the connection.
        DisplayVerifyResult(QStringLiteral("-1"), {});
        return;
    }
    Verify(templateText);
}

void VerifyModel::Verify(const QString& templateText)
{
    if (m_busy)
        return; // one exchange at a time; the press arrived while the last one was still answered
    m_busy = true;
    m_session.ConnectToServer([this, templateText](bool connected) {
        if (!connected) {
            // ConnectToServer has already shown its error; only the busy flag and the idle screen
            // are reset.
            m_busy = false;
            DisplayInfo(true);
            return;
        }
        m_session.exchange(int(protocol::StationCommand::Identify),
                           protocol::station::encodeIdentifyRequest(templateText.toStdString()),
                           [this](fp::Result<QStringList> reply) {
                               m_busy = false;
                               if (!reply.ok() || reply->size() < 2) {
                                   m_session.prompt().show(PromptKind::Error, QString::fromLatin1(kServiceNotStarted));
                                   DisplayInfo(true);
                                   return;
                               }
                               DisplayVerifyResult(reply->at(0), reply->at(1));
                           });
    });
}

void VerifyModel::DisplayVerifyResult(const QString& userId, const QString& name)
{
    m_headerVisible = true;
    m_clockVisible = false;
    m_header = QStringLiteral("FP Verify");
    // For "-1" the hint shows and the result panel hides, while the name and id fields keep their
    // old values.
    const bool nobody = userId == QLatin1String("-1");
    m_hintVisible = nobody;
    m_resultVisible = !nobody;
    if (nobody) {
        m_hint = QString::fromLatin1(kPlaceFingerAgain);
    } else {
        m_name = name;
        m_userId = userId;
        m_verified = QStringLiteral("Verified");
    }
    m_session.log(QStringLiteral("Verified Result : ") + userId + QLatin1Char(':') + name);
    emit changed();
    emit resultShown(userId, name);
    // Each result raises the generation, so only the latest result's timer returns the screen to
    // idle, after resultMs (2000 ms by default).
    const quint64 generation = ++m_resultGeneration;
    QTimer::singleShot(m_timings.resultMs, this, [this, generation] {
        if (generation != m_resultGeneration)
            return;
        m_resultVisible = false;
        DisplayInfo(true);
    });
}

} // namespace tavo::client
