// Start-up pieces that need no database: the instance guard, the engine version, the server's own
// address, the console password hash and the names allowed into statement text.
#include <gtest/gtest.h>

#include "support/QtPrinters.h"

#include <QFile>
#include <QTemporaryDir>

#include "ConsolePassword.h"
#include "EngineVersion.h"
#include "ServerIdentity.h"
#include "SingleInstance.h"
#include "Storage.h"

namespace {

// Locks are per name in the given folder: a second 'TavoServer' holder is refused while the first
// lives, another name is independent, and after the block ends the name can be acquired again.
TEST(SingleInstance, SecondHolderIsRefusedUntilTheFirstEnds)
{
    QTemporaryDir dir;
    {
        tavo::SingleInstance first(QStringLiteral("TavoServer"), dir.path());
        ASSERT_TRUE(first.acquire());
        tavo::SingleInstance second(QStringLiteral("TavoServer"), dir.path());
        EXPECT_FALSE(second.acquire());
        tavo::SingleInstance other(QStringLiteral("CLIENT"), dir.path());
        EXPECT_TRUE(other.acquire());
    }
    tavo::SingleInstance later(QStringLiteral("TavoServer"), dir.path());
    EXPECT_TRUE(later.acquire());
}

// The lock file holds a process number, a program name and the host name, one per line; a file
// naming this host and a process that is not running is taken over instead of blocking start-up.
TEST(SingleInstance, LockOfADeadProcessIsRecovered)
{
    QTemporaryDir dir;
    QFile stale(dir.path() + QStringLiteral("/TavoServer.lock"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    // A process number far above anything running here, on this host.
    stale.write("4194000\ntavoserver\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    stale.close();
    tavo::SingleInstance instance(QStringLiteral("TavoServer"), dir.path());
    EXPECT_TRUE(instance.acquire());
}

TEST(EngineVersion, MissingFileTaggedFileAndUntaggedFile)
{
    QTemporaryDir dir;
    // A missing library gives '-'.
    EXPECT_EQ(tavo::EngineVersion(dir.path() + QStringLiteral("/libfpengine.so")), QStringLiteral("-"));

    QFile tagged(dir.path() + QStringLiteral("/tagged.so"));
    ASSERT_TRUE(tagged.open(QIODevice::WriteOnly));
    // The version is read from just after kEngineVersionTag up to the next NUL byte, so the
    // trailing 'more' is ignored.
    tagged.write(QByteArray("\x7f" "ELF junk") + tavo::kEngineVersionTag + QByteArray("1.2.3") + QByteArray(1, '\0') + "more");
    tagged.close();
    EXPECT_EQ(tavo::EngineVersion(tagged.fileName()), QStringLiteral("1.2.3"));

    QFile plain(dir.path() + QStringLiteral("/plain.so"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("no tag here");
    plain.close();
    // A readable file without the tag gives an empty string, unlike the '-' of a missing file.
    EXPECT_EQ(tavo::EngineVersion(plain.fileName()), QString());
}

// Priority: a non-empty option wins, then a setting other than the text 'NULL', then the machine's
// first non-loopback IPv4 address.
TEST(LocalIp, OptionThenSettingThenMachineAddress)
{
    EXPECT_EQ(tavo::resolveLocalIp(QStringLiteral("127.0.0.1"), QStringLiteral("10.1.1.1")), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(tavo::resolveLocalIp(QString(), QStringLiteral("10.1.1.1")), QStringLiteral("10.1.1.1"));
    EXPECT_EQ(tavo::resolveLocalIp(QString(), QStringLiteral("NULL")), tavo::firstNonLoopbackIPv4());
    EXPECT_FALSE(tavo::firstNonLoopbackIPv4().startsWith(QStringLiteral("127.")));
}

TEST(ConsolePassword, VerifiesOnlyTheRightPassword)
{
    // The one-argument hash uses at least 100000 iterations; the stored form is '$'-separated with
    // the scheme first and the iteration count in section 1.
    const QString stored = tavo::ConsolePassword::hash(QStringLiteral("open sesame"));
    EXPECT_TRUE(stored.startsWith(QStringLiteral("pbkdf2-sha256$")));
    EXPECT_GE(stored.section(QLatin1Char('$'), 1, 1).toInt(), 100000);
    EXPECT_FALSE(stored.contains(QStringLiteral("open sesame")));
    EXPECT_TRUE(tavo::ConsolePassword::verify(QStringLiteral("open sesame"), stored));
    // A single letter changed in case fails, so the comparison is case sensitive; an empty
    // password fails too.
    EXPECT_FALSE(tavo::ConsolePassword::verify(QStringLiteral("open sesamE"), stored));
    EXPECT_FALSE(tavo::ConsolePassword::verify(QString(), stored));
}

TEST(ConsolePassword, SaltMakesEqualPasswordsHashDifferently)
{
    // The second argument sets the iteration count, kept at 1000 for speed; equal passwords still
    // hash differently because each hash gets its own salt, and both verify.
    const QString a = tavo::ConsolePassword::hash(QStringLiteral("pw"), 1000);
    const QString b = tavo::ConsolePassword::hash(QStringLiteral("pw"), 1000);
    EXPECT_NE(a, b);
    EXPECT_TRUE(tavo::ConsolePassword::verify(QStringLiteral("pw"), b));
}

TEST(ConsolePassword, StoredTextThatIsNoHashNeverMatches)
{
    const QString valid = tavo::ConsolePassword::hash(QStringLiteral("pw"), 1000);
    // Refused: empty text, a bare password, empty salt and hash fields, an iteration count of 10,
    // a valid hash cut four characters short and another scheme; isHash must agree with verify on
    // each.
    const QString cases[] = {
        QString(), QStringLiteral("pw"), QStringLiteral("pbkdf2-sha256$1000$$"),
        QStringLiteral("pbkdf2-sha256$10$AAAA$AAAA"), valid.left(valid.size() - 4), QStringLiteral("md5$1$a$b"),
    };
    for (const QString& stored : cases) {
        EXPECT_FALSE(tavo::ConsolePassword::verify(QStringLiteral("pw"), stored)) << stored.toStdString();
        EXPECT_FALSE(tavo::ConsolePassword::isHash(stored)) << stored.toStdString();
    }
}

TEST(Storage, OnlyPlainNamesGoIntoStatementText)
{
    // Names with spaces, quotes, semicolons, comment dashes or a leading digit are refused, as is
    // an empty one; a list allows a space after each comma but refuses a subquery item.
    EXPECT_TRUE(tavo::Storage::isIdentifier(QStringLiteral("GENERAL_LOG")));
    EXPECT_TRUE(tavo::Storage::isIdentifierList(QStringLiteral("USER_ID, USER_NAME")));
    for (const char* bad : {"", "USER;DROP TABLE USER", "USER WHERE 1=1", "`USER`", "1USER", "USER--"})
        EXPECT_FALSE(tavo::Storage::isIdentifier(QString::fromLatin1(bad))) << bad;
    EXPECT_FALSE(tavo::Storage::isIdentifierList(QStringLiteral("USER_ID, (SELECT 1)")));
}

} // namespace
