#pragma once
// "Services Control" and "House Keeping": small modal windows that show the steps of a service start
// or stop, or of the transaction purge, while the service controller runs them. The controller
// reports its texts and progress through the observer; the window shows them and closes when done.
#include <QDialog>
#include <QHash>

#include <functional>

class QLabel;
class QProgressBar;

namespace tavo {
class ServiceController;
enum class ServiceMode;
} // namespace tavo

namespace tavo::console {

class ConsoleObserver;

class ServiceWindow : public QDialog {
    Q_OBJECT
public:
    enum class Kind { ServicesControl, HouseKeeping };

    ServiceWindow(Kind kind, ConsoleObserver& observer, std::function<bool()> work, QWidget* parent = nullptr);

    // Runs the start or stop sequence in a "Services Control" window; the controller's answer.
    static bool runService(ServiceController& service, ServiceMode mode, ConsoleObserver& observer, QWidget* parent);
    // Runs the purge in a "House Keeping" window.
    static bool runPurge(ServiceController& service, ConsoleObserver& observer, QWidget* parent);

    bool succeeded() const { return m_succeeded; }
    QLabel* label(const QString& name) const { return m_labels.value(name); }
    QProgressBar* progressBar() const { return m_progress; }

public slots:
    // The window closes by itself when the work is done; until then the operator cannot close it.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setLabel(const QString& name, const QString& text);
    void setProgress(int position);
    void run();
    QLabel* addLabel(const QString& name, const QString& objectName);

    std::function<bool()> m_work;
    QHash<QString, QLabel*> m_labels;
    QProgressBar* m_progress = nullptr;
    bool m_started = false;
    bool m_done = false;
    bool m_succeeded = false;
};

} // namespace tavo::console
