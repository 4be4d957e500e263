// The local spool of transactions: what was kept survives a restart, what was written does not come
// back, and a line cut short by a crash neither counts nor spoils the next one.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "TransactionSpool.h"

namespace tavo {
namespace {

SpooledTransaction transaction(const QString& user, std::optional<QString> dev = std::nullopt)
{
    SpooledTransaction t;
    t.id = TransactionSpool::newId();
    t.userId = user;
    t.peerIp = QStringLiteral("127.0.0.2");
    t.devId = std::move(dev);
    t.serverId = QStringLiteral("1");
    t.date = QStringLiteral("2026-01-31");
    t.time = QStringLiteral("08:00:00");
    return t;
}

QStringList usersOf(const QList<SpooledTransaction>& list)
{
    QStringList users;
    for (const auto& t : list)
        users << t.userId;
    return users;
}

class Spool : public ::testing::Test {
protected:
    QTemporaryDir m_dir;
    QString m_path = m_dir.filePath(QStringLiteral("spool/transactions.spool"));
};

// A mark that cannot reach the disk leaves the transaction pending in memory too: nothing may count as
// written that a restart would not know about.
TEST_F(Spool, AMarkThatCannotBeWrittenLeavesTheTransactionPending)
{
    TransactionSpool spool(m_path);
    ASSERT_TRUE(spool.open().ok());
    const SpooledTransaction first = transaction(QStringLiteral("00001"));
    const SpooledTransaction second = transaction(QStringLiteral("00002"));
    ASSERT_TRUE(spool.append(first).ok());
    ASSERT_TRUE(spool.append(second).ok());
    // The file turns into something no write can reach.
    ASSERT_TRUE(QFile::remove(m_path));
    ASSERT_TRUE(QDir().mkdir(m_path));
    for (const SpooledTransaction& t : {first, second}) {
        EXPECT_FALSE(spool.markWritten(t.id).ok());
        EXPECT_EQ(usersOf(spool.pending()), (QStringList{QStringLiteral("00001"), QStringLiteral("00002")}));
    }
}

TEST_F(Spool, KeptTransactionsSurviveARestartInOrder)
{
    {
        TransactionSpool spool(m_path);
        ASSERT_TRUE(spool.open().ok()); // no file yet: empty
        EXPECT_FALSE(spool.hasPending());
        SpooledTransaction doubtful = transaction(QStringLiteral("00002"), QStringLiteral(""));
        doubtful.inDoubt = true;
        for (const auto& t : {transaction(QStringLiteral("00001")), doubtful, transaction(QStringLiteral("00003"), QStringLiteral("7"))})
            ASSERT_TRUE(spool.append(t).ok());
    }
    TransactionSpool again(m_path);
    ASSERT_TRUE(again.open().ok());
    const auto pending = again.pending();
    ASSERT_EQ(usersOf(pending), (QStringList{QStringLiteral("00001"), QStringLiteral("00002"), QStringLiteral("00003")}));
    EXPECT_FALSE(pending[0].devId.has_value());
    ASSERT_TRUE(pending[1].devId.has_value());
    EXPECT_EQ(*pending[1].devId, QString()); // known to have no terminal number: not the same as unknown
    EXPECT_TRUE(pending[1].inDoubt);
    EXPECT_EQ(*pending[2].devId, QStringLiteral("7"));
    EXPECT_EQ(pending[2].time, QStringLiteral("08:00:00"));
    EXPECT_EQ(again.unreadableLines(), 0);
}

TEST_F(Spool, WrittenOnesDoNotComeBackAndAnEmptySpoolLeavesAnEmptyFile)
{
    TransactionSpool spool(m_path);
    ASSERT_TRUE(spool.open().ok());
    const auto a = transaction(QStringLiteral("00001"));
    const auto b = transaction(QStringLiteral("00002"));
    ASSERT_TRUE(spool.append(a).ok());
    ASSERT_TRUE(spool.append(b).ok());
    ASSERT_TRUE(spool.markWritten(a.id).ok());
    EXPECT_FALSE(spool.markWritten(a.id).ok()); // once only

    TransactionSpool reread(m_path);
    ASSERT_TRUE(reread.open().ok());
    EXPECT_EQ(usersOf(reread.pending()), QStringList{QStringLiteral("00002")});

    ASSERT_TRUE(spool.markWritten(b.id).ok());
    EXPECT_EQ(QFile(m_path).size(), 0);
    ASSERT_TRUE(reread.open().ok());
    EXPECT_FALSE(reread.hasPending());
}

TEST_F(Spool, ALineCutShortIsDroppedAndTheNextAppendIsWhole)
{
    {
        TransactionSpool spool(m_path);
        ASSERT_TRUE(spool.open().ok());
        ASSERT_TRUE(spool.append(transaction(QStringLiteral("00001"))).ok());
    }
    {
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("T\tcut-short\t00009\t127.0"); // a crash in the middle of an append
    }
    TransactionSpool spool(m_path);
    ASSERT_TRUE(spool.open().ok());
    EXPECT_EQ(spool.unreadableLines(), 1);
    EXPECT_EQ(usersOf(spool.pending()), QStringList{QStringLiteral("00001")});
    ASSERT_TRUE(spool.append(transaction(QStringLiteral("00004"))).ok());

    TransactionSpool reread(m_path);
    ASSERT_TRUE(reread.open().ok());
    EXPECT_EQ(reread.unreadableLines(), 0);
    EXPECT_EQ(usersOf(reread.pending()), (QStringList{QStringLiteral("00001"), QStringLiteral("00004")}));
}

TEST_F(Spool, FieldsThatWouldBreakTheFormatAreRefused)
{
    TransactionSpool spool(m_path);
    ASSERT_TRUE(spool.open().ok());
    for (const QString& ip : {QStringLiteral("127.0.0.2\tX"), QStringLiteral("1\n2"), QStringLiteral("?")}) {
        auto t = transaction(QStringLiteral("00001"));
        t.peerIp = ip;
        EXPECT_FALSE(spool.append(t).ok()) << ip.toStdString();
    }
    EXPECT_FALSE(spool.hasPending());
}

} // namespace
} // namespace tavo
