#pragma once
// The remote-enrollment screen (`gbRegister`): user-ID entry, the hand picture to pick a finger,
// the press in the ellipse, the four progress cells and counter, and OK / ESC.
#include <QGroupBox>
#include <QLabel>

#include <array>

#include "EnrollModel.h"

class QLineEdit;

#if TAVO_HAVE_FINGER_SELECTOR
namespace zent {
class FingerSelector;
}
#endif

namespace tavo::client {

// A label that works as a button (hand-point cursor, click).
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    ClickLabel(const QString& text, QWidget* parent);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class EnrollPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit EnrollPanel(EnrollModel& model, QWidget* parent = nullptr);

    // Clicks finger 1..10 as the mouse would (the finger's colour read from the picture).
    void clickFinger(int finger);

    QLabel* lblModule;
    QLabel* lblReg;
    QLineEdit* edtUserID;
    QLabel* fcLblHintReg;
    QLabel* lblCount;
    QWidget* pnlBackGround;
    std::array<QLabel*, kEnrollPresses> cells{}; // lbFirst, lbSecord, lbThird, lbFourth
    QLabel* ImgEllipseReg;
    ClickLabel* lblOK;
    ClickLabel* lblESC;
    ClickLabel* lblESC2;
    QWidget* selector;

private:
    void refresh();
    QRgb fingerColor(int finger) const;

    EnrollModel& m_model;
#if TAVO_HAVE_FINGER_SELECTOR
    zent::FingerSelector* m_selector = nullptr;
#endif
    std::array<QRgb, 10> m_painted{};
};

} // namespace tavo::client
