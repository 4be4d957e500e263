// tavo-terminal as a scanner station, a heartbeat sender and a terminal-information service,
// against fakes on loopback.
#include "support/LoopbackPorts.h"
#include "SimulatorHarness.h"

#include "template/TemplateCodec.h"

#include <QElapsedTimer>
#include <QFile>
#include <QNetworkDatagram>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

#include <gtest/gtest.h>

namespace tavo::protocol::test {
namespace {

TEST_F(SimulatorTest, StationExchangesAreLines)
{
    const auto lines = [](int count) {
        // Each station request has a fixed number of lines, so a request is whole once that many
        // LF bytes have arrived.
        return [count](const QByteArray& data) { return data.count('\n') >= count; };
    };
    struct Case {
        QStringList arguments;
        int requestLines;
        QByteArray request;
        QByteArray reply;
        const char* output;
    };
    // check-id sends "4" and then the id exactly as given, with no padding, while next-id sends
    // "3" alone. A reply ended by a bare LF is shown the same way as one ended by CR LF.
    const std::vector<Case> cases{
        {{"station-check-id", "00012"}, 2, "4\r\n00012\r\n", "1\r\n", "< 1"},
        {{"station-check-id", "12"}, 2, "4\r\n12\r\n", "0\n", "< 0"},
        {{"station-next-id"}, 1, "3\r\n", "00013\r\n", "< 00013"},
    };
    for (const auto& c : cases) {
        FakeServer server(lines(c.requestLines), {c.reply});
        const RunOutcome run = runTerminal(base(server.port(), c.arguments));
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.contains(c.output)) << run.out.toStdString();
        ASSERT_EQ(server.received().size(), 1u);
        EXPECT_EQ(server.received()[0], c.request);
    }

    // A template text file is sent as it is, after "1" and the mode line.
    fp::Features features;
    features.width = 280;
    features.height = 360;
    features.quality = 60;
    // Three default minutiae are enough for templateToText to produce a text to send.
    features.minutiae.resize(3);
    const std::string tpl = fp::templateToText(fp::encodeTemplate(features));
    {
        QFile file(qpath("finger.tpl"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(tpl + "\n"));
    }
    FakeServer server(lines(3), {"-1\r\n\r\n"});
    const RunOutcome run = runTerminal(base(server.port(), {"station-identify", qpath("finger.tpl")}));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("< -1")) << run.out.toStdString();
    ASSERT_EQ(server.received().size(), 1u);
    // The file's own LF ending is not forwarded: the request is the line "1", the mode line "1"
    // and the template text, each ended by CR LF.
    EXPECT_EQ(server.received()[0], QByteArray::fromStdString("1\r\n1\r\n" + tpl + "\r\n"));
}

TEST_F(SimulatorTest, RawStationLinesShowSilenceAndAnOpenConnection)
{
    // A server that reads and never answers, as the station port does for "5".
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(kServer, 0));
    QByteArray received;
    // The fake collects every byte, writes nothing back and leaves the socket open. The run
    // therefore ends on its 300 ms timeout and must report both the silence and the open
    // connection.
    QObject::connect(&silent, &QTcpServer::newConnection, [&] {
        QTcpSocket* socket = silent.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, [&, socket] { received += socket->readAll(); });
    });
    const RunOutcome run = runTerminal({"station-raw", "5", "--port", QString::number(silent.serverPort()), "--timeout",
                                        "300"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The raw argument goes out with CR LF appended and nothing else.
    EXPECT_EQ(received, QByteArray("5\r\n"));
    EXPECT_TRUE(run.out.contains("no reply")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("connection still open")) << run.out.toStdString();
}

TEST_F(SimulatorTest, HeartbeatsComeFromTheTerminalPortAndShowTheAnswer)
{
    QUdpSocket fake;
    ASSERT_TRUE(fake.bind(kServer, 0));
    std::vector<QNetworkDatagram> seen;
    // Each datagram is answered with "OK" on port 4371 of the sender's address, not its source
    // port, so the terminal sees the reply only if it listens on 4371.
    QObject::connect(&fake, &QUdpSocket::readyRead, [&] {
        while (fake.hasPendingDatagrams()) {
            const QNetworkDatagram datagram = fake.receiveDatagram();
            seen.push_back(datagram);
            fake.writeDatagram("OK", datagram.senderAddress(), 4371);
        }
    });
    // An address of its own, so that the fixed port 4371 is free whatever else runs.
    const RunOutcome run = runTerminal({"heartbeat", "--server", "127.0.0.1", "--port", QString::number(fake.localPort()),
                                 "--from", "127.0.0.23", "--interval", "100", "--count", "2", "--timeout", "3000"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    ASSERT_EQ(seen.size(), 2u);
    for (const auto& datagram : seen) {
        EXPECT_EQ(datagram.data(), QByteArray("REQ"));
        EXPECT_EQ(datagram.senderAddress().toString(), "127.0.0.23");
        // Both heartbeats must come from port 4371 of the chosen address, and each answer must
        // show up once in the output.
        EXPECT_EQ(datagram.senderPort(), 4371);
    }
    EXPECT_EQ(run.out.count("reply \"OK\" from 127.0.0.1"), 2) << run.out.toStdString();
}

TEST_F(SimulatorTest, InformationServiceAnswersOnceAndCloses)
{
    // The service binds the port itself: one from outside the range the system hands out to others.
    const quint16 port = tavo::test::unusedPort(QHostAddress("127.0.0.24"));
    ASSERT_NE(port, 0);
    QProcess process;
    process.start(QStringLiteral(TAVO_TERMINAL_EXE),
                  {"info-service", "--from", "127.0.0.24", "--port", QString::number(port), "--once", "--serial",
                   "SN-9", "--firmware", "3.2", "--model", "T-1"});
    QTcpSocket socket;
    QElapsedTimer clock;
    clock.start();
    // The child binds its port at some unknown moment after start-up, so connecting is retried
    // every 200 ms for up to 10 s, aborting the previous attempt each time.
    do {
        socket.abort();
        socket.connectToHost(QHostAddress("127.0.0.24"), port);
    } while (!socket.waitForConnected(200) && clock.elapsed() < 10000);
    ASSERT_EQ(socket.state(), QAbstractSocket::ConnectedState);
    socket.write("INFO 1\r\n");
    QByteArray answer;
    // Reading goes on until 3 s pass with no data. With --once the service closes after answering,
    // so the loop ends once the connection closes and no bytes remain.
    while (socket.waitForReadyRead(3000) || socket.bytesAvailable() > 0)
        answer += socket.readAll();
    EXPECT_EQ(answer, QByteArray("OK 1\r\nserial=SN-9\r\nfirmware=3.2\r\nmodel=T-1\r\n\r\n"));
    // --once also makes the process exit by itself with code 0 after the single answer.
    EXPECT_TRUE(process.waitForFinished(5000));
    EXPECT_EQ(process.exitCode(), 0);
}

} // namespace
} // namespace tavo::protocol::test
