/*
 * Runs the enrollment flow. InitSensor starts the engine if needed and binds its events.
 * fingerClicked either starts enrolling the chosen finger or offers to delete an enrolled one.
 * Three engine-event slots advance the progress cells, hint and finger view until onEnrolled
 * stores the templates in the shared FingerTemplateStore. Each visible change ends with changed so
 * the dialog can redraw, and closeRequested asks it to close. After closing, m_closed makes the
 * slots ignore events still queued.
 */
#include "zent/EnrollModel.h"

#include "api/FpEngineX.h"
#include "lang/Language.h"
#include "lang/Sound.h"
#include "zent/Colors.h"
#include "zent/FingerTemplateStore.h"
#include "zent/Prompts.h"

namespace zent {

EnrollModel::EnrollModel(fp::FpEngineX& engine, QObject* parent)
    : QObject(parent)
    , m_engine(engine)
    , m_events(engine)
{
    // The store is process-wide, so building a model discards templates left by any earlier
    // dialog.
    FingerTemplateStore::instance().clear();
    InitProgress();
    connect(&m_events, &EngineEvents::imageReceived, this, &EnrollModel::onImageReceived);
    connect(&m_events, &EngineEvents::featureInfo, this, &EnrollModel::onFeatureInfo);
    connect(&m_events, &EngineEvents::enrolled, this, &EnrollModel::onEnrolled);
}

EnrollModel::~EnrollModel()
{
    closing();
}

void EnrollModel::InitProgress()
{
    m_progressVisible = false;
    // Every cell goes back to blue and the progress widgets are hidden.
    m_cells.fill(kBlue);
    emit changed();
}

void EnrollModel::setHint(const QString& text)
{
    m_hint = text;
    emit changed();
}

void EnrollModel::paintFinger(int finger, const QColor& colour)
{
    // Finger numbers outside 1..10, including the initial m_curFinger of 0, are ignored.
    if (finger < 1 || finger > 10)
        return;
    m_fingers[static_cast<std::size_t>(finger - 1)] = colour;
    emit fingerColorChanged(finger, colour);
}

QColor EnrollModel::fingerColor(int finger) const
{
    return finger >= 1 && finger <= 10 ? m_fingers[static_cast<std::size_t>(finger - 1)] : QColor();
}

void EnrollModel::setButtonsVisible(bool on)
{
    m_okVisible = on;
    emit changed();
}

void EnrollModel::failStart(const char* key)
{
    setHint(msg(key));
    Prompts::show(Prompts::Kind::Error, msg("sRegisterTitle"), msg(key));
}

bool EnrollModel::InitSensor()
{
    bool ready = true;
    // Only the two known start failures show a message; any other code that is not StartReady
    // still disables the selector and OK and stops the engine, silently.
    if (!m_engine.Active()) {
        const int code = m_engine.StartEngine();
        if (code == fp::StartNoScannerSupport) {
            failStart("sNotInstallDriver");
            ready = false;
        } else if (code == fp::StartNoReader) {
            failStart("sNotConnectSensor");
            ready = false;
        }
        if (code != fp::StartReady) {
            m_selectorEnabled = false;
            m_okEnabled = false;
            m_engine.StopEngine();
            emit changed();
        }
    }
    if (m_engine.Active())
        setHint(msg("sSelectFingerToRegister"));
    // Runs even when the start failed, so events are bound in every case.
    InitRegister();
    return ready;
}

void EnrollModel::InitRegister()
{
    // Any enrollment still in progress is aborted before the handlers are bound again.
    m_engine.AbortEnroll();
    // Capture is left unbound because the enrollment flow does not use it.
    m_events.bind(EngineEvents::ImageReceived | EngineEvents::FeatureInfo | EngineEvents::Enroll);
}

void EnrollModel::SetEnrollInfo(const QString& enrolledFingers)
{
    // At most ten characters count: "1010" paints fingers 1 and 3 lime and 2 and 4 blue, and
    // leaves 5..10 as they were.
    const int n = std::min<int>(static_cast<int>(enrolledFingers.size()), 10);
    for (int i = 1; i <= n; ++i)
        paintFinger(i, enrolledFingers[i - 1] == QLatin1Char('1') ? kLime : kBlue);
}

void EnrollModel::fingerClicked(int curFinger, const QColor& curColor)
{
    // Choosing a finger during an enrollment aborts that enrollment and paints the previous finger
    // cream.
    if (m_engine.IsRegister()) {
        m_engine.AbortEnroll();
        paintFinger(m_curFinger, kCream);
    }
    m_view = View::Hidden;
    InitProgress();
    // A click that hits no finger (curFinger 0 or less) only resets the view and progress.
    if (curFinger <= 0)
        return;
    m_curFinger = curFinger;
    // Any colour but lime starts a new enrollment; a lime finger counts as already enrolled.
    if (curColor != kLime) {
        const int count = m_engine.EnrollCount();
        m_hint = msg("sPressFinger");
        m_count = QString::number(count);
        // Pre-fills 4 - count cells: EnrollCount 3 marks only the first cell, 4 marks none, and 0
        // marks the first four.
        for (int i = 0; i < 4 - count && i < 5; ++i)
            m_cells[static_cast<std::size_t>(i)] = kYellow;
        paintFinger(m_curFinger, kYellow);
        m_view = View::Ellipse;
        m_progressVisible = true;
        m_engine.StartEnroll();
        emit changed();
        PlaySoundFile(QStringLiteral("WaitFor.wav"), false);
        return;
    }
    // On Yes the finger's registration text is cleared, its verification text is left, and OK is
    // enabled so the change can be kept.
    if (Prompts::ask(Prompts::Kind::Information, msg("sRegisterTitle"), msg("sDeleteFingerprint")) == Prompts::Answer::Yes) {
        paintFinger(m_curFinger, kCream);
        m_hint = msg("sSelectFingerToRegister");
        FingerTemplateStore::instance().setRegistration(m_curFinger, QString());
        m_okEnabled = true;
        emit changed();
        emit focusOk();
    }
}

void EnrollModel::onImageReceived(bool isRegister)
{
    // Images outside an enrollment, and events queued after closing, are ignored.
    if (!isRegister || m_closed)
        return;
    m_view = View::Image;
    emit changed();
    PlaySoundFile(QStringLiteral("Acquired.wav"), true);
}

void EnrollModel::onFeatureInfo(int qualityCode, int, bool isRegister, int enrollIndex)
{
    if (!isRegister || m_closed)
        return;
    if (qualityCode != 0) {
        m_view = View::ErrorSign;
        setHint(msg("sFingerprintQualityIsPoor") + QString::number(enrollIndex));
        DelayMs(2000);
    } else {
        m_hint = msg("sPressFinger");
        m_count = QString::number(enrollIndex - 1);
        // enrollIndex 4 gives cell 1 and counter 3, and index 1 gives cell 4 and counter 0. An
        // index of 0 or of 5 and above marks no cell.
        const int cell = 5 - enrollIndex; // EnrollIndex 4 marks the first cell
        if (cell >= 1 && cell <= 5)
            m_cells[static_cast<std::size_t>(cell - 1)] = kYellow;
        emit changed();
    }
    // Checked again after the delay, so a close that happened meanwhile stops further updates.
    if (m_closed)
        return;
    // No waiting sound is played once enrollIndex has reached 1.
    if (enrollIndex > 1)
        PlaySoundFile(QStringLiteral("WaitFor.wav"), true);
    // A view already Hidden stays hidden; otherwise the image or error sign goes back to the
    // ellipse.
    if (m_view != View::Hidden)
        m_view = View::Ellipse;
    emit changed();
}

void EnrollModel::onEnrolled(int actionResult, const QString& regText, const QString& verText)
{
    if (m_closed)
        return;
    m_view = View::Hidden;
    // On success all cells turn lime and the hint changes after a 500 ms pause. Both templates are
    // stored for the current finger and OK is enabled.
    if (actionResult == fp::EnrollSucceeded) {
        m_cells.fill(kLime);
        emit changed();
        DelayMs(500);
        m_hint = msg("sRegisterSuccess");
        paintFinger(m_curFinger, kLime);
        m_result = regText;
        FingerTemplateStore::instance().setRegistration(m_curFinger, regText);
        FingerTemplateStore::instance().setVerification(m_curFinger, verText);
        m_okEnabled = true;
        emit changed();
        if (m_okVisible)
            emit focusOk();
        PlaySoundFile(QStringLiteral("RegSuc.wav"), true);
    } else {
        setHint(msg("sRegisterFailed"));
        // On failure the finger goes back to blue, and nothing in the store changes.
        paintFinger(m_curFinger, kBlue);
        PlaySoundFile(QStringLiteral("RegFail.wav"), true);
    }
    // Progress is reset after either outcome, ready for the next finger.
    InitProgress();
    // With buttons hidden the dialog closes after each attempt, and the result is "not accepted"
    // even after a success.
    if (!m_okVisible)
        emit closeRequested(false);
}

void EnrollModel::okClicked()
{
    emit closeRequested(true);
}

void EnrollModel::cancelClicked()
{
    // m_okEnabled marks that something changed. On Yes the dialog closes as accepted and the
    // result is kept; on No, or with nothing changed, the result is cleared and the close is
    // rejected.
    if (m_okEnabled
        && Prompts::ask(Prompts::Kind::Warning, msg("sRegisterTitle"), msg("sCancelFingerprintChanged")) == Prompts::Answer::Yes) {
        emit closeRequested(true);
        return;
    }
    m_result.clear();
    emit closeRequested(false);
}

void EnrollModel::closing()
{
    // Both the dialog and the model's destructor call this, so it runs its work once.
    if (m_closed)
        return;
    m_closed = true;
    m_events.unbind();
    m_engine.AbortEnroll();
}

} // namespace zent
