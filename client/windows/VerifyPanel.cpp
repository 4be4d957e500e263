/*
 * Builds the verification group box, with the ellipse image on the left and a column of labels on
 * the right (welcome, clock, date and weekday, name, user ID, verified text, hint), and keeps them
 * in step with a VerifyModel. The constructor connects the model's changed signal to refresh().
 * refresh() redraws the ellipse from the model's finger view and copies every text and visibility
 * from the model. showTime is driven from outside with the current time: it rewrites the clock and
 * date on every call, but the weekday only when the hour differs from the last one seen.
 */
#include "VerifyPanel.h"

#include "DayOfWeek.h"
#include "FingerPictures.h"
#include "ScreenLabel.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

namespace tavo::client {
// The model is held by reference, so it must outlive the panel.
VerifyPanel::VerifyPanel(VerifyModel& model, QWidget* parent) : QGroupBox(parent), m_model(model)
{
    setObjectName(QStringLiteral("gbVerify"));
    ImgEllipse = new QLabel(this);
    ImgEllipse->setObjectName(QStringLiteral("ImgEllipse"));
    ImgEllipse->setFixedSize(kEllipseWidth, kEllipseHeight);
    lblWelcome = screenLabel(this, "lblWelcome", QStringLiteral("Welcome"), 10, true);
    lblWelcome->setStyleSheet(QStringLiteral("color: rgb(0,102,204);"));
    dxClock = screenLabel(this, "dxClock", {}, 16, true);
    dxDate = screenLabel(this, "dxDate", {}, 4);
    lblDOW = screenLabel(this, "lblDOW", {}, 4, true);
    lblUserID = screenLabel(this, "lblUserID", QStringLiteral("User ID"), 2);
    lblID = screenLabel(this, "lblID", {}, 6, true);
    lblName = screenLabel(this, "lblName", {}, 8, true);
    lblVerified = screenLabel(this, "lblVerified", {}, 6, true);
    lblVerified->setStyleSheet(QStringLiteral("color: rgb(0,160,0);"));
    fcLblHint = screenLabel(this, "fcLblHint", {}, 4, true);
    fcLblHint->setStyleSheet(QStringLiteral("color: rgb(0,102,204);"));
    fcLblHint->setWordWrap(true);

    auto* right = new QVBoxLayout;
    right->addWidget(lblWelcome);
    right->addSpacing(12);
    right->addWidget(dxClock);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(dxDate);
    dateRow->addWidget(lblDOW);
    dateRow->addStretch();
    right->addLayout(dateRow);
    right->addWidget(lblName);
    auto* idRow = new QHBoxLayout;
    idRow->addWidget(lblUserID);
    idRow->addWidget(lblID);
    idRow->addStretch();
    right->addLayout(idRow);
    right->addWidget(lblVerified);
    right->addWidget(fcLblHint);
    right->addStretch();
    auto* layout = new QHBoxLayout(this);
    // AlignTop pins the fixed-size ellipse to the top, and stretch factor 1 gives all spare width
    // to the label column.
    layout->addWidget(ImgEllipse, 0, Qt::AlignTop);
    layout->addSpacing(24);
    layout->addLayout(right, 1);

    connect(&m_model, &VerifyModel::changed, this, &VerifyPanel::refresh);
    // The time and the model state are shown once here, so the labels are filled before the first
    // tick or model change.
    showTime(QDateTime::currentDateTime());
    refresh();
}

void VerifyPanel::showTime(const QDateTime& now)
{
    dxClock->setText(now.toString(QStringLiteral("hh:mm:ss")));
    dxDate->setText(now.toString(QStringLiteral("dd-MM-yy")));
    // m_hour starts at -1, so the first call always sets the weekday; after that, 09:59:59
    // followed by 10:00:00 rewrites it, while 10:00:01 does not.
    if (now.time().hour() != m_hour) {
        m_hour = now.time().hour();
        lblDOW->setText(GetDayOfWeekText(now)); // `dxClock1HourChange`
    }
}

void VerifyPanel::refresh()
{
    ImgEllipse->setPixmap(QPixmap::fromImage(ellipseView(m_model.fingerView())));
    lblWelcome->setText(m_model.header());
    lblWelcome->setVisible(m_model.headerVisible());
    // Clock, date and weekday share the single clockVisible flag.
    for (QLabel* box : {dxClock, dxDate, lblDOW})
        box->setVisible(m_model.clockVisible());
    fcLblHint->setText(m_model.hint());
    fcLblHint->setVisible(m_model.hintVisible());
    lblName->setText(m_model.name());
    lblID->setText(m_model.userId());
    lblVerified->setText(m_model.verified());
    // The four result labels, including the fixed "User ID" caption, are shown or hidden together
    // by resultVisible.
    for (QLabel* box : {lblName, lblUserID, lblID, lblVerified})
        box->setVisible(m_model.resultVisible());
}

} // namespace tavo::client
