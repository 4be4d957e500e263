/*
 * Joins the station session, the engine bridge and the verify and enroll models. Engine events
 * from the bridge go to the model that m_screen names, and the two commands switch m_screen and
 * the button flags. start begins the flow: it either asks for settings or connects and then enters
 * verification.
 */
#include "ClientController.h"

#include "ClientTexts.h"

namespace tavo::client {

ClientController::ClientController(ClientSettings& settings, Prompt& prompt, fp::FpEngineX& engine, QObject* parent)
    : QObject(parent), m_session(settings, prompt, this), m_bridge(engine, this), m_verify(m_session, m_bridge, this),
      m_enroll(m_session, m_bridge, this)
{
    // Images and feature info go to either screen. Captures reach only verification, and enroll
    // results reach only enrollment, so the other screen's events are dropped.
    connect(&m_bridge, &EngineBridge::imageReceived, this, [this](bool enrolling) {
        if (m_screen == Screen::Verify)
            m_verify.ImageReceivedEvent();
        else
            m_enroll.RegImageReceivedEvent(enrolling);
    });
    connect(&m_bridge, &EngineBridge::featureInfo, this, [this](int code, bool enrolling, int index) {
        if (m_screen == Screen::Verify)
            m_verify.FeatureInfoEvent(code);
        else
            m_enroll.RegFeatureInfoEvent(code, enrolling, index);
    });
    connect(&m_bridge, &EngineBridge::captured, this, [this] {
        if (m_screen == Screen::Verify)
            m_verify.CaptureEvent();
    });
    connect(&m_bridge, &EngineBridge::enrolled, this, [this](int result) {
        if (m_screen == Screen::Enroll)
            m_enroll.EnrollEvent(result);
    });
    // Whenever the enroll model asks for verification, the station switches to verification as if
    // the Verify command were clicked.
    connect(&m_enroll, &EnrollModel::verifyWanted, this, &ClientController::mnVerifyClick);
    connect(&m_session, &StationSession::controlsEnabledChanged, this, &ClientController::commandsChanged);
    m_enroll.RegisterFinger();
}

void ClientController::setTimings(const ScreenTimings& timings)
{
    m_verify.setTimings(timings);
    m_enroll.setTimings(timings);
}

// Only the screen changes here. The command flags are set by the callers.
void ClientController::SetCurrentAction(bool verify)
{
    m_screen = verify ? Screen::Verify : Screen::Enroll;
    emit screenChanged();
}

void ClientController::start()
{
    m_session.setStartTime(QDateTime::currentDateTime());
    SetCurrentAction(true);
    // Without a non-empty settings file, the commands are disabled and the dialog is requested
    // before any connect.
    if (!m_session.settings().exist()) {
        m_session.EnableControl(false);
        emit settingsWanted();
        return;
    }
    // The outcome arrives in the callback. The commands follow the connect result, and a failure
    // asks for the settings dialog.
    m_session.ConnectToServer([this](bool connected) {
        m_session.EnableControl(connected);
        if (connected)
            mnVerifyClick();
        else
            emit settingsWanted();
    });
}

void ClientController::mnVerifyClick()
{
    // `InitCheck`: a running enrollment ends when verification takes the scanner's events.
    m_enroll.leave();
    // The showing screen's own command is disabled and the other enabled. Both still depend on the
    // session's controls being enabled.
    m_verifyButton = false;
    m_registerButton = true;
    emit commandsChanged();
    SetCurrentAction(true);
    m_verify.StartVerify();
}

void ClientController::mnRegisterClick()
{
    m_verifyButton = true;
    m_registerButton = false;
    emit commandsChanged();
    SetCurrentAction(false);
    m_enroll.enter();
}

void ClientController::settingsClosed()
{
    // Verification starts only when the session left the controls enabled. Otherwise the screen
    // stays as it was.
    if (m_session.controlsEnabled())
        mnVerifyClick();
}

} // namespace tavo::client
