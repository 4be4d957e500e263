/*
 * Builds the FMRegister window at fixed positions and forwards user actions to the EnrollModel it
 * owns. Every changed signal redraws the whole window through refresh, so widget state always
 * comes from the model. A close starts with the model's closeRequested: the dialog defers finish
 * to the event loop, and finish sets m_finishing, calls closing on the model and ends the dialog.
 * Until m_finishing is set, Escape, the close box and Cancel are all sent through the model's
 * cancel rule.
 */
#include "zent/EnrollDialog.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "lang/Language.h"
#include "selector/FingerSelector.h"
#include "zent/Colors.h"
#include "zent/DialogParts.h"
#include "zent/FingerView.h"

namespace zent {
namespace {
// The finger views are rendered at exactly the ellipse label's size, so each pixmap fills the
// label.
constexpr QSize kEllipseSize(166, 217);
} // namespace

EnrollDialog::EnrollDialog(fp::FpEngineX& engine, QWidget* parent)
    : QDialog(parent)
    , m_model(engine)
{
    setUpDialog(this, "FMRegister", msg("sRegisterTitle"), QSize(459, 474));
    addCommonPictures(this, m_background, m_logo, QSize(457, 472));
    // Created after addCommonPictures, so as a later sibling it is drawn above the background
    // label.
    m_ellipse = makeLabel(this, "ImgEllipse", {}, 51, 80, kEllipseSize.width(), kEllipseSize.height());
    m_module = makeLabel(this, "lblModule", msg("sModule"), 16, 20, 290, 30);
    QFont moduleFont = m_module->font();
    moduleFont.setPointSize(moduleFont.pointSize() + 6);
    moduleFont.setBold(true);
    m_module->setFont(moduleFont);
    m_module->setStyleSheet(QStringLiteral("color: rgb(0,102,204)"));
    m_hint = makeLabel(this, "fcLblHint", {}, 236, 90, 210, 80);
    m_hint->setWordWrap(true);
    m_hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_msg = makeLabel(this, "lblMsg", msg("sEnrollMessage"), 236, 180, 215, 36);
    m_msg->setWordWrap(true);
    QFont bold = m_msg->font();
    bold.setBold(true);
    m_msg->setFont(bold);
    // This placeholder text is replaced by the model's count text at the refresh at the end of the
    // constructor.
    m_count = makeLabel(this, "lblCount", QStringLiteral("4"), 236, 216, 60, 36);
    QFont countFont = m_count->font();
    countFont.setPointSize(countFont.pointSize() + 12);
    countFont.setBold(true);
    m_count->setFont(countFont);
    m_count->setStyleSheet(QStringLiteral("color: rgb(0,102,204)"));
    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("pnlBackGround"));
    m_panel->setGeometry(236, 258, 206, 26);
    m_panel->setFrameShape(QFrame::Box);
    const char* cellNames[5] = {"lbFirst", "lbSecord", "lbThird", "lbFourth", "lbSuccess"};
    for (int i = 0; i < 5; ++i) {
        // Cells are 38 wide on a 40-pixel step: cell i starts at 3 + 40i, so the fifth spans
        // 163..201 inside the 206-wide panel.
        m_cells[static_cast<std::size_t>(i)] = makeLabel(m_panel, cellNames[i], {}, 3 + i * 40, 3, 38, 20);
        m_cells[static_cast<std::size_t>(i)]->setAutoFillBackground(true);
    }

    m_selector = new FingerSelector(this);
    m_selector->setObjectName(QStringLiteral("ImgFinger"));
    m_selector->move(23, 300);
    m_selector->LoadHandPicture();
    m_selector->setTransparent(true);
    connect(m_selector, &FingerSelector::clicked, this, &EnrollDialog::onSelectorClicked);

    m_ok = new QPushButton(msg("sBtnOK"), this);
    m_ok->setObjectName(QStringLiteral("BitBtnOK"));
    m_ok->setGeometry(296, 430, 72, 28);
    // OK starts disabled; each refresh then sets it from the model's okEnabled.
    m_ok->setEnabled(false);
    m_ok->setDefault(true);
    m_cancel = new QPushButton(msg("sBtnCancel"), this);
    m_cancel->setObjectName(QStringLiteral("BitBtnCancel"));
    m_cancel->setGeometry(376, 430, 72, 28);
    // Both buttons only inform the model, which decides whether and how the dialog closes.
    connect(m_ok, &QPushButton::clicked, &m_model, &EnrollModel::okClicked);
    connect(m_cancel, &QPushButton::clicked, &m_model, &EnrollModel::cancelClicked);

    connect(&m_model, &EnrollModel::changed, this, &EnrollDialog::refresh);
    // Finger colours go straight to the selector instead of through refresh, which does not
    // repaint fingers.
    connect(&m_model, &EnrollModel::fingerColorChanged, m_selector, &FingerSelector::SetFingerColor);
    connect(&m_model, &EnrollModel::focusOk, this, [this] {
        // In automatic mode OK is hidden, and focus is not moved to it.
        if (!m_ok->isHidden())
            m_ok->setFocus();
    });
    // A close asked for from inside an engine event runs once that event's handling is over.
    connect(&m_model, &EnrollModel::closeRequested, this, [this](bool accepted) {
        // A direct connection so the request is taken at once, but finish is deferred by a
        // zero-delay timer. The model's slot that emitted it, such as onEnrolled, runs to its end
        // before the dialog closes.
        QTimer::singleShot(0, this, [this, accepted] { finish(accepted); });
    }, Qt::DirectConnection);
    // Brings every widget in line with the model's initial state.
    refresh();
}

EnrollDialog::~EnrollDialog()
{
    // closing does nothing a second time, so after finish this returns at once; otherwise it
    // unbinds the engine before the model member is destroyed.
    m_model.closing();
}

void EnrollDialog::hideButtons()
{
    m_ok->hide();
    m_cancel->hide();
    // The model keeps this flag, and with buttons hidden onEnrolled asks to close after every
    // enrollment attempt.
    m_model.setButtonsVisible(false);
}

void EnrollDialog::clickFinger(int finger, const QColor& colour)
{
    // The finger and colour are read back from the selector after setCurrent, so the model gets
    // the same values as a real click would give.
    m_selector->setCurrent(finger, colour);
    m_model.fingerClicked(m_selector->curFinger(), m_selector->curColor());
}

void EnrollDialog::onSelectorClicked()
{
    m_model.fingerClicked(m_selector->curFinger(), m_selector->curColor());
}

void EnrollDialog::refresh()
{
    m_hint->setText(m_model.hint());
    m_count->setText(m_model.countText());
    const bool progress = m_model.progressVisible();
    m_panel->setVisible(progress);
    m_msg->setVisible(progress);
    m_count->setVisible(progress);
    for (int i = 0; i < 5; ++i) {
        QPalette pal = m_cells[static_cast<std::size_t>(i)]->palette();
        pal.setColor(QPalette::Window, m_model.cell(i));
        m_cells[static_cast<std::size_t>(i)]->setPalette(pal);
    }
    switch (m_model.view()) {
    case EnrollModel::View::Hidden:
        m_ellipse->hide();
        break;
    case EnrollModel::View::Ellipse:
        m_ellipse->setPixmap(QPixmap::fromImage(plainFingerView(kEllipseSize)));
        m_ellipse->show();
        break;
    case EnrollModel::View::Image:
        m_ellipse->setPixmap(QPixmap::fromImage(imageFingerView(m_model.engine(), kEllipseSize, 18, 19)));
        m_ellipse->show();
        break;
    case EnrollModel::View::ErrorSign:
        m_ellipse->setPixmap(QPixmap::fromImage(withErrorSign(imageFingerView(m_model.engine(), kEllipseSize, 18, 19))));
        m_ellipse->show();
        break;
    }
    m_ok->setEnabled(m_model.okEnabled());
    m_selector->setEnabled(m_model.selectorEnabled());
}

void EnrollDialog::finish(bool accepted)
{
    // A second request, such as a queued timer arriving after another close, is ignored.
    if (m_finishing)
        return;
    m_finishing = true;
    // The engine is unbound before done, so no queued engine event changes the model while the
    // dialog ends.
    m_model.closing();
    done(accepted ? QDialog::Accepted : QDialog::Rejected);
}

void EnrollDialog::reject()
{
    // Escape and the close box go through the Cancel rule (which asks when something changed),
    // unless the model itself asked to close.
    if (m_finishing) {
        // Once finishing, Escape and the close box close the dialog at once.
        QDialog::reject();
        return;
    }
    // The model may answer with closeRequested(true) if the user keeps the changes, otherwise
    // closeRequested(false).
    m_model.cancelClicked();
}

void EnrollDialog::closeEvent(QCloseEvent* event)
{
    if (m_finishing) {
        QDialog::closeEvent(event);
        return;
    }
    // The window stays open here; if the model asks to close, finish later closes it with the
    // chosen result.
    event->ignore();
    reject();
}

} // namespace zent
