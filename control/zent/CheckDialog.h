#pragma once
// The verification and capture dialog (FMCheck): a thin window over CheckModel. The hand picture only
// shows the enrolled fingers; the finger view, the hint and the close timer show the model's state.
#include <QDialog>
#include <QTimer>

#include "zent/CheckModel.h"

class QLabel;

namespace zent {

class FingerSelector;

class CheckDialog : public QDialog {
    Q_OBJECT
public:
    explicit CheckDialog(fp::FpEngineX& engine, QWidget* parent = nullptr);
    ~CheckDialog() override;

    CheckModel& model() { return m_model; }
    FingerSelector* selector() const { return m_selector; }
    QLabel* hintLabel() const { return m_hint; }
    // Closes the dialog with Cancel after the interval (capture mode).
    void startCloseTimer(int milliseconds);
    QTimer& closeTimer() { return m_timerCloseWindow; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void refresh();
    void finish(bool accepted);

    CheckModel m_model;
    FingerSelector* m_selector = nullptr;
    QLabel* m_background = nullptr;
    QLabel* m_ellipse = nullptr;
    QLabel* m_logo = nullptr;
    QLabel* m_hint = nullptr;
    QLabel* m_notConnect = nullptr;
    QTimer m_timerCloseWindow;
    bool m_finishing = false;
};

} // namespace zent
