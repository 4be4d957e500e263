/*
 * Builds the FMCheck window and keeps it in step with CheckModel. The model's changed signal
 * refreshes the hint, the not-connected warning, the selector's visibility and the finger view,
 * and fingerColorChanged paints the selector. Every way of closing ends in finish(): the model's
 * close request, the close timer through the model, Escape and the close box. finish() stops the
 * timer, tells the model it is closing and ends the dialog once. The model's request is queued
 * with a zero-delay single shot, so done() runs after the model's handler has returned.
 */
#include "zent/CheckDialog.h"

#include <QCloseEvent>
#include <QLabel>

#include "lang/Language.h"
#include "selector/FingerSelector.h"
#include "zent/DialogParts.h"
#include "zent/FingerView.h"

namespace zent {
namespace {
constexpr QSize kEllipseSize(160, 213);
} // namespace

CheckDialog::CheckDialog(fp::FpEngineX& engine, QWidget* parent)
    : QDialog(parent)
    , m_model(engine)
{
    setUpDialog(this, "FMCheck", msg("sVerifyTitle"), QSize(460, 351));
    addCommonPictures(this, m_background, m_logo, QSize(459, 400));
    m_ellipse = makeLabel(this, "ImgEllipse", {}, 13, 91, kEllipseSize.width(), kEllipseSize.height());
    // Starts with the plain finger view; refresh swaps in the scanned image once the model reports
    // the Image view.
    m_ellipse->setPixmap(QPixmap::fromImage(plainFingerView(kEllipseSize)));
    m_hint = makeLabel(this, "fcLblHint", {}, 190, 85, 259, 60);
    m_hint->setWordWrap(true);
    m_hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont bold = m_hint->font();
    bold.setBold(true);
    m_hint->setFont(bold);
    m_notConnect = makeLabel(this, "lblNotConnect",
                             QStringLiteral("Please make sure your computer is connected to Vellor ZENT Scanner and place "
                                            "your finger on the Vellor ZENT scanner to obtain access rights.  "),
                             13, 306, 440, 40);
    m_notConnect->setWordWrap(true);
    m_notConnect->setStyleSheet(QStringLiteral("color: rgb(255,0,0)"));
    m_notConnect->hide();
    // Only marks where the hand picture goes.
    auto* placeholder = makeLabel(this, "ImageFinger", {}, 188, 69, 10, 10);
    placeholder->hide();

    m_selector = new FingerSelector(this);
    m_selector->setObjectName(QStringLiteral("ImgFinger"));
    m_selector->move(placeholder->x(), placeholder->y() + 75);
    m_selector->LoadHandPicture();
    // Transparent mode clears every pixel of the picture's lower-left colour, so the dialog
    // background shows around the hands.
    m_selector->setTransparent(true);
    m_selector->setFocusPolicy(Qt::NoFocus); // shows the enrolled fingers only

    m_timerCloseWindow.setObjectName(QStringLiteral("TimerCloseWindow"));
    m_timerCloseWindow.setSingleShot(true);
    // The timeout goes through the model as close(false), which emits nothing once the model has
    // closed.
    connect(&m_timerCloseWindow, &QTimer::timeout, &m_model, &CheckModel::closeTimerFired);

    connect(&m_model, &CheckModel::changed, this, &CheckDialog::refresh);
    connect(&m_model, &CheckModel::fingerColorChanged, m_selector, &FingerSelector::SetFingerColor);
    connect(&m_model, &CheckModel::closeRequested, this, [this](bool accepted) {
        QTimer::singleShot(0, this, [this, accepted] { finish(accepted); });
    });
    // Shows the model's initial state before any event arrives.
    refresh();
}

CheckDialog::~CheckDialog()
{
    // Unbinds the engine events if finish() has not already done so; closing() returns early on a
    // second call.
    m_model.closing();
}

void CheckDialog::startCloseTimer(int milliseconds)
{
    m_timerCloseWindow.start(milliseconds);
}

void CheckDialog::refresh()
{
    m_hint->setText(m_model.hint());
    m_notConnect->setVisible(m_model.notConnectVisible());
    m_selector->setVisible(m_model.selectorVisible());
    if (m_model.view() == CheckModel::View::Image)
        m_ellipse->setPixmap(QPixmap::fromImage(imageFingerView(m_model.engine(), kEllipseSize, 18, 19)));
}

void CheckDialog::finish(bool accepted)
{
    // A queued close request can arrive after Escape or the close box has already finished the
    // dialog; this flag makes it do nothing.
    if (m_finishing)
        return;
    m_finishing = true;
    m_timerCloseWindow.stop();
    m_model.closing();
    done(accepted ? QDialog::Accepted : QDialog::Rejected);
}

void CheckDialog::closeEvent(QCloseEvent* event)
{
    // The close box counts as Cancel.
    if (!m_finishing) {
        event->ignore();
        finish(false);
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace zent

namespace zent {

// Routes the first rejection through finish(); after that it falls back to QDialog's default.
void CheckDialog::reject()
{
    // Escape counts as Cancel.
    if (!m_finishing)
        finish(false);
    else
        QDialog::reject();
}

} // namespace zent
