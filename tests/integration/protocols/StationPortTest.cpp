// Port 4369 on loopback: line framing, the exchanges, station admission and the client row.
#include "ProtocolsFixture.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QThread>

#include "StationCodec.h"

namespace tavo::test {
namespace {

class StationPeer {
public:
    StationPeer(const QString& from, quint16 port)
    {
        EXPECT_TRUE(m_socket.bind(QHostAddress(from), 0)) << from.toStdString();
        m_socket.connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), port);
        EXPECT_TRUE(m_socket.waitForConnected(5000));
    }
    void send(const QByteArray& text)
    {
        m_socket.write(text);
        m_socket.waitForBytesWritten(5000);
    }
    // The next whole line as written, CR LF included; empty when none came in time.
    QByteArray line(int timeoutMs = 5000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!m_socket.canReadLine() && timer.elapsed() < timeoutMs)
            if (!m_socket.waitForReadyRead(100) && m_socket.state() != QAbstractSocket::ConnectedState)
                break;
        return m_socket.canReadLine() ? m_socket.readLine() : QByteArray();
    }
    bool closedWithin(int timeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs) {
            if (m_socket.state() != QAbstractSocket::ConnectedState)
                return true;
            m_socket.waitForReadyRead(100);
            m_socket.readAll();
        }
        return m_socket.state() != QAbstractSocket::ConnectedState;
    }
    void close() { m_socket.disconnectFromHost(); }

private:
    QTcpSocket m_socket;
};

class StationPort : public ProtocolsFixture {
protected:
    void SetUp() override
    {
        ProtocolsFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        addDevice(20, QStringLiteral("127.0.0.5"), "Y");
    }
    bool eventMentions(const QString& text)
    {
        const QStringList events = m_observer.events();
        return std::any_of(events.begin(), events.end(), [&](const QString& line) { return line.contains(text); });
    }
};

TEST_F(StationPort, CheckIdTakesPaddedAndBareNumbersWithEitherLineEnd)
{
    addUser(12);
    StationPeer station(QStringLiteral("127.0.0.5"), stationPort());
    for (const char* request : {"4\r\n00012\r\n", "4\n12\n", "4\r\n12\n", "4\n00013\r\n"}) {
        station.send(request);
        const QByteArray expected = QByteArray(request).contains("13") ? "0\r\n" : "1\r\n";
        EXPECT_EQ(station.line(), expected) << request;
    }
    EXPECT_TRUE(eventMentions(QStringLiteral("Check ID  127.0.0.5 - ")));
}

TEST_F(StationPort, UnknownNumberGetsNothingAndTheConnectionStays)
{
    addUser(12);
    StationPeer station(QStringLiteral("127.0.0.5"), stationPort());
    station.send("5\n");
    EXPECT_TRUE(station.line(500).isEmpty());
    station.send("4\n12\n");
    EXPECT_EQ(station.line(), QByteArray("1\r\n"));
}

TEST_F(StationPort, CommandThatIsNoNumberEndsTheConnection)
{
    StationPeer station(QStringLiteral("127.0.0.5"), stationPort());
    station.send("hello\r\n");
    EXPECT_TRUE(station.closedWithin(3000));
}

TEST_F(StationPort, LineBeyondTheLimitEndsTheConnectionAndIsNamed)
{
    StationPeer station(QStringLiteral("127.0.0.5"), stationPort());
    station.send("4\n");
    station.send(QByteArray(int(protocol::kMaxLineLength) + 10, '1'));
    EXPECT_TRUE(station.closedWithin(3000));
    EXPECT_TRUE(eventMentions(QStringLiteral("Scanner Station Refused From 127.0.0.5")));
}

TEST_F(StationPort, NextIdIsPadded)
{
    addUser(41);
    StationPeer station(QStringLiteral("127.0.0.5"), stationPort());
    station.send("3\r\n");
    EXPECT_EQ(station.line(), QByteArray("00042\r\n"));
}

TEST_F(StationPort, NewStationIsEnteredDisabledRefusedAndNamed)
{
    StationPeer station(QStringLiteral("127.0.0.6"), stationPort());
    EXPECT_TRUE(station.closedWithin(3000));
    EXPECT_EQ(scalar(QStringLiteral("SELECT DEV_VALID FROM DEVICE WHERE DEV_IP='127.0.0.6'")), QStringLiteral("N"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CLIENT WHERE C_IP='127.0.0.6'")), QStringLiteral("0"));
    EXPECT_TRUE(eventMentions(QStringLiteral("Vellor ZENT Scanner Client  127.0.0.6 Time:  ")));
    EXPECT_TRUE(eventMentions(QStringLiteral("Scanner Station Refused From 127.0.0.6")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM SYSLOG WHERE SL_MSG LIKE '%Refused From 127.0.0.6%'")),
              QStringLiteral("1"));
}

TEST_F(StationPort, ClientRowLivesAsLongAsTheConnection)
{
    StationPeer station(QStringLiteral("127.0.0.5"), stationPort());
    station.send("3\n");
    ASSERT_FALSE(station.line().isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT DEV_ID FROM CLIENT WHERE C_IP='127.0.0.5'")), QStringLiteral("0"));
    station.close();
    EXPECT_TRUE(eventually(
        [&] { return scalar(QStringLiteral("SELECT COUNT(*) FROM CLIENT WHERE C_IP='127.0.0.5'")) == QStringLiteral("0"); }));
}

TEST_F(StationPort, UndecodableTemplateEndsTheConnectionUnanswered)
{
    StationPeer station(QStringLiteral("127.0.0.5"), stationPort());
    station.send("1\n1\nnot a template\n");
    EXPECT_TRUE(station.closedWithin(3000));
}

TEST_F(StationPort, IdentifyAndStoreFingers)
{
    addUser(101);
    enrollDirectly(101, fingerImage(101, 1));
    StationPeer station(QStringLiteral("127.0.0.5"), stationPort());
    station.send(QByteArray::fromStdString(protocol::encodeIdentifyRequest(templateOf(fingerImage(101, 2)))));
    EXPECT_EQ(station.line(), QByteArray("00101\r\n"));
    EXPECT_EQ(station.line(), QByteArray("user101\r\n"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM GENERAL_LOG")), QStringLiteral("1"));

    // A finger nobody has.
    station.send(QByteArray::fromStdString(protocol::encodeIdentifyRequest(templateOf(fingerImage(102, 1)))));
    EXPECT_EQ(station.line(), QByteArray("-1\r\n"));
    EXPECT_EQ(station.line(), QByteArray("\r\n"));

    // With every finger counting, user 101's finger cannot be stored again for anyone.
    setSetting(6, QStringLiteral("2"));
    const std::string again = templateOf(fingerImage(101, 3));
    station.send(QByteArray::fromStdString(protocol::encodeStoreFingerRequest("700", again, again)));
    EXPECT_EQ(station.line(), QByteArray("Enrolled\r\n"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TEMPLATE")), QStringLiteral("1"));

    const std::string other = templateOf(fingerImage(103, 1));
    station.send(QByteArray::fromStdString(protocol::encodeStoreFingerRequest("700", other, other)));
    EXPECT_EQ(station.line(), QByteArray("True\r\n"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TEMPLATE WHERE USER_ID=700")), QStringLiteral("1"));
}

} // namespace
} // namespace tavo::test
