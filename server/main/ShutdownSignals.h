#pragma once
// Turns SIGINT and SIGTERM into a quit of the Qt event loop. Signal handlers may only do
// async-signal-safe work, so the handler writes one byte to a pipe and the loop does the rest.
#include <QObject>

class QSocketNotifier;

namespace tavo {

class ShutdownSignals : public QObject {
    Q_OBJECT
public:
    explicit ShutdownSignals(QObject* parent = nullptr);
    ~ShutdownSignals() override;

    // False when the pipe or the handlers could not be set up.
    bool install();

signals:
    void shutdownRequested(int signalNumber);

private:
    void onReadable();

    QSocketNotifier* m_notifier = nullptr;
};

} // namespace tavo
