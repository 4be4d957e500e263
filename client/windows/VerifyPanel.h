#pragma once
// The verification screen (`gbVerify`): the press in the ellipse, the welcome or result texts, the
// clock, date and weekday.
#include <QGroupBox>

#include "VerifyModel.h"

class QLabel;

namespace tavo::client {

class VerifyPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit VerifyPanel(VerifyModel& model, QWidget* parent = nullptr);

    // The once-a-second clock, date and (on the hour) weekday.
    void showTime(const QDateTime& now);

    QLabel* ImgEllipse;
    QLabel* lblWelcome;
    QLabel* lblName;
    QLabel* lblUserID;
    QLabel* lblID;
    QLabel* lblVerified;
    QLabel* fcLblHint;
    QLabel* dxClock;
    QLabel* dxDate;
    QLabel* lblDOW;

private:
    void refresh();

    VerifyModel& m_model;
    int m_hour = -1;
};

} // namespace tavo::client
