#pragma once
// The enrollment dialog (FMRegister): a thin window over EnrollModel. The finger selector, the finger
// view, the hint, the press counter and the five progress cells show the model's state.
#include <QDialog>
#include <array>

#include "zent/EnrollModel.h"

class QLabel;
class QPushButton;
class QFrame;

namespace zent {

class FingerSelector;

class EnrollDialog : public QDialog {
    Q_OBJECT
public:
    explicit EnrollDialog(fp::FpEngineX& engine, QWidget* parent = nullptr);
    ~EnrollDialog() override;

    EnrollModel& model() { return m_model; }
    FingerSelector* selector() const { return m_selector; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }
    QLabel* hintLabel() const { return m_hint; }
    // Hides OK and Cancel (automatic mode of the control).
    void hideButtons();
    // Runs the click handling for a finger as if the user had clicked it with this colour under the mouse.
    void clickFinger(int finger, const QColor& colour);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void refresh();
    void finish(bool accepted);
    void onSelectorClicked();

    EnrollModel m_model;
    FingerSelector* m_selector = nullptr;
    QLabel* m_background = nullptr;
    QLabel* m_ellipse = nullptr;
    QLabel* m_logo = nullptr;
    QLabel* m_module = nullptr;
    QLabel* m_hint = nullptr;
    QLabel* m_msg = nullptr;
    QLabel* m_count = nullptr;
    QFrame* m_panel = nullptr;
    std::array<QLabel*, 5> m_cells{};
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_finishing = false;
};

} // namespace zent
