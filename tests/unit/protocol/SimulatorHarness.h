#pragma once
// Running tavo-terminal against fake servers on loopback: the fakes live in the test's own thread
// and are served while the program runs.
#include "TerminalRequestDecoder.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QHostAddress>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <vector>

namespace tavo::protocol::test {

using Bytes = std::vector<std::uint8_t>;

inline const QHostAddress kServer(QStringLiteral("127.0.0.1"));
inline const QString kTerminalAddress = QStringLiteral("127.0.0.2");

inline Bytes toBytes(const QByteArray& data) { return Bytes(data.begin(), data.end()); }

// Accepts connections one after another; reads each until `complete` says the request is whole,
// then writes the next canned reply (or closes without one when it is empty) and hangs up.
class FakeServer {
public:
    using Complete = std::function<bool(const QByteArray&)>;

    FakeServer(Complete complete, std::deque<QByteArray> replies)
        : m_complete(std::move(complete)), m_replies(std::move(replies))
    {
        // Port 0 lets the system choose a free port, which port() reads back. A listen failure is
        // recorded as a nonfatal failure, and the constructor still finishes.
        if (!m_server.listen(kServer, 0))
            ADD_FAILURE() << "fake server cannot listen: " << m_server.errorString().toStdString();
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                // Each connection gets its own entry in m_received and m_peers, in order of
                // acceptance. The read handler captures the index rather than a reference because
                // the vector may reallocate as later connections arrive.
                const std::size_t index = m_received.size();
                m_received.emplace_back();
                m_peers.push_back(socket->peerAddress().toString());
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, index] {
                    // Bytes are appended until m_complete accepts the accumulated request. Then
                    // one canned reply is taken from the front, and once the replies run out an
                    // empty write leaves only the hang-up.
                    m_received[index] += socket->readAll();
                    if (!m_complete(m_received[index]))
                        return;
                    const QByteArray reply = m_replies.empty() ? QByteArray() : m_replies.front();
                    if (!m_replies.empty())
                        m_replies.pop_front();
                    socket->write(reply);
                    socket->disconnectFromHost();
                });
                // The socket is a child of m_server, and deleteLater frees it once the peer is
                // gone instead of keeping it until the server is destroyed.
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    quint16 port() const { return m_server.serverPort(); }
    const std::vector<QByteArray>& received() const { return m_received; }
    const std::vector<QString>& peers() const { return m_peers; }

private:
    QTcpServer m_server;
    Complete m_complete;
    std::deque<QByteArray> m_replies;
    std::vector<QByteArray> m_received;
    std::vector<QString> m_peers;
};

// A request counts as whole as soon as the decoder leaves NeedMore, so a malformed request also
// ends the reading and gets the reply.
inline bool wholeTerminalRequest(const QByteArray& data)
{
    TerminalRequestDecoder decoder;
    return decoder.feed(toBytes(data)).status != ParseStatus::NeedMore;
}

inline QByteArray reply(const Bytes& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

struct RunOutcome {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the simulator while this thread's event loop serves the fakes.
RunOutcome runTerminal(const QStringList& arguments, int timeoutMs = 20000);

class SimulatorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;

    // Paths point into m_dir, which QTemporaryDir removes along with each fixture, so files
    // written in one test never reach another.
    std::string path(const char* name) const { return (m_dir.path() + "/" + name).toStdString(); }
    QString qpath(const char* name) const { return QString::fromStdString(path(name)); }

    // Every run gets a 5000 ms timeout and the terminal address, and the subcommand with its
    // arguments follows.
    static QStringList base(quint16 port, QStringList rest)
    {
        return QStringList{"--server", "127.0.0.1", "--port", QString::number(port), "--from", kTerminalAddress,
                           "--timeout", "5000"} +
               rest;
    }

    QTemporaryDir m_dir;
    Bytes m_pixels;
};

} // namespace tavo::protocol::test
