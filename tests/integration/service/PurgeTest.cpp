// Housekeeping of the transaction log against the real database, and the cutoff rule on its own.
#include "ServiceFixture.h"

#include "TransactionPurge.h"

namespace tavo::test {
namespace {

TEST(PurgeCutoff, DaysBeforeTodayOrNothing)
{
    struct Case {
        const char* days;
        const char* expected;
    };
    const QDate today(2007, 10, 31);
    for (const Case& c : {Case{"30", "2007-10-01"}, Case{" 1 ", "2007-10-30"}, Case{"0", ""}, Case{"-3", ""},
                          Case{"", ""}, Case{"NULL", ""}, Case{"365", "2006-10-31"}})
        EXPECT_EQ(purgeCutoff(QString::fromLatin1(c.days), today), QString::fromLatin1(c.expected)) << c.days;
}

using Purge = ServiceFixture;

TEST_F(Purge, DeletesTransactionsOnOrBeforeTheCutoffOnly)
{
    for (const char* day : {"2007-09-15", "2007-10-01", "2007-10-02", "2007-10-31"})
        exec(QStringLiteral("INSERT INTO GENERAL_LOG(USER_ID, SVR_ID, LOG_DATE, LOG_TIME) VALUES (1, 5, ?, '12:00:00')"),
             {QString::fromLatin1(day)});

    setSetting(7, QStringLiteral("0"));
    ASSERT_TRUE(service().PurgeTransaction(QDate(2007, 10, 31)));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM GENERAL_LOG")), QStringLiteral("4"));

    setSetting(7, QStringLiteral("30"));
    ASSERT_TRUE(service().PurgeTransaction(QDate(2007, 10, 31)));
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(LOG_DATE ORDER BY LOG_DATE) FROM GENERAL_LOG")),
              QStringLiteral("2007-10-02,2007-10-31"));
    EXPECT_TRUE(m_dialogs.failures().isEmpty());
}

// The purge walks the date index in short batches instead of scanning (and locking) the whole table.
TEST_F(Purge, DeletesInBatchesByTheDateIndex)
{
    for (int day = 1; day <= 7; ++day)
        exec(QStringLiteral("INSERT INTO GENERAL_LOG(USER_ID, SVR_ID, LOG_DATE, LOG_TIME) VALUES (1, 5, ?, '12:00:00')"),
             {QDate(2007, 9, day).toString(Qt::ISODate)});
    exec(QStringLiteral("INSERT INTO GENERAL_LOG(USER_ID, SVR_ID, LOG_DATE, LOG_TIME) VALUES (1, 5, '2007-10-30', '12:00:00')"));
    setSetting(7, QStringLiteral("30"));
    auto purged = purgeTransactions(*m_direct, QDate(2007, 10, 31), 3);
    ASSERT_TRUE(purged.ok()) << purged.error().message;
    EXPECT_EQ(*purged, 7);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM GENERAL_LOG")), QStringLiteral("1"));

    auto plan = m_direct->query({QStringLiteral("EXPLAIN ") + QString::fromLatin1(kPurgeBatch),
                                 {QStringLiteral("2007-10-01"), 3}});
    ASSERT_TRUE(plan.ok()) << plan.error().message;
    ASSERT_TRUE(plan->next());
    // The condition can use the day index, which leads with the date (a function of the column could not).
    EXPECT_TRUE(plan->value(QStringLiteral("possible_keys")).toString().contains(QStringLiteral("IX_GENERAL_LOG_DAY")))
        << plan->value(QStringLiteral("possible_keys")).toString().toStdString();
}

} // namespace
} // namespace tavo::test
