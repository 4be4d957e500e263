// tavoserver --headless as a real process: it serves on its ports until SIGTERM and then stops in
// order with exit status 0; an unknown address or an unreachable database ends it at once with a
// reason and a non-zero status. Each run has its own settings, runtime, data and log folders.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <optional>

#include "Database.h"
#include "DbSettings.h"
#include "SettingsStore.h"
#include "DbTest.h"
#include "LoopbackPorts.h"

namespace tavo::test {
namespace {

// freeUdpPort passes true to unusedPort, where freeTcpPort passes nothing.
quint16 freeTcpPort() { return unusedPort(QHostAddress(QStringLiteral("127.0.0.1"))); }

quint16 freeUdpPort() { return unusedPort(QHostAddress(QStringLiteral("127.0.0.1")), true); }

class Headless : public DbTest {
protected:
    void SetUp() override
    {
        // SetUp stops here when scratchOrSkip reports false; everything below needs the scratch
        // database.
        if (!scratchOrSkip(QStringLiteral("headless")))
            return;
        ASSERT_TRUE(m_home.isValid());
        for (const char* folder : {"config", "runtime", "data", "log"})
            QDir().mkpath(m_home.filePath(QString::fromLatin1(folder)));
        // The runtime folder given as XDG_RUNTIME_DIR is made accessible to its owner only.
        QFile::setPermissions(m_home.filePath(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_database = std::make_unique<Database>(settings());
        auto db = m_database->connection();
        ASSERT_TRUE(db.ok());
        QSqlQuery query(*db);
        for (const char* sql : {"DELETE FROM SERVER", "DELETE FROM ZONE",
                                "INSERT INTO ZONE(ZN_ID, ZN_NAME) VALUES (2, 'zone2')",
                                "INSERT INTO SERVER(SVR_ID, SVR_NAME, SVR_IP, ZN_ID) VALUES (8, 'svr8', '127.0.0.1', 2)"})
            ASSERT_TRUE(query.exec(QString::fromLatin1(sql))) << sql;
        // The settings are written under the config folder that startServer passes to the process
        // as XDG_CONFIG_HOME.
        storeSettings(settings());
    }

    void TearDown() override
    {
        // m_database is null when SetUp returned before creating it.
        if (m_database)
            m_database->closeThisThread();
    }

    void storeSettings(const DbSettings& settings)
    {
        SettingsStore store(m_home.filePath(QStringLiteral("config/TAVO")));
        ASSERT_TRUE(store.RegOpen(QString::fromLatin1(kSettingsKey)).ok());
        ASSERT_TRUE(saveDbSettings(store, settings).ok());
        store.RegClose();
    }

    // terminalPort 0: a free one.
    void startServer(QProcess& server, const QString& localIp, quint16 terminalPort = 0)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.filePath(QStringLiteral("runtime")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        server.setProcessEnvironment(env);
        // Merged channels let readAll see both standard output and standard error.
        server.setProcessChannelMode(QProcess::MergedChannels);
        m_terminalPort = terminalPort != 0 ? terminalPort : freeTcpPort();
        m_stationPort = freeTcpPort();
        server.start(QStringLiteral(TAVO_SERVER_BIN),
                     {QStringLiteral("--headless"), QStringLiteral("--local-ip"), localIp,
                      QStringLiteral("--log-folder"), m_home.filePath(QStringLiteral("log")),
                      QStringLiteral("--terminal-port"), QString::number(m_terminalPort),
                      QStringLiteral("--station-port"), QString::number(m_stationPort),
                      QStringLiteral("--discovery-port"), QString::number(freeUdpPort())});
    }

    // This reads until the marker appears or 20 seconds pass with no output. Whatever was read is
    // returned either way, so the caller must check for the marker itself.
    static QString readUntil(QProcess& process, const QString& marker)
    {
        QString output;
        while (!output.contains(marker) && process.waitForReadyRead(20000))
            output += QString::fromUtf8(process.readAll());
        return output;
    }

    static const DbSettings& settings() { return *scratchDatabase(QStringLiteral("headless")).settings; }

    QTemporaryDir m_home;
    std::unique_ptr<Database> m_database;
    quint16 m_terminalPort = 0;
    quint16 m_stationPort = 0;
};


// A connection within 3 seconds counts as the port being served.
bool answers(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), port);
    return socket.waitForConnected(3000);
}

TEST_F(Headless, ServesUntilTermThenStopsInOrderWithStatusZero)
{
    QProcess server;
    startServer(server, QStringLiteral("127.0.0.1"));
    QString output = readUntil(server, QStringLiteral("Running"));
    ASSERT_TRUE(output.contains(QStringLiteral("Running"))) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("Services Started  - "))) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("TCP Port :") + QString::number(m_terminalPort)));
    EXPECT_TRUE(answers(m_terminalPort));
    EXPECT_TRUE(answers(m_stationPort));

    server.terminate();
    ASSERT_TRUE(server.waitForFinished(20000));
    output += QString::fromUtf8(server.readAll());
    EXPECT_EQ(server.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(server.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("Vellor Meru is Stopped...")));
    // The "Vellor Meru is Stopped..." line must come before "Services Stopped  - ".
    EXPECT_LT(output.indexOf(QStringLiteral("Vellor Meru is Stopped...")), output.indexOf(QStringLiteral("Services Stopped  - ")));
    EXPECT_TRUE(output.trimmed().endsWith(QStringLiteral("Stopped.")));
    // Once the process has exited, the terminal port must refuse connections.
    EXPECT_FALSE(answers(m_terminalPort));

    // The day file keeps the event lines of both ends of the run.
    const QStringList files = QDir(m_home.filePath(QStringLiteral("log"))).entryList({QStringLiteral("TAVOLog_*.txt")});
    // A single run must write exactly one day file.
    ASSERT_EQ(files.size(), 1);
    QFile day(m_home.filePath(QStringLiteral("log/")) + files.first());
    ASSERT_TRUE(day.open(QIODevice::ReadOnly));
    const QByteArray lines = day.readAll();
    EXPECT_TRUE(lines.contains("Services Started  - "));
    EXPECT_TRUE(lines.contains("Services Stopped  - "));
}

// A port that cannot be opened leaves a daemon that serves nothing: it says so and ends non-zero
// instead of claiming to run.
TEST_F(Headless, ATerminalPortThatCannotBeOpenedEndsWithAReason)
{
    // holder keeps the port bound, so the server cannot open it as its terminal port.
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
    QProcess server;
    startServer(server, QStringLiteral("127.0.0.1"), holder.serverPort());
    ASSERT_TRUE(server.waitForFinished(30000)) << "the server kept running with its terminal port taken";
    const QString output = QString::fromUtf8(server.readAll());
    EXPECT_NE(server.exitCode(), 0);
    EXPECT_TRUE(output.contains(QStringLiteral("Not serving: terminal port %1 (TCP)").arg(holder.serverPort())))
        << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("Running; stop with"))) << output.toStdString();
    // If the process is still alive, it is killed so it does not outlive the test.
    if (server.state() != QProcess::NotRunning) {
        server.kill();
        server.waitForFinished(5000);
    }
}

TEST_F(Headless, AnAddressInNoServerRowEndsWithAReason)
{
    QProcess server;
    startServer(server, QStringLiteral("127.0.0.66"));
    ASSERT_TRUE(server.waitForFinished(20000));
    const QString output = QString::fromUtf8(server.readAll());
    EXPECT_NE(server.exitCode(), 0);
    EXPECT_TRUE(output.contains(QStringLiteral("No row in table SERVER has the address 127.0.0.66"))) << output.toStdString();
}

TEST_F(Headless, AnUnreachableDatabaseEndsWithAReason)
{
    DbSettings nowhere = settings();
    nowhere.port = freeTcpPort(); // nobody listens there
    storeSettings(nowhere);
    QProcess server;
    startServer(server, QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(server.waitForFinished(30000));
    const QString output = QString::fromUtf8(server.readAll());
    EXPECT_NE(server.exitCode(), 0);
    EXPECT_TRUE(output.contains(QStringLiteral("Unable to connect to Database! Error : "))) << output.toStdString();
    // The check is skipped for an empty password, because an empty string is contained in any
    // output.
    if (!settings().password.isEmpty()) {
        EXPECT_FALSE(output.contains(settings().password));
    }
}

} // namespace
} // namespace tavo::test
