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
        exec(QStringLiteral("UPDATE DEVICE SET DEV_MODEL='ZENT Scanner' WHERE DEV_IP='127.0.0.5'"));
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

// Only one to five digits are a user number; anything else can never be enrolled, so it is never free.
TEST_F(StationPort, CheckIdCallsEveryOtherTextTaken)
{
    StationPeer station(QStringLiteral("127.0.0.5"), stationPort());
    for (const char* number : {"1e3", "0", "00000", "100000", "+13", "0x13", "13.0"}) {
        station.send(QByteArray("4\r\n") + number + "\r\n");
        EXPECT_EQ(station.line(), QByteArray("1\r\n")) << number;
    }
    station.send("4\r\n13\r\n");
    EXPECT_EQ(station.line(), QByteArray("0\r\n"));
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

// Only an enabled scanner station of this server is admitted, and a refused peer's rows stay as they
// were: a terminal's address, a station of another server or a disabled one.
TEST_F(StationPort, OnlyEnabledStationsOfThisServerAreAdmittedAndRefusedRowsStayAsTheyWere)
{
    addDevice(21, QStringLiteral("127.0.0.7"), "Y", 2); // a terminal of another server
    addDevice(22, QStringLiteral("127.0.0.8"), "Y", 2); // a station of another server
    addDevice(23, QStringLiteral("127.0.0.9"), "N", 1); // a station of this server, disabled
    addDevice(24, QStringLiteral("127.0.0.10"), "Y", 1); // a terminal of this server
    exec(QStringLiteral("UPDATE DEVICE SET DEV_MODEL='ZENT Scanner' WHERE DEV_ID IN (22, 23)"));
    const QString before = scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', DEV_ID, DEV_IP, DEV_VALID, SVR_ID) "
                                                 "ORDER BY DEV_ID) FROM DEVICE"));
    for (const char* from : {"127.0.0.7", "127.0.0.8", "127.0.0.9", "127.0.0.10"}) {
        StationPeer station(QString::fromLatin1(from), stationPort());
        EXPECT_TRUE(station.closedWithin(3000)) << from;
        EXPECT_TRUE(eventMentions(QStringLiteral("Scanner Station Refused From ") + QString::fromLatin1(from))) << from;
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', DEV_ID, DEV_IP, DEV_VALID, SVR_ID) "
                                    "ORDER BY DEV_ID) FROM DEVICE")),
              before);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CLIENT")), QStringLiteral("0"));
}

// The idle limit bounds each exchange as a whole: a station dribbling one byte now and then is dropped
// once an exchange has taken longer than the limit.
TEST_F(StationPort, ADribblingStationIsDroppedAtTheExchangeDeadline)
{
    StationPeer station(QStringLiteral("127.0.0.5"), stationPort());
    station.send("4\r\n00012\r\n");
    EXPECT_EQ(station.line(), QByteArray("0\r\n")); // a whole exchange, in time
    QElapsedTimer timer;
    timer.start();
    bool closed = false;
    for (const char byte : QByteArray("4\r\n000000000000")) {
        station.send(QByteArray(1, byte));
        if ((closed = station.closedWithin(kStationIdleTimeoutMs / 4)))
            break;
    }
    EXPECT_TRUE(closed || station.closedWithin(kStationIdleTimeoutMs));
    EXPECT_LT(timer.elapsed(), kStationIdleTimeoutMs + kStationIdleTimeoutMs / 2);
}

// A stop does not wait for idle stations to time out: it must fit a service manager's stop timeout.
TEST_F(StationPort, StopClosesIdleStationsAtOnce)
{
    StationPeer first(QStringLiteral("127.0.0.5"), stationPort());
    first.send("4\r\n00012\r\n");
    ASSERT_EQ(first.line(), QByteArray("0\r\n"));
    QElapsedTimer timer;
    timer.start();
    m_stationListener->stop();
    EXPECT_LT(timer.elapsed(), kStationIdleTimeoutMs / 2);
    EXPECT_TRUE(first.closedWithin(1000));
}

TEST_F(StationPort, ClientRowLivesAsLongAsTheConnection)
{
    StationPeer station(QStringLiteral("127.0.0.5"), stationPort());
    station.send("3\n");
    ASSERT_FALSE(station.line().isEmpty());
    // Its own number, though the station's row came after the list of admitted terminals was read.
    EXPECT_EQ(scalar(QStringLiteral("SELECT DEV_ID FROM CLIENT WHERE C_IP='127.0.0.5'")), QStringLiteral("20"));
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
    // Recorded once the station has its answer.
    EXPECT_TRUE(eventually([&] { return scalar(QStringLiteral("SELECT COUNT(*) FROM GENERAL_LOG")) == QStringLiteral("1"); }));
    EXPECT_TRUE(eventually([&] { return eventMentions(QStringLiteral("ZENT Verify User 127.0.0.5 - ")); }));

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
