// The department window and its member window over the real database: counts, the record's save and
// delete with their messages, and the member assignments as the operator uses them.
#include "WindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include <memory>

#include "AssignmentLists.h"
#include "AssignmentWidget.h"
#include "DepartmentMembersWindow.h"
#include "DepartmentWindow.h"
#include "LookupBox.h"
#include "MasterDataToolBar.h"
#include "ZoneLookupBox.h"

namespace tavo::console::test {
namespace {

using DepartmentWindows = WindowFixture;
using Answer = MessageBox::Answer;

// The member window reads its two lists in the background.
bool waitForLists(DepartmentMembersWindow& members)
{
    // Polls for up to 10 s until the model's lists stop loading; it returns false on a timeout, so
    // callers assert on it.
    return QTest::qWaitFor([&members] { return !members.model().lists().loading(); }, 10000);
}

TEST_F(DepartmentWindows, ListsCountsAndFollowsTheList)
{
    const int north = addZone(QStringLiteral("North"));
    const int sales = addDepartment(QStringLiteral("Sales"), north);
    // Zone 0 stands for a department without a zone.
    addDepartment(QStringLiteral("Audit"), 0);
    addUser(1, QStringLiteral("ann"), sales);
    addUser(2, QStringLiteral("bob"), sales);

    DepartmentWindow window(context());
    ASSERT_EQ(window.grid()->model()->rowCount(), 2);
    EXPECT_EQ(window.totalDepartmentsLabel()->text(), QStringLiteral("2"));
    // Audit comes first although it was inserted after Sales, so the list is ordered by name.
    EXPECT_EQ(window.grid()->model()->index(0, 0).data().toString(), QStringLiteral("Audit"));
    // Column 3 holds the department's user count, 0 when no user belongs to it.
    EXPECT_EQ(window.grid()->model()->index(0, 3).data().toInt(), 0) << "a department without users counts 0";
    // The total label follows the current department, Audit at first, hence 0.
    EXPECT_EQ(window.totalLabel()->text(), QStringLiteral("0"));

    // Selecting Sales refreshes the zone label, the user total and the member grid together.
    window.grid()->setCurrentIndex(window.grid()->model()->index(1, 0));
    EXPECT_EQ(window.zoneLabel()->text(), QStringLiteral("North"));
    EXPECT_EQ(window.totalLabel()->text(), QStringLiteral("2"));
    // User numbers are shown padded to five digits.
    EXPECT_EQ(window.memberGrid()->model()->index(0, 0).data().toString(), QStringLiteral("00001"));
    EXPECT_TRUE(window.userAction()->isEnabled());
    EXPECT_TRUE(shownTexts().isEmpty());
}

TEST_F(DepartmentWindows, SaveWithoutZoneStoresZeroAndTellsTheOtherWindows)
{
    addZone(QStringLiteral("North"));
    DepartmentWindow window(context());
    // The user command needs a current department, so it is disabled on an empty list.
    EXPECT_FALSE(window.userAction()->isEnabled()) << "no department yet";

    window.toolBar().addAction()->trigger();
    EXPECT_TRUE(window.nameEdit()->isVisible() || window.nameEdit()->isEnabled());
    window.toolBar().saveAction()->trigger();
    // An empty name stops the save with a message and the pattern keeps editing.
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Please fill in Department!")});
    EXPECT_TRUE(window.pattern().editing());
    MessageBox::takeShown();

    // Quotes in the name check that it is stored exactly as typed.
    QTest::keyClicks(window.nameEdit(), QStringLiteral("Plant's \"B\""));
    MessageBox::setNextAnswer(Answer::Yes);
    window.toolBar().saveAction()->trigger();
    EXPECT_FALSE(window.pattern().editing());
    // The row reads name/zone/date-set, so "/0/1" means zone 0 was stored and DATE was filled.
    EXPECT_EQ(scalar(QStringLiteral("SELECT CONCAT(DEP_NAME, '/', ZN_ID, '/', DATE IS NOT NULL) FROM DEPARTMENT")),
              QStringLiteral("Plant's \"B\"/0/1"));
    // Other windows are told to read qryDepartment again.
    EXPECT_EQ(changedLists(), QStringList{QStringLiteral("qryDepartment")});
    EXPECT_EQ(window.grid()->currentIndex().row(), 0);
    EXPECT_EQ(window.zoneLabel()->text(), QString());
}

TEST_F(DepartmentWindows, AFailedSaveIsLoggedAndShownAndDeleteLeavesTheUsersKeys)
{
    const int sales = addDepartment(QStringLiteral("Sales"), 0);
    addUser(1, QStringLiteral("ann"), sales);
    DepartmentWindow window(context());

    window.toolBar().editAction()->trigger();
    window.nameEdit()->clear();
    // A 101-character name makes the database write fail.
    QTest::keyClicks(window.nameEdit(), QString(101, QLatin1Char('x')));
    MessageBox::setNextAnswer(Answer::Yes);
    window.toolBar().saveAction()->trigger();
    const QStringList shown = shownTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Save Data Failed\n\rError : "))) << shown[0].toStdString();
    EXPECT_TRUE(scalar(QStringLiteral("SELECT SL_MSG FROM SYSLOG"))
                    .startsWith(QStringLiteral("Department Save Failed. ID:%1Error:StatementError-").arg(sales)));
    // A failed write still ends editing.
    EXPECT_FALSE(window.pattern().editing());

    MessageBox::setNextAnswer(Answer::Yes);
    window.toolBar().deleteAction()->trigger();
    EXPECT_EQ(window.grid()->model()->rowCount(), 0);
    EXPECT_EQ(window.totalDepartmentsLabel()->text(), QStringLiteral("0"));
    EXPECT_FALSE(window.userAction()->isEnabled());
    // Deleting a department leaves its users' DEP_ID pointing at the removed id.
    EXPECT_EQ(scalar(QStringLiteral("SELECT DEP_ID FROM USER")), QString::number(sales));
}

TEST_F(DepartmentWindows, AssignAllTakesOtherDepartmentsMembersAndRemoveOneStoresZero)
{
    const int north = addZone(QStringLiteral("North"));
    const int a = addDepartment(QStringLiteral("A"), north);
    const int b = addDepartment(QStringLiteral("B"), 0);
    addUser(1, QStringLiteral("ann"), a);
    addUser(2, QStringLiteral("bob"), b);
    addUser(3, QStringLiteral("cy"), 0);

    DepartmentMembersWindow members(context(), a, QStringLiteral("North"));
    EXPECT_EQ(members.zoneLabel()->text(), QStringLiteral("North"));
    ASSERT_TRUE(waitForLists(members));
    // Available counts every user not in A (bob in B and cy without department); selected counts
    // ann.
    EXPECT_EQ(members.availableCount()->text(), QStringLiteral("2"));
    EXPECT_EQ(members.selectedCount()->text(), QStringLiteral("1"));

    // Assign All also takes bob away from B, so B is left with no users.
    members.assignment()->assignAllButton()->click();
    ASSERT_TRUE(waitForLists(members));
    EXPECT_EQ(members.selectedCount()->text(), QStringLiteral("3"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM USER WHERE DEP_ID=?"), {b}), QStringLiteral("0"));
    // With nothing left available, Assign is disabled.
    EXPECT_FALSE(members.assignment()->assignButton()->isEnabled());

    members.assignment()->selectedView()->setCurrentIndex(members.assignment()->selectedView()->model()->index(1, 0));
    members.assignment()->removeButton()->click();
    // Checked before waiting, so the removal's write happens at the click and only the lists are
    // read again in the background.
    EXPECT_EQ(scalar(QStringLiteral("SELECT DEP_ID FROM USER WHERE USER_ID=2")), QStringLiteral("0"));
    ASSERT_TRUE(waitForLists(members));

    members.departmentBox()->setCurrentIndex(members.departmentBox()->findText(QStringLiteral("B")));
    // setCurrentIndex does not emit activated, so the test emits it to make the window switch
    // department.
    emit members.departmentBox()->activated(members.departmentBox()->currentIndex());
    EXPECT_EQ(members.zoneLabel()->text(), QString());
    ASSERT_TRUE(waitForLists(members));
    // After the removal bob has department 0 and ann and cy are in A, so all three are available
    // for B.
    EXPECT_EQ(members.availableCount()->text(), QStringLiteral("3")) << "a user without department is available everywhere";
    EXPECT_EQ(members.selectedCount()->text(), QStringLiteral("0"));
}

TEST_F(DepartmentWindows, MemberListsArriveAfterTheWindowAndOnlyForTheLastDepartmentChosen)
{
    const int a = addDepartment(QStringLiteral("A"), 0);
    const int b = addDepartment(QStringLiteral("B"), 0);
    addUser(1, QStringLiteral("ann"), a);
    addUser(2, QStringLiteral("bob"), b);
    addUser(3, QStringLiteral("cy"), b);

    DepartmentMembersWindow members(context(), a, QString());
    int shown = 0;
    QObject::connect(&members.model().lists(), &AssignmentLists::refreshed, [&shown] { ++shown; });
    // Both bulk buttons stay disabled until the first lists arrive.
    EXPECT_FALSE(members.assignment()->assignAllButton()->isEnabled()) << "the lists are still on their way";
    EXPECT_FALSE(members.assignment()->removeAllButton()->isEnabled());

    // Choosing B while A's read is still running must make A's result stale.
    members.model().chooseDepartment(b); // while A's lists are read
    ASSERT_TRUE(waitForLists(members));
    // refreshed fires once, for B only.
    EXPECT_EQ(shown, 1) << "A's lists, out of date on arrival, are never shown";
    EXPECT_EQ(members.selectedCount()->text(), QStringLiteral("2"));
    EXPECT_EQ(members.assignment()->selectedView()->model()->index(0, 0).data().toString(), QStringLiteral("00002"));
    EXPECT_TRUE(members.assignment()->assignAllButton()->isEnabled());
    EXPECT_TRUE(shownTexts().isEmpty());
}

TEST_F(DepartmentWindows, MemberWindowClosedWhileItsListsAreReadDropsThem)
{
    const int a = addDepartment(QStringLiteral("A"), 0);
    addUser(1, QStringLiteral("ann"), 0);
    auto members = std::make_unique<DepartmentMembersWindow>(context(), a, QString());
    members->show();
    members->close();
    members.reset();
    // Waiting for the pool and then processing events delivers any result still queued after the
    // window is gone; no box may appear.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_TRUE(shownTexts().isEmpty());
}

TEST_F(DepartmentWindows, SearchBoxJumpsToTheFirstNameBeginningWithTheTypedLettersInAnyCase)
{
    const int a = addDepartment(QStringLiteral("A"), 0);
    addUser(1, QStringLiteral("zed"), 0);
    addUser(2, QStringLiteral("Abel"), 0);
    addUser(3, QStringLiteral("ABBA"), 0);
    DepartmentMembersWindow members(context(), a, QString());
    ASSERT_TRUE(waitForLists(members));

    // Searching by name rather than by number.
    members.availableByName()->setChecked(true);
    // "ab" matches Abel and ABBA regardless of case; the first match in the list is row 1, and the
    // box completes the name keeping the typed letters with the rest selected.
    QTest::keyClicks(members.availableSearch(), QStringLiteral("ab"));
    EXPECT_EQ(members.assignment()->availableView()->currentIndex().row(), 1);
    EXPECT_EQ(members.availableSearch()->text(), QStringLiteral("Abel"));
    EXPECT_EQ(members.availableSearch()->selectedText(), QStringLiteral("el"));

    QTest::keyClick(members.availableSearch(), Qt::Key_Backspace);
    // Backspace removes the completed part without moving to another row.
    EXPECT_EQ(members.assignment()->availableView()->currentIndex().row(), 1) << "nothing happens after Backspace";
}

TEST_F(DepartmentWindows, UserCommandOpensTheMemberWindowAndCountsFollowIt)
{
    const int a = addDepartment(QStringLiteral("A"), 0);
    addUser(1, QStringLiteral("ann"), 0);
    DepartmentWindow window(context());
    // Triggering the user command runs a modal window and blocks, so this zero-delay timer does
    // the work inside that window's event loop; ASSERT_NE only leaves the lambda.
    QTimer::singleShot(0, [] {
        auto* members = qobject_cast<DepartmentMembersWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(members, nullptr);
        EXPECT_EQ(members->windowTitle(), QStringLiteral("Department - User Management"));
        EXPECT_TRUE(waitForLists(*members));
        members->assignment()->assignAllButton()->click();
        EXPECT_TRUE(waitForLists(*members));
        // Closing ends the modal loop, letting trigger return to the checks below.
        members->close();
    });
    window.userAction()->trigger();
    // The department's count and total are read again once the member window closes.
    EXPECT_EQ(window.grid()->model()->index(0, 3).data().toInt(), 1);
    EXPECT_EQ(window.totalLabel()->text(), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT DEP_ID FROM USER")), QString::number(a));
}

} // namespace
} // namespace tavo::console::test
