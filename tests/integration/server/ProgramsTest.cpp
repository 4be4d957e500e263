// The command-line contract that run.sh relies on: tavo-dbsetup's four commands and tavoserver's
// start-up, run as real processes with their own settings and runtime folders.
#include "DbFixture.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "ConsolePassword.h"

namespace tavo::test {
namespace {

struct ProgramRun {
    // -1 remains when the process did not exit normally.
    int exitCode = -1;
    QString output; // standard output and error together
};

class Programs : public DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        // Stop here when the base fixture skipped the test or a fatal check failed.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(m_home.isValid());
        QDir().mkpath(m_home.path() + QStringLiteral("/runtime"));
        // The runtime folder is made readable, writable and searchable by its owner only.
        QFile::setPermissions(m_home.path() + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Both programs resolve their settings file and runtime files under the temporary home,
        // away from the real user's folders.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.path() + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.path() + QStringLiteral("/runtime"));
        // The server under test is the one without windows, whatever display the tests run on.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        return env;
    }

    // Runs tavo-dbsetup with arguments and optional standard input, waiting at most 30 seconds.
    ProgramRun dbsetup(const QStringList& arguments, const QByteArray& input = {})
    {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral(TAVO_DBSETUP_BIN), arguments);
        process.write(input);
        // Closing the channel lets a program that reads standard input see the end of the input.
        process.closeWriteChannel();
        process.waitForFinished(30000);
        // A crash or a timeout gives -1 instead of an exit code.
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAll())};
    }

    ProgramRun configure(const QString& password)
    {
        // The connection settings go on the command line, and the password goes through standard
        // input followed by a newline.
        return dbsetup({QStringLiteral("configure"), QStringLiteral("--host"), settings().server, QStringLiteral("--port"),
                        QString::number(settings().port), QStringLiteral("--database"), settings().name,
                        QStringLiteral("--user"), settings().user, QStringLiteral("--password-stdin")},
                       password.toUtf8() + "\n");
    }

    QTemporaryDir m_home;
};

TEST_F(Programs, DbSetupStoresSettingsAndTheConsolePasswordWithoutShowingSecrets)
{
    ProgramRun run = configure(settings().password);
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();

    // The settings file sits under XDG_CONFIG_HOME in the temporary home.
    const QString file = m_home.path() + QStringLiteral("/config/TAVO/TAVO.ini");
    QFile ini(file);
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray stored = ini.readAll();
    EXPECT_TRUE(stored.contains("DBPassword="));
    // An empty password would be found in any file, so it is checked only when set.
    if (!settings().password.isEmpty()) {
        EXPECT_FALSE(stored.contains(settings().password.toUtf8()));
    }
    // No group or other read or write bits may be set on the settings file.
    EXPECT_EQ(ini.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);

    run = dbsetup({QStringLiteral("check")});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();

    // Clearing row 9 makes has-console-password exit 1; after set-console-password it exits 0.
    exec(QStringLiteral("UPDATE SYSSETTING SET SYS_VALUE='' WHERE SYS_ID=9"));
    EXPECT_EQ(dbsetup({QStringLiteral("has-console-password")}).exitCode, 1);
    run = dbsetup({QStringLiteral("set-console-password"), QStringLiteral("--password-stdin")}, "Tr1cky pass\n");
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    // The tool's output must not echo the password.
    EXPECT_FALSE(run.output.contains(QStringLiteral("Tr1cky")));
    EXPECT_EQ(dbsetup({QStringLiteral("has-console-password")}).exitCode, 0);
    EXPECT_TRUE(ConsolePassword::verify(QStringLiteral("Tr1cky pass"),
                                        scalar(QStringLiteral("SELECT SYS_VALUE FROM SYSSETTING WHERE SYS_ID=9"))));
}

TEST_F(Programs, DbSetupCheckFailsOnWrongSettingsAndOnNone)
{
    // With no settings file yet, check exits 1.
    EXPECT_EQ(dbsetup({QStringLiteral("check")}).exitCode, 1);
    ASSERT_EQ(configure(QStringLiteral("wrong-Secret-42")).exitCode, 0);
    const ProgramRun run = dbsetup({QStringLiteral("check")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.output.contains(QStringLiteral("Unable to connect to Database! Error : "))) << run.output.toStdString();
    EXPECT_FALSE(run.output.contains(QStringLiteral("wrong-Secret-42")));
    // An unknown command exits 2.
    EXPECT_EQ(dbsetup({QStringLiteral("bogus")}).exitCode, 2);
}

TEST_F(Programs, ServerFindsItsRowRunsOnceAndStopsOnTerm)
{
    exec(QStringLiteral("INSERT INTO ZONE(ZN_ID, ZN_NAME) VALUES (4, 'Main')"));
    exec(QStringLiteral("INSERT INTO SERVER(SVR_ID, SVR_NAME, SVR_IP, ZN_ID) VALUES (6, 'local', '127.0.0.1', 4)"));
    addUser(1);
    addTemplate(1, 0);
    ASSERT_EQ(configure(settings().password).exitCode, 0);

    QProcess server;
    server.setProcessEnvironment(environment());
    server.setProcessChannelMode(QProcess::MergedChannels);
    server.start(QStringLiteral(TAVO_SERVER_BIN), {QStringLiteral("--local-ip"), QStringLiteral("127.0.0.1")});
    QString output;
    // Reads output until "Running" appears, or until 15 seconds pass with no new output.
    while (!output.contains(QStringLiteral("Running")) && server.waitForReadyRead(15000))
        output += QString::fromUtf8(server.readAll());
    EXPECT_TRUE(output.contains(QStringLiteral("Server 6 at 127.0.0.1, zone 4: 1 users, 1 templates")))
        << output.toStdString();
    // The password is shown masked in the output.
    EXPECT_TRUE(output.contains(QStringLiteral("PASSWORD=****")));
    if (!settings().password.isEmpty()) {
        EXPECT_FALSE(output.contains(settings().password));
    }

    // A second instance with the same runtime folder must exit non-zero with the already-running
    // message.
    QProcess second;
    second.setProcessEnvironment(environment());
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(QStringLiteral(TAVO_SERVER_BIN), {QStringLiteral("--local-ip"), QStringLiteral("127.0.0.1")});
    ASSERT_TRUE(second.waitForFinished(15000));
    EXPECT_NE(second.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(second.readAll()).contains(QStringLiteral("TAVO v1.0.0 is already running.")));

    // On Unix, terminate sends SIGTERM, and the server must then exit normally with code 0.
    server.terminate();
    ASSERT_TRUE(server.waitForFinished(15000));
    EXPECT_EQ(server.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(server.exitCode(), 0);
}

TEST_F(Programs, ServerWithAnUnknownAddressExitsWithAReason)
{
    ASSERT_EQ(configure(settings().password).exitCode, 0);
    QProcess server;
    server.setProcessEnvironment(environment());
    server.setProcessChannelMode(QProcess::MergedChannels);
    server.start(QStringLiteral(TAVO_SERVER_BIN), {QStringLiteral("--local-ip"), QStringLiteral("127.0.0.77")});
    ASSERT_TRUE(server.waitForFinished(15000));
    EXPECT_NE(server.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(server.readAll()).contains(QStringLiteral("No row in table SERVER has the address 127.0.0.77")));
}

} // namespace
} // namespace tavo::test
