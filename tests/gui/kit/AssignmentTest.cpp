// The two-list assignment: moves one row or all, by button or double-click; enablement by row counts.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <map>

#include "AssignmentLists.h"
#include "AssignmentWidget.h"

namespace tavo::console {
namespace {

// Members 1..3; assigned ones belong to the owner.
struct Members {
    // std::map keeps keys in order, so rows come out sorted by key: the available list starts as
    // [1, 2] and the selected list as [3].
    std::map<int, bool> assigned{{1, false}, {2, false}, {3, true}};
    // Counts every set and setAll call, so a test can prove that a command wrote nothing.
    int writes = 0;

    // One row per member whose flag equals wanted, as {key, "Member n"}.
    QList<QVariantList> read(bool wanted) const
    {
        QList<QVariantList> rows;
        for (const auto& [key, isAssigned] : assigned)
            if (isAssigned == wanted)
                rows.append({key, QStringLiteral("Member %1").arg(key)});
        return rows;
    }
    bool set(const QVariant& key, bool value)
    {
        ++writes;
        assigned[key.toInt()] = value;
        return true;
    }
    bool setAll(bool value)
    {
        ++writes;
        for (auto& entry : assigned)
            entry.second = value;
        return true;
    }

    // The lambdas must be in this order: read available, read selected, assign one, remove one,
    // assign all, remove all. They capture this, so the Members must outlive the lists.
    AssignmentLists::Operations operations()
    {
        return {[this] { return read(false); },
                [this] { return read(true); },
                [this](const QVariant& key) { return set(key, true); },
                [this](const QVariant& key) { return set(key, false); },
                [this] { return setAll(true); },
                [this] { return setAll(false); }};
    }
};

struct Fixture {
    Members members;
    // Members are declared in this order, so members is built before lists uses its operations,
    // and lists is built before the widget shows it.
    AssignmentLists lists{{QStringLiteral("ID"), QStringLiteral("Name")},
                          {QStringLiteral("ID"), QStringLiteral("Name")},
                          members.operations()};
    AssignmentWidget widget{lists, QStringLiteral("Available"), QStringLiteral("Selected")};

    // Loads both lists before any test looks at rows or buttons.
    Fixture() { lists.refresh(); }

    QList<bool> enabled() const
    {
        return {widget.assignButton()->isEnabled(), widget.assignAllButton()->isEnabled(),
                widget.removeButton()->isEnabled(), widget.removeAllButton()->isEnabled()};
    }
    void doubleClick(QTableView* view, int row)
    {
        // The cell in column 1 (Name) of the row, clicked at its center.
        const QRect cell = view->visualRect(view->model()->index(row, 1));
        // A double-click is a press and release followed by the double-click event, as the platform sends it.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    }
};

TEST(Assignment, ButtonsMoveRowsAndFollowTheCounts)
{
    Fixture f;
    f.widget.show();
    // Two available and one selected means every button has a row to act on.
    EXPECT_EQ(f.enabled(), (QList<bool>{true, true, true, true}));

    // Row 1 of the available list is Member 2, because rows are in key order.
    f.widget.availableView()->setCurrentIndex(f.lists.available().index(1, 0));
    f.widget.assignButton()->click();
    EXPECT_TRUE(f.members.assigned[2]);
    EXPECT_EQ(f.lists.available().rowCount(), 1);
    EXPECT_EQ(f.lists.selected().rowCount(), 2);

    f.widget.assignAllButton()->click();
    EXPECT_EQ(f.lists.available().rowCount(), 0);
    // An empty available list turns off both assign buttons.
    EXPECT_EQ(f.enabled(), (QList<bool>{false, false, true, true}));

    f.widget.removeAllButton()->click();
    EXPECT_EQ(f.lists.selected().rowCount(), 0);
    EXPECT_EQ(f.enabled(), (QList<bool>{true, true, false, false}));
    const int writes = f.members.writes;
    // The clicked button is disabled, and removeEvery finds an empty list, so neither may reach
    // the members.
    f.widget.removeButton()->click(); // disabled: no write
    f.lists.removeEvery();            // nothing to remove: no write
    EXPECT_EQ(f.members.writes, writes);
}

TEST(Assignment, DoubleClickMovesTheClickedRow)
{
    Fixture f;
    f.widget.resize(600, 300);
    f.widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.widget));
    f.doubleClick(f.widget.availableView(), 1); // Member 2
    EXPECT_TRUE(f.members.assigned[2]);
    // After the first move the selected rows are [2, 3], so row 0 is Member 2.
    f.doubleClick(f.widget.selectedView(), 0); // Member 2 again (rows by key)
    EXPECT_FALSE(f.members.assigned[2]);
    EXPECT_TRUE(f.members.assigned[3]);
}

TEST(Assignment, CommandsWaitForALoadedListAndShowWhatItBrings)
{
    Fixture f;
    int loads = 0;
    // With a loader set, refresh calls it once and leaves the lists loading until loaded() is
    // called.
    f.lists.setLoader([&loads] { ++loads; });
    f.lists.refresh();
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(f.lists.loading());
    // While loading, all four buttons are off, and the row commands below are ignored.
    EXPECT_EQ(f.enabled(), (QList<bool>{false, false, false, false}));
    f.lists.assignRow(0);
    f.lists.removeRow(0);
    EXPECT_EQ(f.members.writes, 0) << "no command while the lists are on their way";

    // loaded() takes the available rows, then the selected rows; both replace what the lists held
    // before.
    f.lists.loaded({{7, QStringLiteral("Member 7")}}, {});
    EXPECT_FALSE(f.lists.loading());
    EXPECT_EQ(f.lists.available().row(0).value(0).toInt(), 7);
    EXPECT_EQ(f.enabled(), (QList<bool>{true, true, false, false}));
}

} // namespace
} // namespace tavo::console
