#pragma once
// "Services Control" and "House Keeping": small modal windows that show the steps of a service start
// or stop, or of the transaction purge, while the service controller runs them on a worker thread of
// the window's own. The controller reports its texts and progress through the observer (queued to the
// window thread, which stays responsive); the window shows them and closes when done.
#include <QDialog>
#include <QHash>

#include <functional>

class QLabel;
class QProgressBar;
class QThread;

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

    // work runs on a worker thread once the window is on screen; it must not touch widgets.
    ServiceWindow(Kind kind, ConsoleObserver& observer, std::function<bool()> work, QWidget* parent = nullptr);
    // Waits for work still running (when an event loop was quit under the window).
    ~ServiceWindow() override;

    // Runs the start or stop sequence in a "Services Control" window and returns when it is done
    // (the window thread keeps serving events meanwhile); the controller's answer.
    static bool runService(ServiceController& service, ServiceMode mode, ConsoleObserver& observer, QWidget* parent);
    // Runs the purge in a "House Keeping" window.
    static bool runPurge(ServiceController& service, ConsoleObserver& observer, QWidget* parent);

    bool succeeded() const { return m_succeeded; }
    bool working() const { return m_started && !m_done; }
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
    void finished();
    QLabel* addLabel(const QString& name, const QString& objectName);

    std::function<bool()> m_work;
    QThread* m_worker = nullptr;
    bool m_result = false; // written by the worker, read once it has finished
    QHash<QString, QLabel*> m_labels;
    QProgressBar* m_progress = nullptr;
    bool m_started = false;
    bool m_done = false;
    bool m_succeeded = false;
};

} // namespace tavo::console
