#pragma once
// The station's main window without its widgets: start-up, the two screens that replace each other
// (verification and remote enrollment), the commands that switch them, and the engine's events
// handed to whichever screen is showing.
#include <QObject>

#include "ClientSettings.h"
#include "EngineBridge.h"
#include "EnrollModel.h"
#include "Prompt.h"
#include "StationSession.h"
#include "VerifyModel.h"

namespace tavo::client {

class ClientController : public QObject {
    Q_OBJECT
public:
    enum class Screen { Verify, Enroll };

    ClientController(ClientSettings& settings, Prompt& prompt, fp::FpEngineX& engine, QObject* parent = nullptr);

    StationSession& session() { return m_session; }
    VerifyModel& verify() { return m_verify; }
    EnrollModel& enroll() { return m_enroll; }
    EngineBridge& engine() { return m_bridge; }
    void setTimings(const ScreenTimings& timings);

    // `FormShow`: the first connect, then verification, or the settings dialog when there is no
    // server to talk to. Before any settings were saved nothing is contacted: the dialog comes first.
    void start();
    // `mnVerifyClick` and `mnRegisterClick`.
    void mnVerifyClick();
    void mnRegisterClick();
    // The settings dialog has closed (`mnSettingClick`'s end).
    void settingsClosed();

    Screen screen() const { return m_screen; }
    bool verifyCommandEnabled() const { return m_session.controlsEnabled() && m_verifyButton; }
    bool registerCommandEnabled() const { return m_session.controlsEnabled() && m_registerButton; }

signals:
    void screenChanged();
    void commandsChanged();
    // The settings dialog is to be shown modally.
    void settingsWanted();

private:
    void SetCurrentAction(bool verify);

    StationSession m_session;
    EngineBridge m_bridge;
    VerifyModel m_verify;
    EnrollModel m_enroll;
    Screen m_screen = Screen::Verify;
    bool m_verifyButton = true;
    bool m_registerButton = true;
};

} // namespace tavo::client
