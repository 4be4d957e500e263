/*
 * Starts the terminal simulator binary as a child process in its info-service role on the given
 * address, with a fixed serial, firmware and model. start then waits until port 4370 on that
 * address accepts a connection or five seconds pass. The destructor terminates the process and
 * waits up to three seconds for it to end.
 */
#pragma once
// The terminal simulator's information service on a loopback address, for as long as the object lives.
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpSocket>
#include <QThread>

namespace tavo::test {

class InfoService {
public:
    bool start(const QString& ip, const QString& serial = QStringLiteral("SN-4711"))
    {
        m_process.start(QStringLiteral(TAVO_TERMINAL_BIN),
                        {QStringLiteral("--from"), ip, QStringLiteral("info-service"), QStringLiteral("--serial"), serial,
                         QStringLiteral("--firmware"), QStringLiteral("2.1"), QStringLiteral("--model"),
                         QStringLiteral("T5")});
        // Gives false if the binary cannot be launched within five seconds.
        if (!m_process.waitForStarted(5000))
            return false;
        QElapsedTimer clock;
        clock.start();
        // The process may take a while to open its port, so the port is retried every 50 ms until
        // the five-second budget is used.
        while (clock.elapsed() < 5000) {
            QTcpSocket probe;
            probe.connectToHost(ip, 4370);
            if (probe.waitForConnected(200)) {
                // The probe is only a readiness check, so it is dropped at once.
                probe.abort();
                return true;
            }
            QThread::msleep(50);
        }
        return false;
    }
    ~InfoService()
    {
        // The destructor asks the process to end and waits up to three seconds for it.
        m_process.terminate();
        m_process.waitForFinished(3000);
    }

private:
    QProcess m_process;
};

} // namespace tavo::test
