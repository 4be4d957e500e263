// UDP discovery on loopback: who gets "OK", where it goes, and the client rows behind it.
#include "ProtocolsFixture.h"

#include <QNetworkDatagram>
#include <QThread>
#include <QUdpSocket>

namespace tavo::test {
namespace {

// Runs a DiscoveryListener beside the shared fixture. Its answers go to the port number held by
// m_terminalInbox at the sender's address, whatever source port the datagram came from.
class Discovery : public ProtocolsFixture {
protected:
    void SetUp() override
    {
        ProtocolsFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The terminal's own discovery port, where the answer must land.
        ASSERT_TRUE(m_terminalInbox.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0));
        ASSERT_TRUE(m_strangerInbox.bind(QHostAddress(QStringLiteral("127.0.0.3")), m_terminalInbox.localPort()));
        // The reply port is fixed at construction. send() then uses a different source port, which
        // shows the reply goes to this port and not back to the sender's.
        m_discovery = std::make_unique<DiscoveryListener>(*m_clients, *m_log, m_terminalInbox.localPort());
        auto started = m_discovery->start(QHostAddress(QStringLiteral("127.0.0.1")), 0);
        ASSERT_TRUE(started.ok()) << started.error().message;
        m_port = m_discovery->port();
    }
    void TearDown() override
    {
        // m_discovery is still null when SetUp skipped or failed before creating it.
        if (m_discovery)
            m_discovery->stop();
        ProtocolsFixture::TearDown();
    }

    // Sends from a socket of its own (a port other than the inbox's) and waits a little.
    void send(const QString& from, const QByteArray& payload)
    {
        QUdpSocket sender;
        ASSERT_TRUE(sender.bind(QHostAddress(from), 0));
        // If the sender shared the inbox's port, a reply sent back to the source port would pass
        // the test as well.
        ASSERT_NE(sender.localPort(), m_terminalInbox.localPort());
        sender.writeDatagram(payload, QHostAddress(QStringLiteral("127.0.0.1")), m_port);
        sender.waitForBytesWritten(1000);
        // The pause lets the listener handle the datagram and touch the CLIENT table before the
        // test reads the database.
        QThread::msleep(300);
    }
    QByteArray received(QUdpSocket& inbox, int timeoutMs = 1000)
    {
        // Waits only when nothing is queued yet. An empty result after the timeout is what the
        // tests read as "no reply".
        if (!inbox.hasPendingDatagrams())
            inbox.waitForReadyRead(timeoutMs);
        return inbox.hasPendingDatagrams() ? inbox.receiveDatagram().data() : QByteArray();
    }
    QString clientCount(const QString& ip)
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM CLIENT WHERE C_IP=?"), {ip});
    }

    QUdpSocket m_terminalInbox;
    QUdpSocket m_strangerInbox;
    std::unique_ptr<DiscoveryListener> m_discovery;
    quint16 m_port = 0;
};

TEST_F(Discovery, RegisteredTerminalGetsOkAtItsDiscoveryPortAndAClientRow)
{
    send(QStringLiteral("127.0.0.2"), "REQ");
    EXPECT_EQ(received(m_terminalInbox), QByteArray("OK"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT DEV_ID FROM CLIENT WHERE C_IP='127.0.0.2'")), QStringLiteral("7"));
    EXPECT_TRUE(m_observer.statuses().contains(QStringLiteral("Reply To           : 127.0.0.2")));
}

TEST_F(Discovery, UnregisteredAddressIsIgnored)
{
    // Device 8 exists but is disabled ("N"). The terminal list is reloaded so the new row is taken
    // into account before the datagram arrives.
    addDevice(8, QStringLiteral("127.0.0.3"), "N");
    ASSERT_TRUE(m_clients->LoadValidTerminals(QStringLiteral("1")).ok());
    send(QStringLiteral("127.0.0.3"), "REQ");
    EXPECT_TRUE(received(m_strangerInbox, 500).isEmpty());
    EXPECT_EQ(clientCount(QStringLiteral("127.0.0.3")), QStringLiteral("0"));
}

TEST_F(Discovery, OtherDatagramsRefreshWithoutReply)
{
    exec(QStringLiteral("INSERT INTO CLIENT(C_IP, DEV_ID, C_DATE, D_DATE, C_VALID) "
                        "VALUES ('127.0.0.2', 7, NOW() - INTERVAL 1 HOUR, NOW() - INTERVAL 1 HOUR, 'Y')"));
    // Neither "REQ " with a trailing space nor lowercase "req" equals "REQ" exactly. Each is
    // expected to get no answer yet still refresh D_DATE.
    for (const char* payload : {"REQ ", "req"}) {
        // D_DATE is set back an hour before each payload, so the freshness check can only pass if
        // that payload itself refreshed the row.
        exec(QStringLiteral("UPDATE CLIENT SET D_DATE = NOW() - INTERVAL 1 HOUR"));
        send(QStringLiteral("127.0.0.2"), payload);
        EXPECT_TRUE(received(m_terminalInbox, 500).isEmpty()) << payload;
        EXPECT_TRUE(eventually([&] {
            return scalar(QStringLiteral("SELECT D_DATE > NOW() - INTERVAL 1 MINUTE FROM CLIENT WHERE C_IP='127.0.0.2'"))
                   == QStringLiteral("1");
        })) << payload;
    }
    // Refreshing updates the existing row and never inserts a second one.
    EXPECT_EQ(clientCount(QStringLiteral("127.0.0.2")), QStringLiteral("1"));
}

TEST_F(Discovery, StaleClientsArePurgedAndFreshOnesKept)
{
    exec(QStringLiteral("INSERT INTO CLIENT(C_IP, DEV_ID, C_DATE, D_DATE, C_VALID) VALUES "
                        "('127.0.0.2', 7, NOW(), NOW() - INTERVAL 11 SECOND, 'Y'), ('127.0.0.8', 0, NOW(), NOW(), 'Y')"));
    // With false the tick must leave even the stale row in place, as the message below states.
    m_clients->clientTimerTick(false);
    EXPECT_EQ(clientCount(QStringLiteral("127.0.0.2")), QStringLiteral("1")) << "purged while the service is stopped";
    m_clients->clientTimerTick(true);
    EXPECT_EQ(clientCount(QStringLiteral("127.0.0.2")), QStringLiteral("0"));
    EXPECT_TRUE(m_observer.statuses().contains(QStringLiteral("ProcessOfflineClient ")));
    EXPECT_EQ(clientCount(QStringLiteral("127.0.0.8")), QStringLiteral("1"));
    // RemoveClient with no argument clears every row, fresh ones included.
    m_clients->RemoveClient();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CLIENT")), QStringLiteral("0"));
}

} // namespace
} // namespace tavo::test
