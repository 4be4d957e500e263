/*
 * Integration tests for TransactionStore's paging, search, delete, hand edits and CSV export.
 * SetUp adds one zone, server, device and department, and two users: ann in department 1, and
 * o'hara with no department. Views come from TransactionView::ofDay for one date or from ofSearch
 * with TransactionCriteria. page reads rows from an offset in descending glogId and fills total
 * only when asked. pageIndex records the page starts once, so that pageAt can read any page
 * straight from its start.
 */
#include <QFile>
#include <QTemporaryDir>

#include "RecordsFixture.h"
#include "TransactionStore.h"

namespace tavo::test {
namespace {

using admin::TransactionCriteria;
using admin::TransactionStore;
using admin::TransactionView;

// All rows are dated relative to this fixed day, so counts do not depend on the day the tests run.
const QDate kDay(2026, 3, 14);

class TransactionRecordsTest : public RecordsFixture {
protected:
    void SetUp() override
    {
        RecordsFixture::SetUp();
        // When the base fixture found no database there is nowhere to add rows.
        if (!m_storage)
            return;
        addZone(1);
        addServer(1, 1);
        addDevice(1, QStringLiteral("127.0.0.2"), 1);
        addDepartment(1, 1);
        addUser(1, QStringLiteral("ann"), 1);
        addUser(2, QStringLiteral("o'hara"), 0, 1);
    }
};

TEST_F(TransactionRecordsTest, aDayOf2500GivesItsTotalAndPagesOf1000)
{
    if (!m_storage)
        return;
    // 2500 rows fall on kDay and 3 on the next day; only the first 2500 belong to the day view.
    addTransactions(1, kDay.toString(Qt::ISODate), 2500);
    addTransactions(1, kDay.addDays(1).toString(Qt::ISODate), 3);
    TransactionStore store(*m_storage);
    const auto view = TransactionView::ofDay(kDay);
    // true asks for the total; the default page size gives 1000 of the 2500 rows.
    auto first = store.page(view, 0, true);
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(first->total, 2500);
    EXPECT_EQ(first->rows.size(), 1000);
    // Rows come newest first, by descending glogId.
    EXPECT_GT(first->rows.first().glogId, first->rows.last().glogId);
    EXPECT_EQ(first->rows.first().zoneName, QStringLiteral("zone1"));

    // Offset 2000 of 2500 leaves 500 rows; without the count flag, total is -1.
    auto lastRows = store.page(view, 2000, false);
    ASSERT_TRUE(lastRows.ok());
    EXPECT_EQ(lastRows->rows.size(), 500);
    EXPECT_EQ(lastRows->total, -1);
}

TEST_F(TransactionRecordsTest, pagesReadByTheirStartsAreThePagesOfTheOffsetWalk)
{
    if (!m_storage)
        return;
    addTransactions(1, kDay.toString(Qt::ISODate), 1300);
    addTransactions(2, kDay.addDays(1).toString(Qt::ISODate), 900);
    addTransactions(1, kDay.addDays(1).toString(Qt::ISODate), 250);
    addTransactions(3, kDay.toString(Qt::ISODate), 40); // nobody: user 3 does not exist
    TransactionStore store(*m_storage);
    TransactionCriteria byName;
    byName.userName = QStringLiteral("o'hara");
    TransactionCriteria nobody;
    nobody.userId = QStringLiteral("00009");
    // Expected totals: the day has user 1's 1300 rows, while user 3's 40 are left out because no
    // user row joins them; every row gives 1300 + 900 + 250 = 2450; o'hara, user 2, has 900; user
    // 00009 has none.
    const struct {
        const char* what;
        TransactionView view;
        qint64 total;
    } views[] = {
        {"a day", TransactionView::ofDay(kDay), 1300},
        {"every row", TransactionView::ofSearch({}), 2450},
        {"by name", TransactionView::ofSearch(byName), 900},
        {"no row", TransactionView::ofSearch(nobody), 0},
    };
    for (const auto& v : views) {
        SCOPED_TRACE(v.what);
        // The index is built for pages of 500 rows.
        auto index = store.pageIndex(v.view, 500);
        ASSERT_TRUE(index.ok()) << index.error().message;
        EXPECT_EQ(index->total, v.total);
        // Page counts round up, so 2450 rows give (2450 + 499) / 500 = 5 pages and 0 rows give 0
        // pages.
        EXPECT_EQ(index->pages(), (v.total + 499) / 500);
        QList<qint64> walked, seeked;
        for (qint64 offset = 0; offset < v.total; offset += 500) {
            auto byOffset = store.page(v.view, offset, false, 500);
            // offset / 500 turns the offset into the page number that pageAt takes.
            auto byStart = store.pageAt(v.view, *index, offset / 500);
            ASSERT_TRUE(byOffset.ok() && byStart.ok());
            EXPECT_EQ(byStart->rows.size(), byOffset->rows.size()) << offset;
            for (const auto& e : byOffset->rows)
                walked << e.glogId;
            for (const auto& e : byStart->rows)
                seeked << e.glogId;
        }
        EXPECT_EQ(seeked, walked);
        // The page one past the last gives no rows.
        EXPECT_TRUE(store.pageAt(v.view, *index, index->pages())->rows.isEmpty());
    }

    // Rows that arrive after the search do not move its pages.
    const TransactionView day = TransactionView::ofDay(kDay);
    // The index keeps each page's start, so 30 rows added later to the same day do not shift where
    // page 1 begins.
    auto index = store.pageIndex(day, 500);
    const qint64 secondStart = store.pageAt(day, *index, 1)->rows.first().glogId;
    addTransactions(1, kDay.toString(Qt::ISODate), 30);
    EXPECT_EQ(store.pageAt(day, *index, 1)->rows.first().glogId, secondStart);
}

TEST_F(TransactionRecordsTest, aUserNameWithAnApostropheIsFound)
{
    if (!m_storage)
        return;
    addTransactions(1, kDay.toString(Qt::ISODate), 5);
    addTransactions(2, kDay.toString(Qt::ISODate), 3);
    TransactionStore store(*m_storage);
    TransactionCriteria criteria;
    criteria.userName = QStringLiteral("o'hara");
    // Searching by a name that contains an apostrophe finds only user 2's 3 rows.
    auto found = store.page(TransactionView::ofSearch(criteria), 0, true);
    ASSERT_TRUE(found.ok());
    EXPECT_EQ(found->total, 3);
    ASSERT_EQ(found->rows.size(), 3);
    EXPECT_EQ(found->rows.first().userId, QStringLiteral("00002"));
    // The user has no department: the row's zone is the user's own.
    EXPECT_EQ(found->rows.first().zoneName, QStringLiteral("zone1"));

    // The quotes are matched as part of the name, so nothing is found.
    criteria.userName = QStringLiteral("x' OR '1'='1");
    EXPECT_EQ(store.page(TransactionView::ofSearch(criteria), 0, true)->total, 0);
}

TEST_F(TransactionRecordsTest, searchConditionsNarrowTheList)
{
    if (!m_storage)
        return;
    addTransactions(1, kDay.toString(Qt::ISODate), 4);
    addTransactions(1, kDay.addDays(2).toString(Qt::ISODate), 2);
    // That makes 7 rows: 4 on kDay and 2 two days later for user 1, and 1 two days later for user
    // 2.
    addTransactions(2, kDay.addDays(2).toString(Qt::ISODate), 1, 9);
    TransactionStore store(*m_storage);
    auto total = [&](const TransactionCriteria& c) { return store.page(TransactionView::ofSearch(c), 0, true)->total; };
    EXPECT_EQ(total({}), 7);
    TransactionCriteria c;
    // Starting the day after kDay leaves the 3 rows from two days later; ending on that same day
    // then leaves none.
    c.from = kDay.addDays(1);
    EXPECT_EQ(total(c), 3);
    c.to = kDay.addDays(1);
    EXPECT_EQ(total(c), 0);
    c = {};
    // Department 1 holds only user 1, so all 6 of user 1's rows match.
    c.departmentId = QStringLiteral("1");
    EXPECT_EQ(total(c), 6);
    c = {};
    c.deviceText = QStringLiteral("1");
    // 6 of the 7 rows match device text 1.
    EXPECT_EQ(total(c), 6);
    c = {};
    c.zoneId = QStringLiteral("1");
    // All 7 rows match zone 1, since user 2's rows take the user's own zone.
    EXPECT_EQ(total(c), 7);
    c = {};
    c.userId = QStringLiteral("00002");
    EXPECT_EQ(total(c), 1);
}

TEST_F(TransactionRecordsTest, theThreeDeletes)
{
    if (!m_storage)
        return;
    addTransactions(1, kDay.toString(Qt::ISODate), 4);
    addTransactions(2, kDay.toString(Qt::ISODate), 3);
    TransactionStore store(*m_storage);
    TransactionCriteria c;
    c.userId = QStringLiteral("00002");
    const auto listed = TransactionView::ofSearch(c);
    // countListed counts the same rows that deleteListed then removes, so user 1's 4 rows remain.
    EXPECT_EQ(*store.countListed(listed), 3);
    ASSERT_TRUE(store.deleteListed(listed));
    EXPECT_EQ(*store.countAll(), 4);

    auto rows = store.page(TransactionView::ofDay(kDay), 0, true);
    // deleteCurrent removes one row, chosen by glogId.
    ASSERT_TRUE(store.deleteCurrent(rows->rows.first().glogId));
    EXPECT_EQ(*store.countAll(), 3);

    // "Listed" with no box filled is every transaction.
    EXPECT_EQ(*store.countListed(TransactionView::ofSearch({})), 3);
    ASSERT_TRUE(store.deleteListed(TransactionView::ofSearch({})));
    EXPECT_EQ(*store.countAll(), 0);
}

TEST_F(TransactionRecordsTest, rowsAddedAndCorrectedByHand)
{
    if (!m_storage)
        return;
    TransactionStore store(*m_storage);
    // The bare number "2" finds o'hara; her zone id then selects the one device and the one
    // server.
    auto user = store.userInfo(QStringLiteral("2"));
    ASSERT_TRUE(user.ok());
    EXPECT_EQ(user->zoneId, QStringLiteral("1"));
    EXPECT_EQ(store.devicesOfZone(user->zoneId)->size(), 1);
    EXPECT_EQ(store.serversOfZone(user->zoneId)->size(), 1);
    ASSERT_TRUE(store.insert({QStringLiteral("00002"), QStringLiteral("1"), QStringLiteral("1"), kDay, QTime(8, 30)}));
    auto rows = store.page(TransactionView::ofDay(kDay), 0, true);
    ASSERT_EQ(rows->rows.size(), 1);
    // Times are shown on a 12-hour clock with AM or PM.
    EXPECT_EQ(rows->rows.first().time, QStringLiteral("08:30:00 AM"));
    // update rewrites the row chosen by glogId, so 17:05 now shows as 05:05:00 PM.
    ASSERT_TRUE(store.update(rows->rows.first().glogId,
                             {QStringLiteral("00001"), QStringLiteral("0"), QStringLiteral("1"), kDay, QTime(17, 5)}));
    rows = store.page(TransactionView::ofDay(kDay), 0, true);
    EXPECT_EQ(rows->rows.first().userId, QStringLiteral("00001"));
    EXPECT_EQ(rows->rows.first().time, QStringLiteral("05:05:00 PM"));
}

TEST_F(TransactionRecordsTest, theCsvOfASearchHoldsEveryPage)
{
    if (!m_storage)
        return;
    // 1200 rows match the search, more than one 1000-row page, and the export must hold all of
    // them.
    addTransactions(2, kDay.toString(Qt::ISODate), 1200);
    addTransactions(1, kDay.toString(Qt::ISODate), 10);
    TransactionStore store(*m_storage);
    TransactionCriteria c;
    c.userName = QStringLiteral("o'hara");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.csv"));
    auto written = store.exportCsv(TransactionView::ofSearch(c), path);
    ASSERT_TRUE(written.ok());
    // exportCsv returns the number of rows it wrote.
    EXPECT_EQ(*written, 1200);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // Three bytes come before the header's column names.
    EXPECT_TRUE(lines.first().startsWith("\xEF\xBB\xBFLog ID,Date,Time,User ID,User Name,Department,Section,Device IP"));
    EXPECT_EQ(lines.size(), 1200 + 2); // header, rows, and the empty text after the last line end
    // A data row carries the padded user id followed by the user name.
    EXPECT_TRUE(lines[1].contains(",00002,o'hara,"));
}

} // namespace
} // namespace tavo::test
