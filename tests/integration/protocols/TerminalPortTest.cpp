// Port 4368 on loopback: framing edge cases, peers refused, bounds, the connection limit and the
// requests that need no fingerprint image.
#include "ProtocolsFixture.h"

#include <QTcpSocket>
#include <QThread>

#include <limits>

#include "ServerListeners.h"
#include "TerminalRequestEncoder.h"

namespace tavo::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Encodes a 32-bit value as four little-endian bytes, lowest byte first: 1 gives 01 00 00 00, and
// -1 goes through the unsigned cast to FF FF FF FF.
QByteArray le32(std::int32_t value)
{
    QByteArray out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[i] = char((std::uint32_t(value) >> (8 * i)) & 0xFF);
    return out;
}

// Copies a byte vector into a QByteArray so that encoder output can be cut up or written to a raw
// socket.
QByteArray asBytes(const Bytes& bytes) { return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())); }

// The reverse of asBytes: hand-built QByteArray frames become the byte vectors that
// terminalExchange sends.
Bytes raw(const QByteArray& data) { return {data.begin(), data.end()}; }

class TerminalPort : public ProtocolsFixture {
protected:
    // Checks whether any event recorded by the fixture's observer contains the text anywhere in
    // its line, so a test can look for a prefix such as a refusal and its peer.
    bool eventMentions(const QString& text)
    {
        const QStringList events = m_observer.events();
        return std::any_of(events.begin(), events.end(), [&](const QString& line) { return line.contains(text); });
    }
};

TEST_F(TerminalPort, LengthZeroOrNegativeIsClosedWithoutReplyOrComplaint)
{
    // A zero length, a negative length and the most negative length each arrive with two body
    // bytes; none of them may produce a reply.
    for (std::int32_t length : {0, -1, std::numeric_limits<std::int32_t>::min()}) {
        const TerminalAnswer answer = terminalExchange(raw(le32(length) + QByteArray("\x01\x00", 2)));
        EXPECT_TRUE(answer.closed) << length;
        EXPECT_TRUE(answer.bytes.isEmpty()) << length;
    }
    // Lengths of zero or less are dropped silently, while an oversized length (next test) is
    // logged as a refusal.
    EXPECT_FALSE(eventMentions(QStringLiteral("Refused")));
}

TEST_F(TerminalPort, LengthBeyondAnyRequestIsClosedAndNamed)
{
    // One byte past the largest allowed request length; the connection is closed unanswered, and
    // the refusal event names the default peer address.
    const TerminalAnswer answer = terminalExchange(raw(le32(protocol::kMaxRequestLength + 1) + QByteArray("\x03\x00\x01", 3)));
    EXPECT_TRUE(answer.closed);
    EXPECT_TRUE(answer.bytes.isEmpty());
    EXPECT_TRUE(eventMentions(QStringLiteral("Refused From 127.0.0.2")));
}

TEST_F(TerminalPort, UnknownCommandGetsExactlyFourZeroBytes)
{
    // A well-formed frame of length 2 whose body is not a known command; the reply is four zero
    // bytes and nothing more.
    const TerminalAnswer answer = terminalExchange(raw(le32(2) + QByteArray("\x07\x00", 2)));
    EXPECT_TRUE(answer.closed);
    EXPECT_EQ(answer.bytes, QByteArray(4, '\0'));
}

TEST_F(TerminalPort, SimpleRequestsAnswerFromTheDatabase)
{
    addUser(12);
    addUser(41);
    exec(QStringLiteral("INSERT INTO DNS(DNS_ID, DNS_IP) VALUES (2, '10.0.0.53'), (1, '192.168.1.1'), (3, 'bogus')"));
    struct Case {
        const char* name;
        Bytes request;
        QByteArray reply;
    };
    // Each reply is a little-endian length followed by that many payload bytes; the next id is 42
    // because the highest user is 41.
    const Case cases[] = {
        {"check taken id", protocol::encodeCheckUserIdRequest(3, 12), le32(1) + QByteArray(1, '\1')},
        {"check free id", protocol::encodeCheckUserIdRequest(3, 13), le32(1) + QByteArray(1, '\0')},
        {"next id", protocol::encodeNextUserIdRequest(3), le32(4) + le32(42)},
        {"name servers in DNS_ID order, unusable rows left out", protocol::encodeDnsRequest(3),
         le32(8) + QByteArray("\xC0\xA8\x01\x01\x0A\x00\x00\x35", 8)},
        {"card always nobody", protocol::encodeCardRequest(3, 12), le32(44) + QByteArray(44, '\0')},
    };
    for (const Case& c : cases) {
        const TerminalAnswer answer = terminalExchange(c.request);
        EXPECT_TRUE(answer.closed) << c.name;
        // Compared as hex strings so that a failure prints the bytes readably.
        EXPECT_EQ(answer.bytes.toHex().toStdString(), c.reply.toHex().toStdString()) << c.name;
    }
    // The check and next-id requests each log an event with the peer address.
    EXPECT_TRUE(eventMentions(QStringLiteral("Check ID  127.0.0.2 - ")));
    EXPECT_TRUE(eventMentions(QStringLiteral("GetID 127.0.0.2 - ")));
}

TEST_F(TerminalPort, EmptyTablesGiveFirstNumberAndNoNameServers)
{
    // With no DNS rows, the reply is only the length 0; with no users, the next id is 1.
    EXPECT_EQ(terminalExchange(protocol::encodeDnsRequest(1)).bytes, le32(0));
    EXPECT_EQ(terminalExchange(protocol::encodeNextUserIdRequest(1)).bytes, le32(4) + le32(1));
}

TEST_F(TerminalPort, NextNumberBeyondFiveDigitsIsNotHandedOut)
{
    // With 99999 taken, the next id would be 100000, a sixth digit, so no reply is sent and a
    // failure row is written to SYSLOG.
    addUser(99999);
    const TerminalAnswer answer = terminalExchange(protocol::encodeNextUserIdRequest(1));
    EXPECT_TRUE(answer.closed);
    EXPECT_TRUE(answer.bytes.isEmpty());
    EXPECT_NE(scalar(QStringLiteral("SELECT COUNT(*) FROM SYSLOG WHERE SL_MSG LIKE 'Retrieve RegID Failed.UserID :%'")),
              QStringLiteral("0"));
}

TEST_F(TerminalPort, PeersThatAreNotEnabledTerminalsOfThisServerAreRefusedAndNamed)
{
    // Device 8 is disabled, and device 9 is enabled but belongs to server 2; the third peer has no
    // DEVICE row at all.
    addDevice(8, QStringLiteral("127.0.0.3"), "N");
    addDevice(9, QStringLiteral("127.0.0.4"), "Y", 2);
    // Reloads the admitted list for server 1 so that the new rows count before the peers connect.
    ASSERT_TRUE(m_clients->LoadValidTerminals(QStringLiteral("1")).ok());
    for (const char* peer : {"127.0.0.3", "127.0.0.4", "127.0.0.9"}) {
        const TerminalAnswer answer = terminalExchange(protocol::encodeNextUserIdRequest(1), QString::fromLatin1(peer));
        EXPECT_TRUE(answer.closed) << peer;
        EXPECT_TRUE(answer.bytes.isEmpty()) << peer;
        EXPECT_TRUE(eventMentions(QStringLiteral("Refused From %1").arg(QString::fromLatin1(peer)))) << peer;
        // A stranger costs the database nothing.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM SYSLOG WHERE SL_MSG LIKE ?"),
                         {QStringLiteral("%Refused From %1 %").arg(QString::fromLatin1(peer))}),
                  QStringLiteral("0"))
            << peer;
    }
}

// The list of admitted terminals follows DEVICE while the service runs: a terminal disabled or moved to
// another server is refused from then on (here the list lives for no time at all), and back when enabled.
TEST_F(TerminalPort, ADisabledOrMovedTerminalIsRefusedWithoutARestart)
{
    // With a zero lifetime, each connection reads DEVICE afresh, so each UPDATE takes effect on
    // the very next request.
    m_clients->setListLifetime(std::chrono::milliseconds(0));
    // A served request gets eight bytes: the four-byte length plus the four-byte id.
    const auto served = [&] {
        return terminalExchange(protocol::encodeNextUserIdRequest(1), QStringLiteral("127.0.0.2")).bytes.size() == 8;
    };
    // Baseline: the terminal must be served before anything changes.
    ASSERT_TRUE(served());
    const struct {
        const char* name;
        const char* change;
        bool served;
    } steps[] = {
        {"disabled", "UPDATE DEVICE SET DEV_VALID='N' WHERE DEV_IP='127.0.0.2'", false},
        {"enabled again", "UPDATE DEVICE SET DEV_VALID='Y' WHERE DEV_IP='127.0.0.2'", true},
        {"moved to server 2", "UPDATE DEVICE SET SVR_ID=2 WHERE DEV_IP='127.0.0.2'", false},
        {"back on this server", "UPDATE DEVICE SET SVR_ID=1 WHERE DEV_IP='127.0.0.2'", true},
    };
    // The steps run in order, and each one undoes the previous change, so the row is valid and on
    // server 1 again by the end.
    for (const auto& step : steps) {
        exec(QString::fromLatin1(step.change));
        EXPECT_EQ(served(), step.served) << step.name;
    }
}

TEST_F(TerminalPort, ImageSizesOutOfBoundsCloseTheConnection)
{
    const struct {
        const char* name;
        std::int32_t imageSize;
    } cases[] = {{"negative", -5}, {"beyond the largest sensor", protocol::kMaxImageSize + 1}, {"huge", 0x7FFFFFFF}};
    for (const auto& c : cases) {
        // Declares a 100-byte body but sends only 11 bytes: a 3-byte head, a zero word and the
        // image size. The out-of-range size has to be refused from those bytes alone.
        const QByteArray request = le32(100) + QByteArray("\x01\x00\x03", 3) + le32(0) + le32(c.imageSize);
        const TerminalAnswer answer = terminalExchange(raw(request));
        EXPECT_TRUE(answer.closed) << c.name;
        EXPECT_TRUE(answer.bytes.isEmpty()) << c.name;
    }
    // Out-of-bounds sizes are logged as refusals of the default peer.
    EXPECT_TRUE(eventMentions(QStringLiteral("Refused From 127.0.0.2")));
}

TEST_F(TerminalPort, StalledPeerIsDroppedAfterTheReadTimeout)
{
    // Header and the start of a body, then silence.
    const QByteArray request = le32(100) + QByteArray("\x01\x00\x03", 3);
    QElapsedTimer timer;
    timer.start();
    // Only 3 of the declared 100 body bytes are sent, so the server waits until its read timeout.
    const TerminalAnswer answer = terminalExchange(raw(request));
    EXPECT_TRUE(answer.closed);
    EXPECT_TRUE(answer.bytes.isEmpty());
    // 100 ms of slack allows for timer granularity on either side.
    EXPECT_GE(timer.elapsed(), kTerminalReadTimeoutMs - 100);
    EXPECT_TRUE(eventMentions(QStringLiteral("read timeout")));
}

// The read timeout bounds the whole request: a peer that sends one byte now and then is dropped once it
// has used up the time of one request, however often it sends.
TEST_F(TerminalPort, ADribblingPeerIsDroppedAtTheRequestDeadline)
{
    QTcpSocket socket;
    // Bound to the admitted terminal address so that the server reads the request instead of
    // refusing the peer.
    ASSERT_TRUE(socket.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0));
    socket.connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), terminalPort());
    ASSERT_TRUE(socket.waitForConnected(5000));
    // Eleven body bytes against a declared 100, so the request can never complete.
    const QByteArray request = le32(100) + QByteArray("\x01\x00\x03\x00\x00\x00\x00\x00\x00\x00\x00", 11);
    QElapsedTimer timer;
    timer.start();
    // One byte at a time, with up to a quarter of the timeout between bytes. Sending all 11 bytes
    // would take about 2.75 timeouts, so only a deadline on the whole request can stop it earlier.
    for (int i = 0; i < request.size() && socket.state() == QAbstractSocket::ConnectedState; ++i) {
        socket.write(request.mid(i, 1));
        socket.waitForBytesWritten(1000);
        // Well inside the read timeout each time.
        socket.waitForReadyRead(kTerminalReadTimeoutMs / 4);
    }
    // Waits up to four timeouts for the server to hang up.
    while (socket.state() == QAbstractSocket::ConnectedState && timer.elapsed() < 4 * kTerminalReadTimeoutMs)
        socket.waitForReadyRead(50);
    EXPECT_NE(socket.state(), QAbstractSocket::ConnectedState);
    // Closing within two timeouts shows that the deadline covers the whole request and is not
    // renewed by each byte.
    EXPECT_LT(timer.elapsed(), 2 * kTerminalReadTimeoutMs);
}

TEST_F(TerminalPort, ConnectionsBeyondTheLimitGetTheBusyReply)
{
    // Only one connection at a time is admitted from here on.
    m_terminalListener->setMaxConnections(1);
    QTcpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0));
    holder.connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), terminalPort());
    ASSERT_TRUE(holder.waitForConnected(5000));
    holder.write(le32(100)); // a request begun and not finished holds the only place
    holder.waitForBytesWritten(1000);
    // Gives the server time to accept the holder and count it before the second connection
    // arrives.
    QThread::msleep(200);

    const TerminalAnswer busy = terminalExchange(protocol::encodeNextUserIdRequest(1));
    EXPECT_TRUE(busy.closed);
    // The busy reply is text starting with "300", not a length-prefixed frame.
    EXPECT_TRUE(busy.bytes.startsWith("300")) << busy.bytes.toStdString();

    // Once the holder has gone its place is free again (its thread notices the hang-up first).
    holder.abort();
    // eventually retries, because the place is freed on the holder's thread some time after the
    // abort; the expected reply is the next id 1 of an empty USER table.
    EXPECT_TRUE(eventually([&] { return terminalExchange(protocol::encodeNextUserIdRequest(1)).bytes == le32(4) + le32(1); }));
}

TEST_F(TerminalPort, StopRefusesNewPeersAndWaitsForThoseInFlight)
{
    QTcpSocket slow;
    ASSERT_TRUE(slow.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0));
    slow.connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), terminalPort());
    ASSERT_TRUE(slow.waitForConnected(5000));
    // Three bytes are fewer than the four-byte length prefix, so the server is left waiting for
    // the header.
    slow.write(asBytes(protocol::encodeNextUserIdRequest(1)).left(3));
    slow.waitForBytesWritten(1000);
    QThread::msleep(100);
    // The connection is still being read: stop returns only once its thread has given up on it.
    QElapsedTimer timer;
    timer.start();
    // stop blocks until the in-flight connection's read times out.
    m_terminalListener->stop();
    // 400 ms of slack covers the 100 ms sleep already spent plus timer granularity.
    EXPECT_GE(timer.elapsed(), kTerminalReadTimeoutMs - 400);
    EXPECT_EQ(m_terminalListener->listening(), false);
    QTcpSocket late;
    late.connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), terminalPort());
    // No listener remains on the port, so the connection attempt fails.
    EXPECT_FALSE(late.waitForConnected(1000));
}

TEST_F(TerminalPort, ServiceStopLeavesTheStationPortOpen)
{
    // Bundles the fixture's storage, log, engine, service, clients, transactions and finger store
    // for the listener set.
    const TerminalContext context{*m_storage, *m_log, m_engine, m_service, *m_clients, *m_transactions, *m_fingers};
    ServerListeners listeners(context, ListenerPorts{0, 0, 0, 4371});
    // Stations are started on their own, apart from the service, so that stopService can be seen
    // to leave them running.
    ASSERT_TRUE(listeners.startStations(QHostAddress(QStringLiteral("127.0.0.1"))).ok());
    ASSERT_TRUE(listeners.startService(QHostAddress(QStringLiteral("127.0.0.1")), 2).ok());
    EXPECT_TRUE(listeners.terminals().listening());
    EXPECT_TRUE(listeners.discovery().active());
    // Stops the terminal listener and discovery together while the station listener stays up.
    listeners.stopService();
    EXPECT_FALSE(listeners.terminals().listening());
    EXPECT_FALSE(listeners.discovery().active());
    EXPECT_TRUE(listeners.stations().listening());
    // And the service starts again on the same object.
    EXPECT_TRUE(listeners.startService(QHostAddress(QStringLiteral("127.0.0.1")), 2).ok());
}

} // namespace
} // namespace tavo::test
