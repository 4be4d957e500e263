// The reconnect every operation makes: address mode, name mode through the configured name server (a
// tiny one on loopback), an unreachable server, and the guard that keeps tests on loopback.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "ClientController.h"
#include "LoopbackGuard.h"
#include "RecordingPrompt.h"
#include "StationSession.h"
#include "TinyNameServer.h"
#include "WaitFor.h"
#include "api/FpEngineX.h"

namespace tavo::client::test {
namespace {

// This loopback address passes the guard. The name server listens on port 53 there.
const QHostAddress kNameServer(QStringLiteral("127.0.0.35"));

class Connection : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Port 0 lets the system pick a free port, and serverPort() reports it to save().
        ASSERT_TRUE(m_server.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
    }
    // The station address is always 127.0.0.3. By default the settings are address mode with no
    // name server.
    void save(const QString& ip, quint16 port, const QString& type = QStringLiteral("1"),
              const QString& dns = QStringLiteral("NULL"))
    {
        ASSERT_TRUE(m_settings.writeAll({ip, QString::number(port), dns, type, QStringLiteral("127.0.0.3")}).ok());
    }
    // The connect's outcome, once it is known.
    bool connectNow(StationSession& session)
    {
        // -1 means the callback has not run yet. It sets 1 or 0. If waitFor times out, the check
        // fails and false is returned.
        int outcome = -1;
        session.ConnectToServer([&](bool connected) { outcome = connected ? 1 : 0; });
        EXPECT_TRUE(waitFor([&] { return outcome >= 0; }));
        return outcome == 1;
    }

    QTemporaryDir m_dir;
    ClientSettings m_settings{m_dir.path()};
    RecordingPrompt m_prompt;
    QTcpServer m_server;
};

TEST_F(Connection, AddressModeConnectsFromTheStationAddressEveryTimeAfresh)
{
    save(QStringLiteral("127.0.0.1"), m_server.serverPort());
    StationSession session(m_settings, m_prompt);
    ASSERT_TRUE(connectNow(session));
    ASSERT_TRUE(waitFor([&] { return m_server.hasPendingConnections(); }));
    QTcpSocket* first = m_server.nextPendingConnection();
    EXPECT_EQ(first->peerAddress().toString(), QStringLiteral("127.0.0.3"));
    // The next operation's connect drops the first connection and makes a new one.
    ASSERT_TRUE(connectNow(session));
    EXPECT_EQ(session.connectionText(), QStringLiteral(" Connected to TAVO Server 127.0.0.1"));
    EXPECT_TRUE(m_prompt.shown.isEmpty());
    // A second pending connection and the first socket becoming unconnected show that the
    // reconnect replaced the connection.
    EXPECT_TRUE(waitFor([&] { return m_server.hasPendingConnections(); }));
    EXPECT_TRUE(waitFor([&] { return first->state() == QAbstractSocket::UnconnectedState; }));
    const QStringList log = session.logLines();
    // Each connect writes a start line and an end line, so two connects give four lines.
    ASSERT_EQ(log.size(), 4);
    EXPECT_TRUE(log[0].endsWith(QStringLiteral("  Start Connect ")));
    EXPECT_TRUE(log[1].endsWith(QStringLiteral("  End Connect ")));
}

TEST_F(Connection, UnreachableServerAtStartIsReportedAndTheSettingsAreOffered)
{
    // The port is closed before saving, so the saved address has nothing listening on it.
    const quint16 closed = m_server.serverPort();
    m_server.close();
    save(QStringLiteral("127.0.0.1"), closed);
    fp::FpEngineX engine;
    ClientController controller(m_settings, m_prompt, engine);
    QSignalSpy wanted(&controller, &ClientController::settingsWanted);
    controller.start();
    ASSERT_TRUE(waitFor([&] { return wanted.count() == 1; }));
    ASSERT_EQ(m_prompt.shown.size(), 1);
    // Exactly one error prompt comes before the settings are offered.
    EXPECT_EQ(m_prompt.shown[0], qMakePair(PromptKind::Error, QStringLiteral("Not Connected to TAVO Server.")));
    EXPECT_EQ(controller.session().connectionText(), QStringLiteral(" Not Connected to TAVO Server."));
    EXPECT_FALSE(controller.session().controlsEnabled());
}

TEST_F(Connection, NameModeAsksTheConfiguredNameServer)
{
    TinyNameServer names({{QByteArray("tavo-server.test"), QHostAddress(QStringLiteral("127.0.0.1"))}});
    // Listening on port 53 may need rights the test run lacks, so the test skips instead of
    // failing.
    if (!names.listen(kNameServer))
        GTEST_SKIP() << "cannot serve names on 127.0.0.35:53 here: " << names.errorString().toStdString();
    save(QStringLiteral("tavo-server.test"), m_server.serverPort(), QStringLiteral("0"), kNameServer.toString());
    StationSession session(m_settings, m_prompt);
    ASSERT_TRUE(connectNow(session));
    // The check is "at least one" because a resolver may query more than once.
    EXPECT_GE(names.queries(), 1);
    EXPECT_EQ(session.connectionText(), QStringLiteral(" Connected to TAVO Server 127.0.0.1"));
    EXPECT_TRUE(m_prompt.shown.isEmpty());

    // A name the server does not know: the operation is abandoned with the reason, nothing connected.
    save(QStringLiteral("elsewhere.test"), m_server.serverPort(), QStringLiteral("0"), kNameServer.toString());
    EXPECT_FALSE(connectNow(session));
    ASSERT_EQ(m_prompt.shown.size(), 1);
    EXPECT_EQ(m_prompt.shown[0].first, PromptKind::Error);
    EXPECT_TRUE(m_prompt.shown[0].second.contains(QStringLiteral("elsewhere.test")));
    EXPECT_EQ(session.connectionText(), QStringLiteral(" Not Connected to TAVO Server."));
}

TEST(LoopbackGuard, OnlyLoopbackMayBeContacted)
{
    ASSERT_TRUE(loopbackOnly());
    EXPECT_TRUE(mayContact(QHostAddress(QStringLiteral("127.0.0.1"))));
    EXPECT_TRUE(mayContact(QHostAddress(QStringLiteral("127.255.0.9"))));
    EXPECT_FALSE(mayContact(QHostAddress(QStringLiteral("192.168.1.201"))));
    EXPECT_FALSE(mayContact(QHostAddress(QStringLiteral("10.0.0.1"))));
    EXPECT_FALSE(mayContact(QHostAddress(QStringLiteral("::1"))));
}

TEST(LoopbackGuardDeathTest, AConnectOutsideLoopbackEndsTheProgramLoudly)
{
    // The "threadsafe" style runs the dying statement in a fresh run of the test program instead
    // of a plain fork, which suits a process that already has threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The second argument is matched against what the dying program writes to stderr.
    EXPECT_DEATH(guardContact(QHostAddress(QStringLiteral("192.168.1.201")), "a connection"),
                 "refusing a connection to 192.168.1.201");
}

} // namespace
} // namespace tavo::client::test
