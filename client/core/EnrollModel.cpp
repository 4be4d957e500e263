/*
 * Runs the enrollment screen as a chain of asynchronous steps. enter asks the server for a fresh
 * ID; OK checks that ID; finger selection starts the scanner; a finger click starts four presses;
 * the engine events fill in the progress; EnrollEvent leads to RegisterUser, which stores the
 * finger. Every server step goes through reconnectThen. m_tag decides what OK does next: 0 checks
 * the ID, 1 asks "New Enroll ?", 2 returns to entry. m_generation is raised whenever an enrollment
 * is left or replaced, so delayed timers check it and do nothing once it has moved on.
 */
#include "EnrollModel.h"

#include "ClientTexts.h"
#include "FingerPictures.h"
#include "SensorStart.h"
#include "StationCodec.h"

#include <QTimer>

namespace tavo::client {

EnrollModel::EnrollModel(StationSession& session, EngineBridge& engine, QObject* parent)
    : QObject(parent), m_session(session), m_engine(engine)
{
    m_cells.fill(kBlue);
}

void EnrollModel::RegisterFinger()
{
    (void)m_engine.engine().SetEnrollCount(kEnrollPresses);
    InitProgress();
    m_fingerViewVisible = false;
    m_header = QStringLiteral("Remote Enroll User");
    emit changed();
}

void EnrollModel::InitProgress()
{
    m_progressVisible = false;
    m_countVisible = false;
    m_cells.fill(kBlue);
}

void EnrollModel::setFinger(int finger, QRgb color)
{
    // Fingers 1..10 map to indices 0..9. The value 0, meaning no current finger, and any value out
    // of range are ignored, so leave() with no finger chosen paints nothing.
    if (finger >= 1 && finger <= int(m_fingers.size()))
        m_fingers[std::size_t(finger - 1)] = color;
}

void EnrollModel::serverFailed()
{
    m_session.prompt().show(PromptKind::Error, QString::fromLatin1(kServiceNotStarted));
    emit verifyWanted();
}

void EnrollModel::reconnectThen(std::function<void()> then)
{
    // `then` runs only after a successful connect. A failed connect sends the screen to
    // verification, and `then` is dropped.
    m_session.ConnectToServer([this, then = std::move(then)](bool connected) {
        if (!connected) {
            emit verifyWanted();
            return;
        }
        then();
    });
}

void EnrollModel::enter()
{
    m_header = QStringLiteral("Remote Enroll User");
    emit changed();
    IsNewRegister(false);
}

void EnrollModel::leave()
{
    // Raised first, so a pending timer for this enrollment finds a new generation and returns. For
    // example, a done-timer that captured 5 sees 6 and does not store anything.
    ++m_generation;
    if (m_engine.engine().IsRegister()) {
        m_engine.engine().AbortEnroll();
        setFinger(m_currentFinger, kFreeFinger);
    }
    m_caption.clear();
}

// One call switches between two layouts. Selection shows the hint, the progress and the finger
// selector. Entry shows the user ID, OK and ESC, and resets m_tag to 0.
void EnrollModel::IsNewRegister(bool selecting, std::function<void()> then)
{
    reconnectThen([this, selecting, then = std::move(then)] {
        m_regText = QStringLiteral("User ID");
        m_regLeft = 80;
        m_escText = QStringLiteral("ESC");
        m_tag = 0;
        m_hintVisible = selecting;
        m_progressVisible = selecting;
        m_countVisible = selecting;
        m_selectorVisible = selecting;
        m_esc2Visible = selecting;
        m_regVisible = !selecting;
        m_userIdVisible = !selecting;
        m_escVisible = !selecting;
        m_okVisible = !selecting;
        emit changed();
        if (selecting) {
            if (then)
                then();
            return;
        }
        // A new ID is requested only in entry mode. A failed or empty reply goes to serverFailed,
        // and `then` never runs.
        m_session.exchange(int(protocol::StationCommand::NextUserId), protocol::station::encodeNextUserIdRequest(),
                           [this, then](fp::Result<QStringList> reply) {
                               if (!reply.ok() || reply->isEmpty()) {
                                   serverFailed();
                                   return;
                               }
                               m_userIdText = reply->first();
                               m_session.log(QStringLiteral("Retrieve User ID : ") + m_userIdText);
                               emit changed();
                               if (then)
                                   then();
                           });
    });
}

void EnrollModel::okClicked()
{
    if (m_session.connection().busy())
        return; // the last click is still being answered
    // The cases follow m_tag. 0 checks the typed ID. 1 shows "New Enroll ?" and moves to 2. Any
    // other value goes back to entry with a fresh ID.
    switch (m_tag) {
    case 0: checkUserId(); break;
    case 1:
        reconnectThen([this] {
            m_regText = QStringLiteral("New Enroll ?");
            m_tag = 2;
            emit changed();
        });
        break;
    default: reconnectThen([this] { IsNewRegister(false); }); break;
    }
}

void EnrollModel::checkUserId()
{
    reconnectThen([this] {
        // The ID is copied before the request, so the request and the log line use the same value
        // even if the field is edited while the reply is pending.
        const QString userId = m_userIdText;
        m_session.exchange(int(protocol::StationCommand::CheckUserId),
                           protocol::station::encodeCheckUserIdRequest(userId.toStdString()),
                           [this, userId](fp::Result<QStringList> reply) {
                               if (!reply.ok()) {
                                   serverFailed();
                                   return;
                               }
                               // An empty reply counts as "0", meaning the ID is free. Any other
                               // first value means the ID is already taken, so "1" gives "Backup
                               // Enroll".
                               const QString taken = reply->isEmpty() ? QStringLiteral("0") : reply->first();
                               m_session.log(QStringLiteral("Checking User ID : ") + userId);
                               // The selection layout is shown first, and only then are the header
                               // set and the scanner started.
                               IsNewRegister(true, [this, taken] {
                                   const bool backup = taken != QLatin1String("0");
                                   m_header = backup ? QStringLiteral("Backup Enroll") : QStringLiteral("New Enroll");
                                   m_session.log(QStringLiteral("Checking Result : ") + m_header);
                                   StartRegister();
                               });
                           });
    });
}

void EnrollModel::StartRegister()
{
    // `RegInitSensor`
    bool started = m_engine.engine().Active();
    // The scanner is started only when it is not already running. Its hint is kept only if
    // starting failed, because a successful start replaces the hint with the select-finger prompt.
    if (!started) {
        const SensorStart sensor = startSensor(m_engine.engine());
        started = sensor.active;
        if (!sensor.hint.isEmpty())
            m_hint = sensor.hint;
        m_selectorEnabled = started;
    }
    if (started) {
        m_hint = QString::fromLatin1(kSelectFinger);
        m_selectorEnabled = true;
    }
    // While the start has failed, the caption carries the hint, for example "TAVO v1.0.0 - "
    // followed by the scanner's message. A successful start resets the caption to the plain title.
    m_caption = QStringLiteral("TAVO v1.0.0 - ") + m_hint;
    if (!started) {
        emit changed();
        return;
    }
    m_caption = QStringLiteral("TAVO v1.0.0");
    // Each fresh selection paints every finger as free and clears the current finger.
    m_fingers.fill(kFreeFinger);
    m_currentFinger = 0;
    emit changed();
}

void EnrollModel::esc2Clicked()
{
    if (m_session.connection().busy())
        return; // the last click is still being answered
    // A running enrollment must not end in a store once the operator has left the finger selection.
    leave();
    IsNewRegister(false);
}

void EnrollModel::escClicked()
{
    if (m_session.connection().busy())
        return; // the last click is still being answered
    // In the "New Enroll ?" state, ESC returns to entry; in every other state it leaves for
    // verification.
    if (m_tag == 2)
        IsNewRegister(false);
    else
        emit verifyWanted();
}

void EnrollModel::fingerClicked(int finger, QRgb color)
{
    fp::FpEngineX& engine = m_engine.engine();
    // Clicking any finger, even the same one, cancels a running enrollment and frees its finger.
    if (engine.IsRegister()) {
        engine.AbortEnroll();
        setFinger(m_currentFinger, kFreeFinger);
    }
    ++m_generation;
    m_fingerViewVisible = false;
    InitProgress();
    // A finger of 0 or less only clears the progress.
    if (finger <= 0) {
        emit changed();
        return;
    }
    m_currentFinger = finger;
    // The alpha channel is dropped before the comparison, so a lime finger counts as already
    // enrolled whatever its alpha, and gets the delete question instead of a new enrollment.
    if (qRgb(qRed(color), qGreen(color), qBlue(color)) != kLime) {
        m_hint = QStringLiteral("Place Finger...");
        const int enrollCount = engine.EnrollCount();
        m_count = QString::number(enrollCount);
        // Cell i turns yellow when i < 4 - enrollCount. With the engine reporting 4, every cell
        // starts blue; with 2, the first two start yellow.
        for (int i = 0; i < kEnrollPresses; ++i)
            m_cells[std::size_t(i)] = i < kEnrollPresses - enrollCount ? kYellow : kBlue;
        setFinger(finger, kYellow);
        m_fingerView = QImage();
        m_fingerViewVisible = true;
        m_countVisible = true;
        m_progressVisible = true;
        emit changed();
        (void)engine.StartEnroll();
        return;
    }
    emit changed();
    // Confirming only repaints the finger as free; no server request is made here.
    if (m_session.prompt().show(PromptKind::Confirmation, QStringLiteral("Delete Existing selected finger's fingerprint?"))) {
        setFinger(finger, kFreeFinger);
        m_hint = QString::fromLatin1(kSelectFinger);
        emit changed();
    }
}

void EnrollModel::RegImageReceivedEvent(bool enrolling)
{
    m_hint = QStringLiteral("Remove Finger");
    if (enrolling) {
        m_fingerView = client::fingerView(m_engine, 38, 38);
        m_fingerViewVisible = true;
    }
    emit changed();
}

void EnrollModel::RegFeatureInfoEvent(int qualityCode, bool enrolling, int enrollIndex)
{
    if (!enrolling)
        return;
    // A poor press shows the error sign over the last press, or over the plain ellipse if there is
    // none. The sign is cleared after enrollPoorMs unless the enrollment has been left or replaced
    // in the meantime.
    if (qualityCode != 0) {
        QImage sign = m_fingerView.isNull() ? ellipsePicture() : m_fingerView;
        drawErrorSign(sign);
        m_fingerView = sign;
        m_hint = QStringLiteral("Fingerprint quality is poor! Remaining times:") + QString::number(enrollIndex);
        emit changed();
        const quint64 generation = m_generation;
        QTimer::singleShot(m_timings.enrollPoorMs, this, [this, generation] {
            if (generation != m_generation)
                return;
            m_fingerView = QImage();
            emit changed();
        });
        return;
    }
    // The count is enrollIndex - 1, and the cell to fill is 5 - enrollIndex. For enrollIndex 4:
    // count "3", cell 1 turns yellow, hint "Second Press". For enrollIndex 1: count "0", cell 4,
    // and the hint is left unchanged.
    m_count = QString::number(enrollIndex - 1);
    const int cell = kEnrollPresses + 1 - enrollIndex;
    if (cell >= 1 && cell <= kEnrollPresses)
        m_cells[std::size_t(cell - 1)] = kYellow;
    if (m_count == QLatin1String("3"))
        m_hint = QStringLiteral("Second Press");
    else if (m_count == QLatin1String("2"))
        m_hint = QStringLiteral("Third Press");
    else if (m_count == QLatin1String("1"))
        m_hint = QStringLiteral("Fourth Press");
    m_fingerView = QImage();
    emit changed();
}

void EnrollModel::EnrollEvent(int actionResult)
{
    // The new value cancels any poor-press timer still pending, and the done-timer below keeps it.
    const quint64 generation = ++m_generation;
    if (actionResult != fp::EnrollSucceeded) {
        // A failed enrollment goes straight to the result layout with "Enroll Fail", without
        // sending a store request, and paints the finger blue.
        RegisterUser(false, {}, {});
        m_hint = QStringLiteral("Registration has failed");
        setFinger(m_currentFinger, kBlue);
        InitProgress();
        emit changed();
        return;
    }
    QString verification;
    QString registration;
    // The templates are read now, before the delay, because the engine may move on. If they cannot
    // be read, RegisterUser gets false and shows "Enroll Fail" without storing.
    const bool haveTemplates = m_engine.enrolledTemplates(verification, registration);
    m_cells.fill(kLime);
    emit changed();
    // All cells stay lime for enrollDoneMs; the result and the store request come only after that,
    // and only if the screen has not been left.
    QTimer::singleShot(m_timings.enrollDoneMs, this, [this, generation, haveTemplates, verification, registration] {
        if (generation != m_generation)
            return;
        m_hint = QStringLiteral("Registration is successful");
        setFinger(m_currentFinger, kLime);
        RegisterUser(haveTemplates, verification, registration);
        InitProgress();
        emit changed();
    });
}

void EnrollModel::RegisterUser(bool success, const QString& verification, const QString& registration)
{
    reconnectThen([this, success, verification, registration] {
        // Switches to the result layout with m_tag 1, so the next OK asks "New Enroll ?".
        m_regLeft = 120;
        m_regVisible = true;
        m_tag = 1;
        m_selectorVisible = false;
        m_hintVisible = false;
        m_progressVisible = false;
        m_countVisible = false;
        m_userIdVisible = false;
        m_fingerViewVisible = false;
        m_header = QStringLiteral("Enroll FP");
        if (!success) {
            m_escText = QStringLiteral("Exit(ESC)");
            m_escVisible = true;
            m_okVisible = true;
            m_esc2Visible = false;
            m_regText = QStringLiteral("Enroll Fail");
            emit changed();
            return;
        }
        const QString userId = m_userIdText;
        // The store request sends the ID with both templates. "True" means stored; any other first
        // value shows "Enroll Fail". storeAnswered is emitted for both of these, but not when the
        // reply fails or is empty.
        m_session.exchange(int(protocol::StationCommand::StoreFinger),
                           protocol::station::encodeStoreFingerRequest(userId.toStdString(), verification.toStdString(),
                                                                       registration.toStdString()),
                           [this, userId](fp::Result<QStringList> reply) {
                               if (!reply.ok() || reply->isEmpty()) {
                                   serverFailed();
                                   return;
                               }
                               if (reply->first() == QLatin1String("True")) {
                                   m_esc2Visible = false;
                                   m_escText = QStringLiteral("Exit(ESC)");
                                   m_escVisible = true;
                                   m_okVisible = true;
                                   m_regText = QStringLiteral("Enroll Successed");
                                   m_session.log(QStringLiteral("Registered User : ") + userId);
                               } else {
                                   m_regText = QStringLiteral("Enroll Fail");
                               }
                               emit changed();
                               emit storeAnswered(reply->first());
                           });
    });
}

} // namespace tavo::client
