/*
 * Presents a SettingModel as a dialog. RetrieveServerSetting loads the saved values into the
 * boxes, toModel copies the boxes back before OK or Test, and applyMode shows the labels and DNS
 * box the model chooses for the selected address mode. OK validates and saves through the model,
 * and the dialog closes only from the model's callback. Test runs the model's test and re-enables
 * its button when the callback arrives.
 */
#include "SettingDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace tavo::client {

SettingDialog::SettingDialog(StationSession& session, QWidget* parent) : QDialog(parent), m_model(session, this)
{
    setWindowTitle(QStringLiteral("TAVO Server Setting"));
    rbtnIP = new QRadioButton(QStringLiteral("IP Address"), this);
    rbtnURL = new QRadioButton(QStringLiteral("Host Name"), this);
    lblServerIp = new QLabel(QStringLiteral("Server IP :"), this);
    lblUrl = new QLabel(QStringLiteral("URL :"), this);
    lblDns = new QLabel(QStringLiteral("DNS :"), this);
    edtIP = new QLineEdit(this);
    edtPort = new QLineEdit(this);
    // The validator limits the port box to whole numbers within 1 to 65535 while typing.
    edtPort->setValidator(new QIntValidator(1, 65535, edtPort));
    edtDNS = new QLineEdit(this);
    btnTest = new QPushButton(QStringLiteral("Test"), this);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    for (auto [widget, name] : {std::pair<QWidget*, const char*>{rbtnIP, "rbtnIP"}, {rbtnURL, "rbtnURL"}, {edtIP, "edtIP"},
                                {edtPort, "edtPort"}, {edtDNS, "edtDNS"}, {btnTest, "btnTest"}, {btnOK, "btnOK"},
                                {btnCancel, "btnCancel"}})
        widget->setObjectName(QLatin1String(name));
    // OK is the default button, so Enter in any box presses it. Test and Cancel are not
    // auto-default, so giving them focus does not take Enter away from OK.
    btnOK->setDefault(true);
    btnTest->setAutoDefault(false);
    btnCancel->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    auto* modes = new QHBoxLayout;
    modes->addWidget(rbtnIP);
    modes->addWidget(rbtnURL);
    grid->addLayout(modes, 0, 0, 1, 2);
    // The Server IP and URL labels share this cell; applyMode decides which of them is visible.
    grid->addWidget(lblServerIp, 1, 0);
    grid->addWidget(lblUrl, 1, 0);
    grid->addWidget(edtIP, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Port :"), this), 2, 0);
    grid->addWidget(edtPort, 2, 1);
    grid->addWidget(lblDns, 3, 0);
    grid->addWidget(edtDNS, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnTest);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    grid->addLayout(buttons, 4, 0, 1, 2);
    setTabOrder(rbtnIP, rbtnURL);
    setTabOrder(rbtnURL, edtIP);
    setTabOrder(edtIP, edtPort);
    setTabOrder(edtPort, edtDNS);
    setTabOrder(edtDNS, btnTest);
    setTabOrder(btnTest, btnOK);
    setTabOrder(btnOK, btnCancel);
    setMinimumWidth(340);

    // Checking rbtnURL unchecks rbtnIP, so this one connection covers both radio buttons.
    connect(rbtnIP, &QRadioButton::toggled, this, [this] { applyMode(); });
    connect(btnOK, &QPushButton::clicked, this, &SettingDialog::btnOKClick);
    connect(btnTest, &QPushButton::clicked, this, &SettingDialog::btnTestClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    RetrieveServerSetting();
}

void SettingDialog::RetrieveServerSetting()
{
    m_model.RetrieveServerSetting();
    edtIP->setText(m_model.ip);
    edtPort->setText(m_model.port);
    edtDNS->setText(m_model.dns);
    (m_model.addressMode ? rbtnIP : rbtnURL)->setChecked(true);
    applyMode();
}

void SettingDialog::applyMode()
{
    m_model.addressMode = rbtnIP->isChecked();
    lblServerIp->setVisible(m_model.showServerIpLabel());
    lblUrl->setVisible(m_model.showUrlLabel());
    lblDns->setVisible(m_model.showDns());
    edtDNS->setVisible(m_model.showDns());
}

void SettingDialog::toModel()
{
    m_model.ip = edtIP->text();
    m_model.port = edtPort->text();
    m_model.dns = edtDNS->text();
    m_model.addressMode = rbtnIP->isChecked();
}

void SettingDialog::btnOKClick()
{
    toModel();
    // The model returns the first field that failed, or None. On success it connects and later
    // runs this callback, which closes the dialog whatever result it reports.
    const SettingModel::Field failed = m_model.accept([this](bool) { accept(); });
    if (failed == SettingModel::Field::None) {
        // Saved; the connect runs now and closes the dialog when it is done.
        btnOK->setEnabled(false);
        btnTest->setEnabled(false);
        return;
    }
    // Focus goes to the box of the failed field; any field other than Port or Dns focuses the IP
    // box.
    QLineEdit* box = failed == SettingModel::Field::Port ? edtPort : failed == SettingModel::Field::Dns ? edtDNS : edtIP;
    box->setFocus();
}

void SettingDialog::btnTestClick()
{
    toModel();
    // Test stays disabled until the model calls back, so a second test cannot start while one is
    // running.
    btnTest->setEnabled(false);
    m_model.test([this](bool) { btnTest->setEnabled(true); });
}

} // namespace tavo::client
