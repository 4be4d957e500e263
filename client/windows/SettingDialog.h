#pragma once
// "TAVO Server Setting": the server's address (or host name and the name server that resolves it)
// and port, a connection test, and OK to save and connect.
#include <QDialog>

#include "SettingModel.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tavo::client {

class SettingDialog : public QDialog {
    Q_OBJECT
public:
    SettingDialog(StationSession& session, QWidget* parent = nullptr);

    SettingModel& model() { return m_model; }

    // `FormShow`: the boxes from the saved settings.
    void RetrieveServerSetting();
    void btnOKClick();
    void btnTestClick();

    QLineEdit* edtIP;
    QLineEdit* edtPort;
    QLineEdit* edtDNS;
    QRadioButton* rbtnIP;
    QRadioButton* rbtnURL;
    QLabel* lblServerIp;
    QLabel* lblUrl;
    QLabel* lblDns;
    QPushButton* btnOK;
    QPushButton* btnTest;
    QPushButton* btnCancel;

private:
    void applyMode();
    void toModel();

    SettingModel m_model;
};

} // namespace tavo::client
