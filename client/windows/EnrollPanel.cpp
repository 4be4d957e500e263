/*
 * Lays out the enrollment group box and keeps it in step with an EnrollModel. User input is
 * forwarded to the model: ID edits, finger clicks, the OK and ESC labels, and the Return and
 * Escape keys. Each `changed` signal from the model runs `refresh`, which copies the model's
 * texts, visibilities, cell colours, finger colours and ellipse image back onto the widgets. The
 * finger picker is either the hand-picture selector or, when built without it, a row of ten
 * numbered buttons. `fingerColor` and `refresh` hide that difference from the rest of the panel.
 */
#include "EnrollPanel.h"

#include "FingerPictures.h"
#include "ScreenLabel.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#if TAVO_HAVE_FINGER_SELECTOR
#include "selector/FingerSelector.h"
#endif

namespace tavo::client {
namespace {

// Turns a model colour into a style: the colour as a #rrggbb fill inside a thin dark border. A
// colour of 0 gives a black fill, since QColor(0).name() is "#000000".
QString colourStyle(QRgb colour)
{
    return QStringLiteral("background: %1; border: 1px solid #335;").arg(QColor(colour).name());
}

} // namespace

ClickLabel::ClickLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setCursor(Qt::PointingHandCursor);
    QFont bigger = font();
    bigger.setPointSize(bigger.pointSize() + 4);
    bigger.setBold(true);
    setFont(bigger);
    setStyleSheet(QStringLiteral("color: rgb(0,102,204); padding: 2px 10px;"));
}

// Emits `clicked` only when the left button is released inside the label. Pressing on it and
// dragging off therefore cancels the click, as with a push button.
void ClickLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

EnrollPanel::EnrollPanel(EnrollModel& model, QWidget* parent) : QGroupBox(parent), m_model(model)
{
    setObjectName(QStringLiteral("gbRegister"));
    lblModule = screenLabel(this, "lblModule", {}, 10, true);
    lblModule->setStyleSheet(QStringLiteral("color: rgb(0,102,204);"));
    lblReg = screenLabel(this, "lblReg", {}, 6, true);
    // The ID box starts as "00000" and holds at most five characters. Its text goes to the model
    // on each user edit, and `refresh` writes the model's text back whenever the two differ.
    edtUserID = new QLineEdit(QStringLiteral("00000"), this);
    edtUserID->setObjectName(QStringLiteral("edtUserID"));
    edtUserID->setMaxLength(5);
    edtUserID->setFixedWidth(110);
    QFont big = edtUserID->font();
    big.setPointSize(big.pointSize() + 6);
    edtUserID->setFont(big);
    fcLblHintReg = screenLabel(this, "fcLblHintReg", {}, 3, true);
    fcLblHintReg->setStyleSheet(QStringLiteral("color: rgb(0,102,204);"));
    fcLblHintReg->setWordWrap(true);
    lblCount = screenLabel(this, "lblCount", {}, 14, true);
    pnlBackGround = new QWidget(this);
    pnlBackGround->setObjectName(QStringLiteral("pnlBackGround"));
    auto* cellRow = new QHBoxLayout(pnlBackGround);
    cellRow->setContentsMargins(0, 0, 0, 0);
    const char* const cellNames[] = {"lbFirst", "lbSecord", "lbThird", "lbFourth"};
    // cellNames holds four names, so kEnrollPresses must not exceed four for this loop to stay
    // inside it.
    for (int i = 0; i < kEnrollPresses; ++i) {
        cells[std::size_t(i)] = new QLabel(pnlBackGround);
        cells[std::size_t(i)]->setObjectName(QLatin1String(cellNames[i]));
        cells[std::size_t(i)]->setFixedSize(34, 16);
        cellRow->addWidget(cells[std::size_t(i)]);
    }
    ImgEllipseReg = new QLabel(this);
    ImgEllipseReg->setObjectName(QStringLiteral("ImgEllipseReg"));
    ImgEllipseReg->setFixedSize(kEllipseWidth, kEllipseHeight);
    lblOK = new ClickLabel(QStringLiteral("OK"), this);
    lblOK->setObjectName(QStringLiteral("lblOK"));
    lblESC = new ClickLabel(QStringLiteral("ESC"), this);
    lblESC->setObjectName(QStringLiteral("lblESC"));
    lblESC2 = new ClickLabel(QStringLiteral("ESC"), this);
    lblESC2->setObjectName(QStringLiteral("lblESC2"));

#if TAVO_HAVE_FINGER_SELECTOR
    // With the hand picture, a click reports the selector's current finger and colour straight to
    // the model. `clickFinger` is the path for callers that pick a finger from code.
    m_selector = new zent::FingerSelector(this);
    m_selector->LoadHandPicture();
    m_selector->setTransparent(true);
    selector = m_selector;
    connect(m_selector, &zent::FingerSelector::clicked, this,
            [this] { m_model.fingerClicked(m_selector->curFinger(), m_selector->curColor().rgb()); });
#else
    // Without the hand picture: one button per finger, coloured as the fingers would be.
    selector = new QWidget(this);
    auto* row = new QHBoxLayout(selector);
    for (int finger = 1; finger <= 10; ++finger) {
        auto* button = new QPushButton(QString::number(finger), selector);
        button->setObjectName(QStringLiteral("finger%1").arg(finger));
        button->setFixedSize(22, 40);
        row->addWidget(button);
        // Each button passes its own number, 1 to 10, to `clickFinger`. That reads the colour last
        // painted on the button.
        connect(button, &QPushButton::clicked, this, [this, finger] { clickFinger(finger); });
    }
#endif
    selector->setObjectName(QStringLiteral("ImgFinger"));
    // The picker is fixed to its own size hint, so the left column's layout never stretches or
    // squeezes it.
    selector->setFixedSize(selector->sizeHint());

    auto* idRow = new QHBoxLayout;
    idRow->addWidget(lblReg);
    idRow->addWidget(edtUserID);
    idRow->addStretch();
    auto* progressRow = new QHBoxLayout;
    progressRow->addWidget(pnlBackGround);
    progressRow->addSpacing(16);
    progressRow->addWidget(lblCount);
    progressRow->addStretch();
    auto* left = new QVBoxLayout;
    left->addWidget(selector, 0, Qt::AlignLeft);
    left->addLayout(idRow);
    left->addWidget(fcLblHintReg);
    left->addLayout(progressRow);
    left->addStretch();
    auto* middle = new QHBoxLayout;
    middle->addLayout(left, 1);
    middle->addWidget(ImgEllipseReg, 0, Qt::AlignTop);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(lblOK);
    buttons->addWidget(lblESC);
    buttons->addWidget(lblESC2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblModule);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);

    connect(edtUserID, &QLineEdit::textEdited, this, [this](const QString& text) { m_model.setUserIdText(text); });
    // Return in the ID box acts as OK only while OK is shown. At steps where OK is hidden, the key
    // does nothing.
    connect(edtUserID, &QLineEdit::returnPressed, this, [this] {
        if (m_model.okVisible())
            m_model.okClicked();
    });
    connect(lblOK, &ClickLabel::clicked, &m_model, &EnrollModel::okClicked);
    connect(lblESC, &ClickLabel::clicked, &m_model, &EnrollModel::escClicked);
    connect(lblESC2, &ClickLabel::clicked, &m_model, &EnrollModel::esc2Clicked);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Escape goes to the second ESC label when it is shown, otherwise to the first. When neither
    // is shown, the key is ignored.
    connect(escape, &QShortcut::activated, this, [this] {
        if (m_model.esc2Visible())
            m_model.esc2Clicked();
        else if (m_model.escVisible())
            m_model.escClicked();
    });
    auto* enter = new QShortcut(QKeySequence(Qt::Key_Return), this);
    connect(enter, &QShortcut::activated, this, [this] {
        if (m_model.okVisible())
            m_model.okClicked();
    });
    connect(&m_model, &EnrollModel::changed, this, &EnrollPanel::refresh);
    // The first refresh makes the widgets show the model's state before any `changed` signal
    // arrives.
    refresh();
}

// Gives the colour the model receives for finger 1 to 10. With the selector it is the hand
// picture's colour. Otherwise it is the last colour `refresh` painted on that button, which stays
// 0 until a non-zero colour has been painted.
QRgb EnrollPanel::fingerColor(int finger) const
{
#if TAVO_HAVE_FINGER_SELECTOR
    return m_selector->fingerColor(finger).rgb();
#else
    return m_painted[std::size_t(finger - 1)];
#endif
}

void EnrollPanel::clickFinger(int finger)
{
#if TAVO_HAVE_FINGER_SELECTOR
    m_selector->setCurrent(finger, m_selector->fingerColor(finger));
#endif
    m_model.fingerClicked(finger, fingerColor(finger));
}

void EnrollPanel::refresh()
{
    lblModule->setText(m_model.header());
    lblReg->setText(m_model.regText());
    lblReg->setVisible(m_model.regVisible());
    // The label's indent is the model's left position minus 80; for example, a regLeft of 120
    // indents the text by 40 pixels.
    lblReg->setIndent(m_model.regLeft() - 80);
    // The text is written only when it differs from the model's. This keeps the cursor and
    // selection when the refresh was caused by the user's own edit.
    if (edtUserID->text() != m_model.userIdText())
        edtUserID->setText(m_model.userIdText());
    // focusId is true only when the box is hidden now and is about to appear. It then takes focus
    // with its text selected, so typing replaces the old ID. This is skipped while the panel
    // itself is hidden.
    const bool focusId = m_model.userIdVisible() && !edtUserID->isVisible();
    edtUserID->setVisible(m_model.userIdVisible());
    if (focusId && isVisible()) {
        edtUserID->setFocus();
        edtUserID->selectAll();
    }
    fcLblHintReg->setText(m_model.hint());
    fcLblHintReg->setVisible(m_model.hintVisible());
    lblCount->setText(m_model.count());
    lblCount->setVisible(m_model.countVisible());
    pnlBackGround->setVisible(m_model.progressVisible());
    for (int i = 0; i < kEnrollPresses; ++i)
        cells[std::size_t(i)]->setStyleSheet(colourStyle(m_model.cells()[std::size_t(i)]));
    selector->setVisible(m_model.selectorVisible());
    selector->setEnabled(m_model.selectorEnabled());
    // A finger is repainted only when the model gives a non-zero colour that differs from the one
    // last painted. A 0 from the model leaves the finger as it is, and m_painted records what is
    // shown for `fingerColor`.
    for (int finger = 1; finger <= 10; ++finger) {
        const QRgb colour = m_model.fingers()[std::size_t(finger - 1)];
        if (colour == 0 || colour == m_painted[std::size_t(finger - 1)])
            continue;
        m_painted[std::size_t(finger - 1)] = colour;
#if TAVO_HAVE_FINGER_SELECTOR
        m_selector->SetFingerColor(finger, QColor(colour));
#else
        // The button is found by the object name it was given at construction, "finger1" through
        // "finger10".
        selector->findChild<QPushButton*>(QStringLiteral("finger%1").arg(finger))->setStyleSheet(colourStyle(colour));
#endif
    }
    lblOK->setVisible(m_model.okVisible());
    lblESC->setText(m_model.escText());
    lblESC->setVisible(m_model.escVisible());
    lblESC2->setVisible(m_model.esc2Visible());
    ImgEllipseReg->setVisible(m_model.fingerViewVisible());
    // The pixmap is rebuilt on every refresh from the model's image passed through ellipseView.
    ImgEllipseReg->setPixmap(QPixmap::fromImage(ellipseView(m_model.fingerView())));
}

} // namespace tavo::client
