// tavo-terminal against fake servers on loopback: what it writes is checked byte for byte, what
// it makes of the answers by its output and exit code.
#include "LittleEndian.h"
#include "TerminalReplyEncoder.h"
#include "TerminalRequestDecoder.h"

#include "image/ImageCodec.h"
#include "template/TemplateCodec.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <set>

namespace tavo::protocol {
namespace {

using Bytes = std::vector<std::uint8_t>;

const QHostAddress kServer(QStringLiteral("127.0.0.1"));
const QString kTerminalAddress = QStringLiteral("127.0.0.2");

Bytes toBytes(const QByteArray& data) { return Bytes(data.begin(), data.end()); }

// Accepts connections one after another; reads each until `complete` says the request is whole,
// then writes the next canned reply (or closes without one when it is empty) and hangs up.
class FakeServer {
public:
    using Complete = std::function<bool(const QByteArray&)>;

    FakeServer(Complete complete, std::deque<QByteArray> replies)
        : m_complete(std::move(complete)), m_replies(std::move(replies))
    {
        m_server.listen(kServer, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                const std::size_t index = m_received.size();
                m_received.emplace_back();
                m_peers.push_back(socket->peerAddress().toString());
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, index] {
                    m_received[index] += socket->readAll();
                    if (!m_complete(m_received[index]))
                        return;
                    const QByteArray reply = m_replies.empty() ? QByteArray() : m_replies.front();
                    if (!m_replies.empty())
                        m_replies.pop_front();
                    socket->write(reply);
                    socket->disconnectFromHost();
                });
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

bool wholeTerminalRequest(const QByteArray& data)
{
    TerminalRequestDecoder decoder;
    return decoder.feed(toBytes(data)).status != ParseStatus::NeedMore;
}

QByteArray reply(const Bytes& bytes) { return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())); }

struct RunOutcome {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the simulator while this thread's event loop serves the fakes.
RunOutcome runTerminal(const QStringList& arguments, int timeoutMs = 20000)
{
    QProcess process;
    process.start(QStringLiteral(TAVO_TERMINAL_EXE), arguments);
    QElapsedTimer clock;
    clock.start();
    while (!process.waitForFinished(5)) {
        QCoreApplication::processEvents();
        if (clock.elapsed() > timeoutMs) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "tavo-terminal did not finish: " << arguments.join(' ').toStdString();
            break;
        }
    }
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

class TerminalSimulatorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "terminal_sim_test";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // 280 x 360 is a sensor the server's table knows; a gradient makes every byte count.
        fp::Image image(280, 360);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                image.at(x, y) = static_cast<std::uint8_t>((x * 7 + y * 3) & 0xFF);
        m_pixels = image.pixels;
        ASSERT_TRUE(fp::writePng(image, path("finger.png")).ok());
        fp::Image odd(100, 100);
        ASSERT_TRUE(fp::writePng(odd, path("odd.png")).ok());
    }

    std::string path(const char* name) const { return (m_dir.path() + "/" + name).toStdString(); }
    QString qpath(const char* name) const { return QString::fromStdString(path(name)); }

    static QStringList base(quint16 port, QStringList rest)
    {
        return QStringList{"--server", "127.0.0.1", "--port", QString::number(port), "--from", kTerminalAddress,
                           "--timeout", "5000"} +
               rest;
    }

    QTemporaryDir m_dir;
    Bytes m_pixels;
};

Bytes expectedImageRequest(std::uint16_t command, std::uint8_t terminal, std::uint32_t user, const Bytes& pixels,
                           std::optional<std::uint8_t> sample = std::nullopt)
{
    // Written out field by field rather than with the encoder, so the encoder is checked too.
    Bytes out;
    appendI32(out, static_cast<std::int32_t>(2 + 1 + 4 + 4 + (sample ? 1 : 0) + pixels.size()));
    appendU16(out, command);
    out.push_back(terminal);
    appendU32(out, user);
    appendI32(out, static_cast<std::int32_t>(pixels.size()));
    if (sample)
        out.push_back(*sample);
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

TEST_F(TerminalSimulatorTest, ImageRequestsSendTheRawSensorBytes)
{
    FakeServer server(wholeTerminalRequest, {reply(encodeIdentityReply({12, "ANNA"})), reply(encodeIdentityReply({}))});
    const RunOutcome identify = runTerminal(base(server.port(), {"--terminal", "9", "identify", qpath("finger.png")}));
    EXPECT_EQ(identify.exitCode, 0) << identify.err.toStdString();
    EXPECT_TRUE(identify.out.contains("recognised: user 12 ANNA")) << identify.out.toStdString();
    const RunOutcome verify = runTerminal(base(server.port(), {"verify", "4000000000", qpath("finger.png")}));
    EXPECT_EQ(verify.exitCode, 1);
    EXPECT_TRUE(verify.out.contains("not recognised"));

    ASSERT_EQ(server.received().size(), 2u);
    EXPECT_EQ(toBytes(server.received()[0]), expectedImageRequest(1, 9, 0, m_pixels));
    EXPECT_EQ(toBytes(server.received()[1]), expectedImageRequest(1, 1, 4000000000u, m_pixels));
    for (const QString& peer : server.peers())
        EXPECT_EQ(peer, kTerminalAddress);
}

TEST_F(TerminalSimulatorTest, EnrollmentNumbersSamplesByAcceptedOnes)
{
    FakeServer server(wholeTerminalRequest,
                      {reply(encodeEnrollReply(EnrollState::Continue)), reply(encodeEnrollReply(EnrollState::Rejected)),
                       reply(encodeEnrollReply(EnrollState::Continue)), reply(encodeEnrollReply(EnrollState::Succeeded))});
    const QString image = qpath("finger.png");
    const RunOutcome run = runTerminal(base(server.port(), {"enroll", "77", image, image, image, image, image}));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("enrolled user 77"));
    ASSERT_EQ(server.received().size(), 4u); // the fifth image is not needed
    const std::uint8_t samples[] = {1, 2, 2, 3};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(toBytes(server.received()[i]), expectedImageRequest(2, 1, 77, m_pixels, samples[i])) << i;
}

TEST_F(TerminalSimulatorTest, ShortRequestsAndTheirAnswers)
{
    const std::vector<Ipv4Octets> dns{{{10, 1, 2, 3}}, {{8, 8, 8, 8}}};
    struct Case {
        QStringList arguments;
        Bytes request;
        Bytes reply;
        int exitCode;
        const char* output;
    };
    const std::vector<Case> cases{
        {{"next-id"}, {3, 0, 0, 0, 3, 0, 1}, encodeNextUserIdReply(13), 0, "next user number: 13"},
        {{"check-id", "99999"}, {7, 0, 0, 0, 4, 0, 1, 0x9F, 0x86, 0x01, 0}, encodeCheckUserIdReply(true), 0,
         "user 99999 exists"},
        {{"dns"}, {3, 0, 0, 0, 5, 0, 1}, encodeDnsReply(dns), 0, "name server 8.8.8.8"},
        {{"dns"}, {3, 0, 0, 0, 5, 0, 1}, encodeDnsReply({}), 0, "no name servers"},
        {{"card", "258"}, {7, 0, 0, 0, 6, 0, 1, 2, 1, 0, 0}, encodeIdentityReply({}), 1, "not recognised"},
        {{"command", "7"}, {2, 0, 0, 0, 7, 0}, encodeEmptyReply(), 0, "reply of 0 bytes"},
        {{"next-id"}, {3, 0, 0, 0, 3, 0, 1}, {}, 4, ""},                       // closed without a reply
        {{"next-id"}, {3, 0, 0, 0, 3, 0, 1}, {0xFF, 0xFF, 0xFF, 0xFF}, 4, ""}, // negative length
        {{"check-id", "5"}, {7, 0, 0, 0, 4, 0, 1, 5, 0, 0, 0}, {2, 0, 0, 0, 1, 1}, 4, ""}, // wrong body size
        {{"next-id"}, {3, 0, 0, 0, 3, 0, 1}, toBytes("300 Too many connections.\r\n"), 3, ""}, // listener full
    };
    for (const auto& c : cases) {
        FakeServer server(wholeTerminalRequest, {reply(c.reply)});
        const RunOutcome run = runTerminal(base(server.port(), c.arguments));
        const std::string label = c.arguments.join(' ').toStdString();
        EXPECT_EQ(run.exitCode, c.exitCode) << label << ": " << run.err.toStdString();
        EXPECT_TRUE(run.out.contains(c.output)) << label << ": " << run.out.toStdString();
        if (c.exitCode == 3) {
            EXPECT_TRUE(run.err.contains("busy: 300 Too many connections.")) << run.err.toStdString();
        }
        ASSERT_EQ(server.received().size(), 1u) << label;
        EXPECT_EQ(toBytes(server.received()[0]), c.request) << label;
    }
}

TEST_F(TerminalSimulatorTest, LoadSpreadsTerminalsOverAddressesAndCountsEveryRequest)
{
    std::deque<QByteArray> replies(9, reply(encodeNextUserIdReply(13)));
    replies.back().clear(); // one request goes unanswered and must count as failed
    FakeServer server(wholeTerminalRequest, replies);
    const RunOutcome run = runTerminal(
        base(server.port(), {"load", "--load-command", "next-id", "--terminals", "3", "--requests", "9", "--spread-from"}));
    EXPECT_EQ(run.exitCode, 3) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("completed 8, failed 1")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("p99")) << run.out.toStdString();
    ASSERT_EQ(server.received().size(), 9u);
    for (const QByteArray& request : server.received())
        EXPECT_EQ(toBytes(request), (Bytes{3, 0, 0, 0, 3, 0, 1}));
    std::set<QString> peers(server.peers().begin(), server.peers().end());
    EXPECT_EQ(peers, (std::set<QString>{"127.0.0.2", "127.0.0.3", "127.0.0.4"}));
}

TEST_F(TerminalSimulatorTest, BadInputAndNoServerAreTold)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(kServer, 0));
    const quint16 port = closed.serverPort();
    closed.close(); // nobody listens there now
    struct Case {
        QStringList arguments;
        int exitCode;
        const char* message;
    };
    const std::vector<Case> cases{
        {{"identify", qpath("missing.png")}, 2, "missing.png"},
        {{"identify", qpath("odd.png")}, 2, "no known sensor size"},
        {{"verify", "-3", qpath("finger.png")}, 2, "Unknown option"},
        {{"verify", "x3", qpath("finger.png")}, 2, "usage"},
        {{"check-id", "4294967296"}, 2, "usage"},
        {{"enroll", "5"}, 2, "usage"},
        {{"teleport"}, 2, "unknown command"},
        {{"next-id"}, 3, "cannot reach"},
    };
    for (const auto& c : cases) {
        const RunOutcome run = runTerminal(base(port, c.arguments));
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
    }
}

TEST_F(TerminalSimulatorTest, FittedImageIsCentredOnTheSensor)
{
    FakeServer server(wholeTerminalRequest, {reply(encodeIdentityReply({}))});
    runTerminal(base(server.port(), {"--sensor", "300x300", "identify", qpath("odd.png")}));
    ASSERT_EQ(server.received().size(), 1u);
    const Bytes sent = toBytes(server.received()[0]);
    ASSERT_EQ(sent.size(), 15u + 300 * 300);
    EXPECT_EQ(readI32(std::span(sent).subspan(11)), 300 * 300);
}

TEST_F(TerminalSimulatorTest, StationExchangesAreLines)
{
    const auto lines = [](int count) {
        return [count](const QByteArray& data) { return data.count('\n') >= count; };
    };
    struct Case {
        QStringList arguments;
        int requestLines;
        QByteArray request;
        QByteArray reply;
        const char* output;
    };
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
    EXPECT_EQ(server.received()[0], QByteArray::fromStdString("1\r\n1\r\n" + tpl + "\r\n"));
}

TEST_F(TerminalSimulatorTest, HeartbeatsComeFromTheTerminalPortAndShowTheAnswer)
{
    QUdpSocket fake;
    ASSERT_TRUE(fake.bind(kServer, 0));
    std::vector<QNetworkDatagram> seen;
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
        EXPECT_EQ(datagram.senderPort(), 4371);
    }
    EXPECT_EQ(run.out.count("reply \"OK\" from 127.0.0.1"), 2) << run.out.toStdString();
}

TEST_F(TerminalSimulatorTest, InformationServiceAnswersOnceAndCloses)
{
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress("127.0.0.24"), 0));
    const quint16 port = probe.serverPort();
    probe.close();
    QProcess process;
    process.start(QStringLiteral(TAVO_TERMINAL_EXE),
                  {"info-service", "--from", "127.0.0.24", "--port", QString::number(port), "--once", "--serial",
                   "SN-9", "--firmware", "3.2", "--model", "T-1"});
    QTcpSocket socket;
    QElapsedTimer clock;
    clock.start();
    do {
        socket.abort();
        socket.connectToHost(QHostAddress("127.0.0.24"), port);
    } while (!socket.waitForConnected(200) && clock.elapsed() < 10000);
    ASSERT_EQ(socket.state(), QAbstractSocket::ConnectedState);
    socket.write("INFO 1\r\n");
    QByteArray answer;
    while (socket.waitForReadyRead(3000) || socket.bytesAvailable() > 0)
        answer += socket.readAll();
    EXPECT_EQ(answer, QByteArray("OK 1\r\nserial=SN-9\r\nfirmware=3.2\r\nmodel=T-1\r\n\r\n"));
    EXPECT_TRUE(process.waitForFinished(5000));
    EXPECT_EQ(process.exitCode(), 0);
}

} // namespace
} // namespace tavo::protocol
