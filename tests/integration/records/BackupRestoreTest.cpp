/*
 * Checks the database backup and restore tools against the scratch records database. A full round
 * trip snapshots CHECKSUM TABLE for every table, backs up, damages several tables, restores and
 * compares the checksums, and a simulated identification server must recognise the same user from
 * the same request before and after. Other cases show that truncated, non-dump and missing files
 * are refused before any data changes, that findBackups lists them newest first, and that a
 * database name looking like a command-line option is refused.
 */
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include "BackupRestore.h"
#include "IdentificationServer.h"
#include "RecordsFixture.h"

namespace tavo::test {
namespace {

class BackupRestoreTest : public RecordsFixture {
protected:
    // CHECKSUM TABLE of every table, by name.
    QMap<QString, QString> checksums()
    {
        QMap<QString, QString> sums;
        // SHOW TABLES lists every table in the scratch database.
        auto tables = m_storage->query({QStringLiteral("SHOW TABLES"), {}});
        EXPECT_TRUE(tables.ok());
        QStringList names;
        // All names are gathered first, and then each table is checksummed in turn.
        while (tables && tables->next())
            names << tables->value(0).toString();
        for (const QString& name : names) {
            // The name is concatenated into SQL unquoted, so only names that pass
            // Storage::isIdentifier are checksummed.
            if (!Storage::isIdentifier(name))
                continue;
            sums[name] = checksumOf(name);
        }
        return sums;
    }
    QString checksumOf(const QString& table)
    {
        auto q = m_storage->query({QStringLiteral("CHECKSUM TABLE ") + table, {}});
        // Column 1 of the CHECKSUM TABLE row holds the checksum; "<error>" stands in for a failed
        // query so that the maps differ.
        return q && q->next() ? q->value(1).toString() : QStringLiteral("<error>");
    }
    // Today's transactions as "user,terminal,server" lines, once count of them are written.
    QString todaysTransactions(int count)
    {
        const QString sql = QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS(',', USER_ID, DEV_ID, SVR_ID) SEPARATOR ' ') "
                                           "FROM GENERAL_LOG WHERE LOG_DATE = CURDATE()");
        const QString wanted = QString::number(count);
        // Polls for up to five seconds, letting queued events run, until today's row count reaches
        // count; after that it returns whatever is there, and a short result fails the comparison.
        for (QDeadlineTimer deadline(5000); !deadline.hasExpired();) {
            if (scalar(QStringLiteral("SELECT COUNT(*) FROM GENERAL_LOG WHERE LOG_DATE = CURDATE()")) == wanted)
                break;
            QCoreApplication::processEvents();
            QThread::msleep(20);
        }
        return scalar(sql);
    }
};

TEST_F(BackupRestoreTest, aRestoredBackupGivesEveryTableItsChecksumBackAndTheTerminalItsUser)
{
    // SetUp leaves m_storage null when no scratch database is available, and the test then does
    // nothing.
    if (!m_storage)
        return;
    setSetting(7, QStringLiteral("0"));
    addZone(1);
    addServer(1, 1); // 127.0.0.1
    addDevice(1, QStringLiteral("127.0.0.2"), 1, QStringLiteral("SN-1"));
    // The apostrophe checks that the name survives quoting in the dump.
    addUser(1, QStringLiteral("o'hara"), 0, 1);
    // The 300 bulk transactions fall on a fixed past day, so todaysTransactions counts only the
    // rows written by identification.
    addTransactions(1, QStringLiteral("2026-01-02"), 300);
    QTemporaryDir dir;
    IdentificationServer server(settings(), QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.2"),
                                dir.filePath(QStringLiteral("server")));
    ASSERT_TRUE(server.openSpool());
    exec(QStringLiteral("INSERT INTO TEMPLATE(USER_ID, TPL_INDEX, TPL_DATA, DATE) VALUES (1, 0, ?, NOW())"),
         {server.fingerTemplate(7001)});
    const std::vector<std::uint8_t> request = IdentificationServer::identifyRequest(1, 7001);

    // The terminal's user is recognised and the transaction written before the backup...
    ASSERT_TRUE(server.fullLoad()) << server.dialogs().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(server.identify(request), 1);
    // The user id is read back as five digits, and the device and server are both 1.
    EXPECT_EQ(todaysTransactions(1), QStringLiteral("00001,1,1"));
    ASSERT_TRUE(server.service().StartService(ServiceMode::Stop)); // as Restore does
    const auto before = checksums();
    // At least 14 tables are expected, so an empty or partial listing cannot pass the later
    // comparison.
    ASSERT_GE(before.size(), 14);

    const QDateTime when(QDate(2026, 1, 2), QTime(3, 4, 5));
    auto path = admin::backupDatabase(settings(), dir.path(), when);
    ASSERT_TRUE(path.ok()) << path.error().message;
    // The file name is the database name plus the stamp of when, as
    // year-month-day_hour-minute-second digits.
    EXPECT_EQ(QFileInfo(*path).fileName(), settings().name + QStringLiteral("_20260102_030405.sql.gz"));
    EXPECT_TRUE(admin::checkBackup(*path).ok());
    // No partial file is left beside the finished backup.
    EXPECT_FALSE(QFile::exists(*path + QStringLiteral(".part")));

    // Everything changes, then the dump brings it back.
    exec(QStringLiteral("DELETE FROM GENERAL_LOG WHERE GLOG_ID % 2 = 0"));
    exec(QStringLiteral("UPDATE USER SET USER_NAME='changed'"));
    exec(QStringLiteral("DELETE FROM DEVICE"));
    exec(QStringLiteral("DELETE FROM TEMPLATE"));
    // Confirms that the damage shows in the checksums, so that equality after the restore means
    // something.
    ASSERT_NE(checksums(), before);
    const auto restored = admin::restoreDatabase(settings(), *path);
    ASSERT_TRUE(restored.ok()) << restored.error().message;
    EXPECT_EQ(checksums(), before);

    // ...and again after the restore, from the templates, terminal and user of the dump.
    ASSERT_TRUE(server.fullLoad()) << server.dialogs().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(server.identify(request), 1);
    // The first transaction comes back from the dump, and the second is the new identification.
    EXPECT_EQ(todaysTransactions(2), QStringLiteral("00001,1,1 00001,1,1"));
}

TEST_F(BackupRestoreTest, anUnreadableDumpIsRefusedBeforeAnythingChanges)
{
    if (!m_storage)
        return;
    addUser(1, QStringLiteral("kept"));
    QTemporaryDir dir;
    auto path = admin::backupDatabase(settings(), dir.path());
    ASSERT_TRUE(path.ok()) << path.error().message;
    QFile file(*path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();

    // cut holds the first half of a valid compressed dump; garbage is a plain SQL line that is not
    // compressed at all.
    const QString cut = dir.filePath(QStringLiteral("cut.sql.gz"));
    const QString garbage = dir.filePath(QStringLiteral("garbage.sql.gz"));
    {
        QFile out(cut);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(whole.left(whole.size() / 2));
        QFile junk(garbage);
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
        junk.write("DROP TABLE USER;\n");
    }
    // Changed after the backup, so any restore that went through would have put "kept" back.
    exec(QStringLiteral("UPDATE USER SET USER_NAME='after'"));
    for (const QString& bad : {cut, garbage, dir.filePath(QStringLiteral("missing.sql.gz"))}) {
        EXPECT_FALSE(admin::checkBackup(bad).ok()) << bad.toStdString();
        EXPECT_FALSE(admin::restoreDatabase(settings(), bad).ok()) << bad.toStdString();
    }
    // "after" is still there, so none of the three bad files changed data.
    EXPECT_EQ(scalar(QStringLiteral("SELECT USER_NAME FROM USER")), QStringLiteral("after"));

    // Listed newest first: all three files match the pattern.
    const auto found = admin::findBackups(dir.path());
    ASSERT_EQ(found.size(), 3);
    // garbage.sql.gz is the file written last, so it comes first in the list.
    EXPECT_EQ(found.first().fileName(), QStringLiteral("garbage.sql.gz"));
}

TEST_F(BackupRestoreTest, theToolsReadTheirSettingsFromAFileThatIsRemovedAfterwards)
{
    if (!m_storage)
        return;
    // The tools get their settings from a file: a database name that could read as an option is refused.
    DbSettings odd = settings();
    // A name starting with dashes could be read by the tools as an option.
    odd.name = QStringLiteral("--help");
    QTemporaryDir dir;
    EXPECT_FALSE(admin::backupDatabase(odd, dir.path()).ok());
    // The refused backup leaves nothing in the target directory.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    // The option file is gone afterwards.
    ASSERT_TRUE(admin::backupDatabase(settings(), dir.path()).ok());
    // No tavo-db-*.cnf option file is left in the temporary directory after a backup.
    EXPECT_TRUE(QDir::temp().entryList({QStringLiteral("tavo-db-*.cnf")}).isEmpty());
}

} // namespace
} // namespace tavo::test
