/*
 * Runs the verification and capture flow. InitSensor starts the engine or reports why it cannot,
 * and InitCheck binds the engine events and colours the enrolled fingers. The three event handlers
 * then advance the hint, the sounds and the result. Each handler returns early once closing() has
 * set m_closed. It checks again after every DelayMs, because that wait pumps messages and the
 * dialog may close meanwhile. Results leave only through closeRequested; the dialog answers by
 * calling closing(), after which no further request is emitted.
 */
#include "zent/CheckModel.h"

#include "api/FpEngineX.h"
#include "lang/Language.h"
#include "lang/Sound.h"
#include "zent/Colors.h"
#include "zent/Prompts.h"

namespace zent {

CheckModel::CheckModel(fp::FpEngineX& engine, QObject* parent)
    : QObject(parent)
    , m_engine(engine)
    , m_events(engine)
{
    connect(&m_events, &EngineEvents::imageReceived, this, &CheckModel::onImageReceived);
    connect(&m_events, &EngineEvents::featureInfo, this, &CheckModel::onFeatureInfo);
    connect(&m_events, &EngineEvents::captured, this, &CheckModel::onCaptured);
}

CheckModel::~CheckModel()
{
    closing();
}

void CheckModel::setHint(const QString& text)
{
    m_hint = text;
    emit changed();
}

QColor CheckModel::fingerColor(int finger) const
{
    return finger >= 1 && finger <= 10 ? m_fingers[static_cast<std::size_t>(finger - 1)] : QColor();
}

bool CheckModel::InitSensor()
{
    // An engine already running is reused, and the prompt sound plays without waiting.
    if (m_engine.Active()) {
        setHint(msg("sSelectFingerToVerify"));
        PlaySoundFile(QStringLiteral("WaitFor.wav"), false);
        return true;
    }
    const int code = m_engine.StartEngine();
    bool ready = true;
    // A missing driver and a missing reader both show the error and raise the not-connected
    // warning; only a missing reader also hides the selector.
    if (code == fp::StartNoScannerSupport || code == fp::StartNoReader) {
        const char* key = code == fp::StartNoScannerSupport ? "sNotInstallDriver" : "sNotConnectSensor";
        // m_hint is set directly, so a single changed() carries the hint, the warning and the
        // visibility together.
        m_hint = msg(key);
        m_notConnect = true;
        if (code == fp::StartNoReader)
            m_selectorVisible = false;
        emit changed();
        Prompts::show(Prompts::Kind::Error, msg("sVerifyTitle"), msg(key));
        ready = false;
    } else if (code == fp::StartReady) {
        m_notConnect = false;
        setHint(msg("sSelectFingerToVerify"));
        PlaySoundFile(QStringLiteral("WaitFor.wav"), true);
    }
    // Any code other than StartReady stops the engine again.
    if (code != fp::StartReady)
        m_engine.StopEngine();
    return ready;
}

void CheckModel::InitCheck()
{
    m_events.bind(EngineEvents::ImageReceived | EngineEvents::FeatureInfo | EngineEvents::Capture);
    // One character per finger, in finger order, and at most ten are read; '1' paints green and
    // any other character blue. Example: "01" makes finger 1 blue and finger 2 green and leaves
    // fingers 3..10 unchanged.
    const int n = std::min<int>(static_cast<int>(m_enrolled.size()), 10);
    for (int i = 1; i <= n; ++i) {
        const QColor colour = m_enrolled[i - 1] == QLatin1Char('1') ? kGreen : kBlue;
        m_fingers[static_cast<std::size_t>(i - 1)] = colour;
        emit fingerColorChanged(i, colour);
    }
}

void CheckModel::onImageReceived(bool)
{
    if (m_closed)
        return;
    m_view = View::Image;
    setHint(msg("sImageReceivedOK"));
    // The wait pumps messages, so the dialog may have closed by the time it returns.
    DelayMs(1000);
    if (m_closed)
        return;
    emit changed();
    PlaySoundFile(QStringLiteral("Acquired.wav"), true);
}

void CheckModel::onFeatureInfo(int qualityCode, int, bool, int)
{
    if (m_closed)
        return;
    // Any non-zero quality code counts as poor; after two seconds the hint returns to the prompt.
    if (qualityCode != 0) {
        setHint(msg("sVerFingerprintQualityIsPoor"));
        DelayMs(2000);
        if (m_closed)
            return;
        setHint(msg("sSelectFingerToVerify"));
        PlaySoundFile(QStringLiteral("WaitFor.wav"), true);
    } else {
        setHint(msg("sFeatureOk"));
    }
}

void CheckModel::onCaptured(const QString& templateText, int)
{
    if (m_closed)
        return;
    // A press without usable features gave no template: the quality hint already asked for another.
    if (templateText.isEmpty())
        return;
    setHint(msg("sFingerVerifing"));
    m_captured = templateText;
    // Capture mode accepts the first template without comparing it.
    if (!m_verifyMode) {
        close(true);
        return;
    }
    // Verification without a reference template fails at once.
    if (m_reference.isEmpty()) {
        close(false);
        return;
    }
    std::string reference = m_reference.toStdString();
    bool changed = false;
    const auto match = m_engine.CompareTemplateStr(reference, m_captured.toStdString(), false, changed);
    if (match.ok() && match.value()) {
        setHint(msg("sVerifySucceed"));
        PlaySoundFile(QStringLiteral("V-OK.wav"), true);
        close(true);
        return;
    }
    setHint(msg("sVerifyFailed"));
    // Counts down per failed match, and the press that finds one attempt left closes with failure.
    // Example: with setAttempts(3), failures see 3 and then 2 and continue, and the third sees 1
    // and closes.
    const int before = m_attempts--;
    if (before == 1) {
        close(false);
        return;
    }
    DelayMs(500);
    if (m_closed)
        return;
    setHint(msg("sSelectFingerToVerify"));
    PlaySoundFile(QStringLiteral("WaitFor.wav"), true);
}

void CheckModel::closeTimerFired()
{
    close(false);
}

void CheckModel::close(bool accepted)
{
    // Once the model has closed, no request is emitted.
    if (m_closed)
        return;
    emit closeRequested(accepted);
}

void CheckModel::closing()
{
    if (m_closed)
        return;
    // The flag is set before unbinding, so handlers still waiting in DelayMs or a sound stop at
    // their next check.
    m_closed = true;
    m_events.unbind();
}

} // namespace zent
