// The zone window and its two assignment windows over the real database: totals, the lists of the
// zone chosen by its key, the assignments, and the zone's save and delete.
#include "WindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "AssignmentWidget.h"
#include "ConsoleHost.h"
#include "LookupBox.h"
#include "ManagementWindows.h"
#include "MasterDataToolBar.h"
#include "ZoneAssignmentWindow.h"
#include "ZoneWindow.h"

namespace tavo::console::test {
namespace {

using ZoneWindows = WindowFixture;
using Answer = MessageBox::Answer;

// Exercises the zone window and the zone assignment windows against the fixture's database,
// reading grid cells through the cell helper below. Each test seeds zones, departments, users and
// servers, opens a window over the fixture's context, and checks both the grids and the stored
// rows. Modal windows are driven from zero-delay timers that run inside their own event loop.
// Message box answers are set beforehand with MessageBox::setNextAnswer, and the fixture's
// recorders hold the texts shown and the lists changed.
QString cell(QTableView* view, int row, int column)
{
    return view->model()->index(row, column).data().toString();
}

TEST_F(ZoneWindows, TotalsAndTheListsOfTheChosenZone)
{
    // Two zones share the name "Twin", so the lists must follow the zone's key rather than its
    // name.
    const int east = addZone(QStringLiteral("East"));
    const int twin = addZone(QStringLiteral("Twin"));
    const int twin2 = addZone(QStringLiteral("Twin"));
    const int a = addDepartment(QStringLiteral("A"), east);
    const int b = addDepartment(QStringLiteral("B"), east);
    addDepartment(QStringLiteral("Idle"), east);
    for (int user = 1; user <= 3; ++user)
        addUser(user, QStringLiteral("a%1").arg(user), a);
    for (int user = 4; user <= 7; ++user)
        addUser(user, QStringLiteral("b%1").arg(user), b);
    // User 8 has no department but belongs to East directly, so East's total is 3 + 4 + 1 = 8.
    addUser(8, QStringLiteral("own"), 0, east);
    addServer(QStringLiteral("first twin"), QStringLiteral("10.0.0.1"), twin);
    addServer(QStringLiteral("second twin"), QStringLiteral("10.0.0.2"), twin2);

    ZoneWindow window(context());
    ASSERT_EQ(window.zoneList()->model()->rowCount(), 3);
    EXPECT_EQ(cell(window.zoneList(), 0, 0), QStringLiteral("East"));
    EXPECT_EQ(cell(window.zoneList(), 0, 1), QStringLiteral("8"));
    EXPECT_EQ(window.zoneList()->currentIndex().row(), 0);
    // Row 0 is department A with its 3 users; Idle has none and is left out.
    ASSERT_EQ(window.departmentList()->model()->rowCount(), 2) << "a department without users is not listed";
    EXPECT_EQ(cell(window.departmentList(), 0, 1), QStringLiteral("3"));

    // Two zones of one name: each entry shows its own server.
    for (int row : {1, 2}) {
        window.zoneList()->setCurrentIndex(window.zoneList()->model()->index(row, 0));
        ASSERT_EQ(window.serverList()->model()->rowCount(), 1);
        // The expected address depends on which of the two Twin keys the row selected, not on the
        // row number, so the check holds whichever order the two rows come in.
        EXPECT_EQ(cell(window.serverList(), 0, 1),
                  window.model().currentZone() == twin ? QStringLiteral("10.0.0.1") : QStringLiteral("10.0.0.2"));
    }
    // None of the selections popped up a message.
    EXPECT_TRUE(shownTexts().isEmpty());
}

TEST_F(ZoneWindows, AssignAllServersAndRemoveOneStoresMinusOne)
{
    const int a = addZone(QStringLiteral("A"));
    const int b = addZone(QStringLiteral("B"));
    addServer(QStringLiteral("s1"), QStringLiteral("10.0.0.1"), b);
    // s2 starts with zone 0 and s1 with zone B, and both count as available for zone A.
    addServer(QStringLiteral("s2"), QStringLiteral("10.0.0.2"), 0);

    ZoneAssignmentWindow servers(context(), ZoneAssignmentModel::Kind::Servers, a);
    EXPECT_EQ(servers.windowTitle(), QStringLiteral("Zone - Server Management"));
    EXPECT_EQ(servers.zoneBox()->currentText(), QStringLiteral("A"));
    EXPECT_EQ(servers.assignment()->availableView()->model()->rowCount(), 2);
    servers.assignment()->assignAllButton()->click();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM SERVER WHERE ZN_ID=?"), {a}), QStringLiteral("2"));

    // Row 0 of the selected list is expected to be s1 at 10.0.0.1.
    servers.assignment()->selectedView()->setCurrentIndex(servers.assignment()->selectedView()->model()->index(0, 1));
    servers.assignment()->removeButton()->click();
    // Removing a single server stores -1 as its zone, while removing all of them stores 0, as the
    // next check shows.
    EXPECT_EQ(scalar(QStringLiteral("SELECT ZN_ID FROM SERVER WHERE SVR_IP='10.0.0.1'")), QStringLiteral("-1"));
    servers.assignment()->removeAllButton()->click();
    EXPECT_EQ(scalar(QStringLiteral("SELECT ZN_ID FROM SERVER WHERE SVR_IP='10.0.0.2'")), QStringLiteral("0"));

    servers.zoneBox()->setCurrentIndex(servers.zoneBox()->findText(QStringLiteral("B")));
    // setCurrentIndex alone does not emit activated, so the signal is emitted by hand to make the
    // window load zone B's lists.
    emit servers.zoneBox()->activated(servers.zoneBox()->currentIndex());
    EXPECT_EQ(servers.assignment()->availableView()->model()->rowCount(), 2) << "both have no zone now";
}

TEST_F(ZoneWindows, TheDepartmentWindowShowsEmptyDepartmentsAndTheTotalsFollowItsChanges)
{
    const int a = addZone(QStringLiteral("A"));
    addZone(QStringLiteral("B"));
    // Staffed starts outside every zone and holds the only user; Idle is in zone A with no users.
    const int staffed = addDepartment(QStringLiteral("Staffed"), 0);
    addDepartment(QStringLiteral("Idle"), a);
    addUser(1, QStringLiteral("ann"), staffed);

    ZoneWindow window(context());
    // The department button opens a modal window and blocks until it closes. This zero-delay timer
    // therefore runs inside that window's event loop, checks it, assigns and closes it. A failing
    // ASSERT here returns only from the lambda.
    QTimer::singleShot(0, [] {
        auto* departments = qobject_cast<ZoneAssignmentWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(departments, nullptr);
        EXPECT_EQ(departments->windowTitle(), QStringLiteral("Zone - Department Management"));
        QAbstractItemModel* selected = departments->assignment()->selectedView()->model();
        ASSERT_EQ(selected->rowCount(), 1);
        // The department window, unlike the zone window, lists Idle even though its user count in
        // column 2 is 0.
        EXPECT_EQ(selected->index(0, 2).data().toString(), QStringLiteral("0")) << "Idle, without users";
        departments->assignment()->assignAllButton()->click();
        departments->close();
    });
    window.departmentButton()->click();
    // After Staffed moves into A, A's total becomes 1 and its department list shows only Staffed,
    // because Idle still has no users.
    EXPECT_EQ(cell(window.zoneList(), 0, 1), QStringLiteral("1"));
    EXPECT_EQ(window.departmentList()->model()->rowCount(), 1);
    EXPECT_EQ(cell(window.informationGrid(), 0, 3), QStringLiteral("1"));
}

TEST_F(ZoneWindows, SaveNeedsANameAndDeleteLeavesTheKeysBehind)
{
    ZoneWindow window(context());
    // With an empty zone table nothing is current, so the server button starts disabled.
    EXPECT_FALSE(window.serverButton()->isEnabled()) << "no zone yet";
    window.toolBar().deleteAction()->trigger();
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("No Record Found! ")});

    window.toolBar().addAction()->trigger();
    // Saving right after add with an empty name is refused with a message, and nothing is written.
    window.toolBar().saveAction()->trigger();
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Please fill in Zone Name!")});
    QTest::keyClicks(window.nameEdit(), QStringLiteral("North"));
    MessageBox::setNextAnswer(Answer::Yes);
    window.toolBar().saveAction()->trigger();
    ASSERT_EQ(window.zoneList()->model()->rowCount(), 1);
    EXPECT_TRUE(window.serverButton()->isEnabled());
    // A successful save reports the zone list as changed.
    EXPECT_EQ(changedLists(), QStringList{QStringLiteral("qryZone")});
    const int north = scalar(QStringLiteral("SELECT ZN_ID FROM ZONE")).toInt();

    addServer(QStringLiteral("s"), QStringLiteral("10.0.0.1"), north);
    // Without a preset answer the question comes back No, so the zone row stays.
    window.toolBar().deleteAction()->trigger(); // unanswered: No
    EXPECT_EQ(MessageBox::lastText(), QStringLiteral("\r\nDo you want to delete ?"));
    EXPECT_EQ(window.zoneList()->model()->rowCount(), 1);
    MessageBox::setNextAnswer(Answer::Yes);
    window.toolBar().deleteAction()->trigger();
    EXPECT_EQ(window.zoneList()->model()->rowCount(), 0);
    // Deleting the zone leaves the server's ZN_ID pointing at the deleted zone's key.
    EXPECT_EQ(scalar(QStringLiteral("SELECT ZN_ID FROM SERVER")), QString::number(north));
}

// Counts the refresh requests that closing the management windows sends to the host.
class CountingHost final : public ConsoleHost {
public:
    void displayServerInformation() override { ++refreshes; }
    int refreshes = 0;
};

TEST_F(ZoneWindows, ClosingTheZoneAndServerWindowsRefreshesTheServerInformation)
{
    CountingHost host;
    context().setHost(&host);
    // Section is included as the window whose closing must not refresh, so 3 windows give 2
    // refreshes.
    for (ManagementWindow id : {ManagementWindow::Zone, ManagementWindow::Server, ManagementWindow::Section}) {
        // Each window opens modally, so this timer runs inside its loop. It answers Yes to any
        // question asked on close and then closes the window.
        QTimer::singleShot(0, [] {
            MessageBox::setNextAnswer(Answer::Yes);
            QApplication::activeModalWidget()->close();
        });
        ASSERT_TRUE(openManagementWindow(id, nullptr, context()));
    }
    EXPECT_EQ(host.refreshes, 2);
    // The host lives on this test's stack, so the context must not keep pointing at it.
    context().setHost(nullptr);
}

} // namespace
} // namespace tavo::console::test
