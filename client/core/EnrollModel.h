#pragma once
// The remote-enrollment screen: the user ID offered by the server (command "3") and checked
// (command "4"), the finger picked on the hand picture, four presses with their progress, and the
// store of the new finger by the server (command "2"). Its sub-states live in what is shown and in
// `tag` (the OK label's state: 0 entry/selection, 1 result, 2 "New Enroll ?").
#include <QImage>
#include <QObject>
#include <QString>

#include <array>

#include "EngineBridge.h"
#include "ScreenTimings.h"
#include "StationSession.h"

namespace tavo::client {

inline constexpr int kEnrollPresses = 4;
inline constexpr char kSelectFinger[] = "Please select finger";

class EnrollModel : public QObject {
    Q_OBJECT
public:
    EnrollModel(StationSession& session, EngineBridge& engine, QObject* parent = nullptr);

    void setTimings(const ScreenTimings& timings) { m_timings = timings; }

    // `RegisterFinger`: the set-up made once when the window is created.
    void RegisterFinger();
    // `mnRegisterClick`: the screen opened on user-ID entry.
    void enter();
    // `IsNewRegister`: user-ID entry (false, with a fresh ID from the server) or finger selection (true).
    void IsNewRegister(bool selecting, std::function<void()> then = {});

    // The labels used as buttons.
    void okClicked();   // `lblOK1Click`
    void escClicked();  // `lblESC1Click`
    void esc2Clicked(); // `lblESC21Click`
    // `ImgFingerClick` with the selector's `CurFinger` and `CurColor`.
    void fingerClicked(int finger, QRgb color);
    void setUserIdText(const QString& text) { m_userIdText = text; }

    // The engine's events while this screen is the active one.
    void RegImageReceivedEvent(bool enrolling);
    void RegFeatureInfoEvent(int qualityCode, bool enrolling, int enrollIndex);
    void EnrollEvent(int actionResult);
    // Leaving the screen: a running enrollment is cancelled.
    void leave();

    // What the screen shows.
    QString header() const { return m_header; }
    QString regText() const { return m_regText; }
    bool regVisible() const { return m_regVisible; }
    int regLeft() const { return m_regLeft; }
    QString userIdText() const { return m_userIdText; }
    bool userIdVisible() const { return m_userIdVisible; }
    QString hint() const { return m_hint; }
    bool hintVisible() const { return m_hintVisible; }
    QString count() const { return m_count; }
    bool countVisible() const { return m_countVisible; }
    bool progressVisible() const { return m_progressVisible; }
    const std::array<QRgb, kEnrollPresses>& cells() const { return m_cells; }
    // 0 = never painted (the picture's own grey).
    const std::array<QRgb, 10>& fingers() const { return m_fingers; }
    bool selectorVisible() const { return m_selectorVisible; }
    bool selectorEnabled() const { return m_selectorEnabled; }
    bool okVisible() const { return m_okVisible; }
    bool escVisible() const { return m_escVisible; }
    QString escText() const { return m_escText; }
    bool esc2Visible() const { return m_esc2Visible; }
    int tag() const { return m_tag; }
    bool fingerViewVisible() const { return m_fingerViewVisible; }
    // The press or the error sign in the ellipse; null shows the plain ellipse.
    QImage fingerView() const { return m_fingerView; }
    // Window caption while the scanner is being started; empty leaves the main caption.
    QString caption() const { return m_caption; }
    int currentFinger() const { return m_currentFinger; }

signals:
    void changed();
    // The screen gives way to verification (`mnVerifyClick`).
    void verifyWanted();
    // A finger was stored by the server ("True") or refused.
    void storeAnswered(const QString& reply);

private:
    void InitProgress();
    void StartRegister();
    void RegisterUser(bool success, const QString& verification, const QString& registration);
    void checkUserId();
    // Reconnects, then runs `then`; a failed reconnect leaves for verification.
    void reconnectThen(std::function<void()> then);
    void serverFailed();
    void setFinger(int finger, QRgb color);

    StationSession& m_session;
    EngineBridge& m_engine;
    ScreenTimings m_timings;
    QString m_header = QStringLiteral("Remote Enroll User");
    QString m_regText = QStringLiteral("User ID");
    bool m_regVisible = true;
    int m_regLeft = 80;
    QString m_userIdText = QStringLiteral("00000");
    bool m_userIdVisible = true;
    QString m_hint;
    bool m_hintVisible = false;
    QString m_count;
    bool m_countVisible = false;
    bool m_progressVisible = false;
    std::array<QRgb, kEnrollPresses> m_cells{};
    std::array<QRgb, 10> m_fingers{};
    bool m_selectorVisible = false;
    bool m_selectorEnabled = true;
    bool m_okVisible = true;
    bool m_escVisible = true;
    QString m_escText = QStringLiteral("ESC");
    bool m_esc2Visible = false;
    int m_tag = 0;
    bool m_fingerViewVisible = false;
    QImage m_fingerView;
    QString m_caption;
    int m_currentFinger = 0;
    quint64 m_generation = 0; // timers of an enrollment that has since been left do nothing
};

} // namespace tavo::client
