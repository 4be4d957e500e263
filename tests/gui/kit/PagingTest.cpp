// Paging in pages of 1000: the offsets read and the labels shown.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include "PageState.h"
#include "PagedGrid.h"
#include "RowTableModel.h"

namespace tavo::console {
namespace {

// Which PageState command a case issues after reaching its start page.
enum class Nav { First, Previous, Next, Last, GoTo };

// Each case gives a total, a start page, a command, and the page, offset and records label
// expected afterwards.
struct PageCase {
    const char* name;
    qint64 total;
    qint64 startPage; // reached with goTo before the command
    Nav command;
    // Read only by GoTo; the other commands ignore it.
    qint64 typed;
    qint64 page;
    // Expected request offset, always (page - 1) * 1000, e.g. page 3 gives 2000.
    qint64 offset;
    const char* records;
};

class Paging : public ::testing::TestWithParam<PageCase> {};

TEST_P(Paging, OffsetAndLabels)
{
    const PageCase& c = GetParam();
    PageState state;
    // The first page holds min(total, kPageSize) rows, e.g. 400 for 400 records and 1000 for 2500.
    state.searched(c.total, static_cast<int>(std::min<qint64>(c.total, PageState::kPageSize)));
    // The request returned by this goTo is discarded; only the page it reaches matters.
    state.goTo(c.startPage);
    PageRequest request;
    switch (c.command) {
    case Nav::First:
        request = state.first();
        break;
    case Nav::Previous:
        request = state.previous();
        break;
    case Nav::Next:
        request = state.next();
        break;
    case Nav::Last:
        request = state.last();
        break;
    case Nav::GoTo:
        request = state.goTo(c.typed);
        break;
    }
    // The limit is 1000 on every request, even on a last page with fewer rows left, e.g. offset
    // 2000 of 2500.
    EXPECT_EQ(request, (PageRequest{c.offset, 1000}));
    EXPECT_EQ(state.currentPage(), c.page);
    EXPECT_EQ(state.currentRecordsLabel(), QString::fromLatin1(c.records));
    // The page label is "current / count", so it must follow whatever page the command reached.
    EXPECT_EQ(state.pageLabel(), QString::number(c.page) + QStringLiteral(" / ") + QString::number(state.pageCount()));
}

// Page count rounds up: 2500 gives 3 pages but 2000 gives exactly 2; typed pages clamp, 9 to 3 and
// 0 to 1; the records label starts at 1 on the first page but at the offset itself later ("1000 -
// 2000"), and ends at min(offset + 1000, total).
INSTANTIATE_TEST_SUITE_P(
    Cases, Paging,
    ::testing::Values(PageCase{"LastOf2500", 2500, 1, Nav::Last, 0, 3, 2000, "2000 - 2500"},
                      PageCase{"TypedBeyondTheEnd", 2500, 1, Nav::GoTo, 9, 3, 2000, "2000 - 2500"},
                      PageCase{"TypedZero", 2500, 3, Nav::GoTo, 0, 1, 0, "1 - 1000"},
                      PageCase{"TypedMiddle", 2500, 1, Nav::GoTo, 2, 2, 1000, "1000 - 2000"},
                      PageCase{"NextToMiddle", 3500, 1, Nav::Next, 0, 2, 1000, "1000 - 2000"},
                      PageCase{"NextOntoLast", 2500, 2, Nav::Next, 0, 3, 2000, "2000 - 2500"},
                      PageCase{"PreviousToMiddle", 3500, 3, Nav::Previous, 0, 2, 1000, "1000 - 2000"},
                      PageCase{"PreviousOntoFirst", 2500, 2, Nav::Previous, 0, 1, 0, "1 - 1000"},
                      PageCase{"FirstOfFew", 400, 1, Nav::First, 0, 1, 0, "1 - 400"},
                      PageCase{"LastOfFew", 400, 1, Nav::Last, 0, 1, 0, "1 - 400"},
                      PageCase{"LastOfExactPages", 2000, 1, Nav::Last, 0, 2, 1000, "1000 - 2000"}),
    [](const ::testing::TestParamInfo<PageCase>& caseInfo) { return std::string(caseInfo.param.name); });

TEST(PagingSearch, EmptyAndFullResults)
{
    PageState state;
    // An empty search still counts one page, so the label is "1 / 1" with "0 - 0" records.
    state.searched(0, 0);
    EXPECT_EQ(state.pageLabel(), QStringLiteral("1 / 1"));
    EXPECT_EQ(state.currentRecordsLabel(), QStringLiteral("0 - 0"));
    EXPECT_EQ(state.totalLabel(), QStringLiteral("0"));
    EXPECT_EQ(state.currentTotalLabel(), QStringLiteral("0"));
    state.searched(2500, 1000);
    EXPECT_EQ(state.pageLabel(), QStringLiteral("1 / 3"));
    EXPECT_EQ(state.currentRecordsLabel(), QStringLiteral("1 - 1000"));
    EXPECT_EQ(state.listedOffset(), 0);
    EXPECT_EQ(state.listedCount(), 1000);
    // Elapsed milliseconds become two-digit seconds and three-digit milliseconds: 1234 gives
    // "01:234", 0 gives "00:000".
    EXPECT_EQ(PageState::elapsedLabel(1234), QStringLiteral("01:234"));
    EXPECT_EQ(PageState::elapsedLabel(0), QStringLiteral("00:000"));
}

TEST(PagingGrid, ButtonsAndPageBoxAskForPages)
{
    PagedGrid grid;
    RowTableModel model({QStringLiteral("User ID"), QStringLiteral("UserName")});
    grid.setModel(&model);
    grid.show();
    QSignalSpy requested(&grid, &PagedGrid::pageRequested);
    // The arguments are the total, the rows on the first page and the elapsed milliseconds, so 12
    // shows as "00:012".
    grid.searched(2500, 1000, 12);
    EXPECT_EQ(grid.pageLabel()->text(), QStringLiteral("1 / 3"));
    EXPECT_EQ(grid.timeLabel()->text(), QStringLiteral("00:012"));
    // The Last button emits pageRequested with offset 2000 and limit 1000 for 2500 records.
    grid.lastButton()->click();
    ASSERT_EQ(requested.size(), 1);
    EXPECT_EQ(requested.at(0).at(0).toLongLong(), 2000);
    EXPECT_EQ(requested.at(0).at(1).toInt(), 1000);
    // pageShown reports the rows that arrived and the page they belong to, e.g. 500 rows on page 3
    // label "2000 - 2500".
    grid.pageShown(500, 3);
    EXPECT_EQ(grid.currentRecordsLabel()->text(), QStringLiteral("2000 - 2500"));
    EXPECT_EQ(grid.currentTotalLabel()->text(), QStringLiteral("500"));
    EXPECT_EQ(grid.pageBox()->text(), QStringLiteral("3"));

    grid.pageBox()->clear();
    // The page box takes only digits, so "x2" leaves "2".
    QTest::keyClicks(grid.pageBox(), QStringLiteral("x2")); // letters are refused
    EXPECT_EQ(grid.pageBox()->text(), QStringLiteral("2"));
    // Return in the page box requests that page (offset 1000 for page 2) and updates the page
    // label at once.
    QTest::keyClick(grid.pageBox(), Qt::Key_Return);
    ASSERT_EQ(requested.size(), 2);
    EXPECT_EQ(requested.at(1).at(0).toLongLong(), 1000);
    EXPECT_EQ(grid.pageLabel()->text(), QStringLiteral("2 / 3"));
}

TEST(PagingGrid, HeaderClickSorts)
{
    PagedGrid grid;
    RowTableModel model({QStringLiteral("User ID"), QStringLiteral("UserName")});
    model.setRows({{QStringLiteral("00002"), QStringLiteral("BO")}, {QStringLiteral("00001"), QStringLiteral("AL")}});
    grid.setModel(&model);
    // Sorting goes through the view, so the check reads the order the view's model reports, not
    // the order of setRows.
    grid.view()->sortByColumn(1, Qt::AscendingOrder);
    EXPECT_EQ(grid.view()->model()->index(0, 1).data().toString(), QStringLiteral("AL"));
    grid.view()->sortByColumn(0, Qt::DescendingOrder);
    EXPECT_EQ(grid.view()->model()->index(0, 0).data().toString(), QStringLiteral("00002"));
}

} // namespace
} // namespace tavo::console
