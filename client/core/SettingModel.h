#pragma once
// What the "TAVO Server Setting" dialog decides: the boxes filled from the saved settings, which
// labels each mode shows, the checks before saving, saving, and the connection test.
#include <QObject>
#include <QString>

#include <functional>

#include "StationSession.h"

namespace tavo::client {

class SettingModel : public QObject {
    Q_OBJECT
public:
    enum class Field { None, Ip, Port, Dns };

    explicit SettingModel(StationSession& session, QObject* parent = nullptr);

    // `RetrieveServerSetting`.
    void RetrieveServerSetting();

    QString ip;
    QString port;
    QString dns;
    bool addressMode = true;

    // Which of the mode-dependent labels and boxes show.
    bool showServerIpLabel() const { return addressMode; }
    bool showUrlLabel() const { return !addressMode; }
    bool showDns() const { return !addressMode; }

    // `btnOKClick`: checks, saves, says so and connects; the field to focus when a check failed.
    // done(closed) runs once the dialog may close.
    Field accept(std::function<void(bool closed)> done);
    // `btnTestClick`: "Connection OK" or "Connection Failed!".
    void test(std::function<void(bool ok)> done = {});

private:
    StationSession& m_session;
};

} // namespace tavo::client
