// Where the day files go: a named folder, beside the program, or under the user's data folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "LogFolder.h"

namespace tavo {
namespace {

TEST(LogFolder, ANamedFolderWins)
{
    EXPECT_EQ(resolveLogFolder(QStringLiteral(" /srv/tavo/logs/ "), QStringLiteral("/opt/tavo"), QStringLiteral("/home/u")),
              QStringLiteral("/srv/tavo/logs"));
    // "NULL" is how an unset setting reads.
    EXPECT_EQ(resolveLogFolder(QStringLiteral("NULL"), QString(), QStringLiteral("/home/u/data")),
              QStringLiteral("/home/u/data/TAVO LOG"));
}

TEST(LogFolder, BesideTheProgramWhenThatIsWritable)
{
    QTemporaryDir program;
    EXPECT_EQ(resolveLogFolder(QString(), program.path(), QStringLiteral("/home/u/data")),
              QDir(program.path()).filePath(QStringLiteral("TAVO LOG")));
}

TEST(LogFolder, UnderTheDataFolderWhenTheProgramsFolderCannotTakeIt)
{
    QTemporaryDir root;
    // A "program folder" that is a file cannot hold a log folder, whoever runs the test.
    const QString notAFolder = root.filePath(QStringLiteral("tavoserver"));
    QFile file(notAFolder);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(resolveLogFolder(QString(), notAFolder, root.filePath(QStringLiteral("data"))),
              QDir(root.filePath(QStringLiteral("data"))).filePath(QStringLiteral("TAVO LOG")));
    // A file already named "TAVO LOG" beside the program is no folder either.
    QFile clash(root.filePath(QStringLiteral("TAVO LOG")));
    ASSERT_TRUE(clash.open(QIODevice::WriteOnly));
    clash.close();
    EXPECT_EQ(resolveLogFolder(QString(), root.path(), QStringLiteral("/d")), QStringLiteral("/d/TAVO LOG"));
}

} // namespace
} // namespace tavo
