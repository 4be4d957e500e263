/*
 * Tests the time zone window's three pages: time zone groups, time zones, and the assignment of
 * users to a group. Each page has its own toolbar and editing pattern. The tests cover the refusal
 * to delete defaults, the values stored for a group with one slot and for a new zone with only a
 * name, and moving users with and without a department filter.
 */
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "AssignmentWidget.h"
#include "LookupBox.h"
#include "MasterDataToolBar.h"
#include "MessageBox.h"
#include "TimeZoneWindow.h"
#include "WindowFixture.h"

namespace tavo::test {
namespace {

using console::MessageBox;

class TimeZoneWindowTest : public WindowFixture {
protected:
    std::function<void(const QString&)> sysLog()
    {
        return [this](const QString& line) { m_sysLog << line; };
    }
    QStringList m_sysLog;
};

TEST_F(TimeZoneWindowTest, defaultsRefuseDeletionWithoutAQuestion)
{
    if (!m_storage)
        return;
    console::TimeZoneWindow window(*m_storage, sysLog());
    MessageBox::takeShown();
    // Both defaults are refused with a message alone: no question is asked, which is why exactly
    // two texts are shown.
    window.groupBar()->deleteAction()->trigger();
    window.pages()->setCurrentIndex(1);
    // Row 2 of the zone list is expected to be the default time zone.
    window.zoneList()->selectRow(2);
    window.zoneBar()->deleteAction()->trigger();
    const auto shown = MessageBox::takeShown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].text, QStringLiteral("Cannot delete Default Time Zone Group !"));
    EXPECT_EQ(shown[1].text, QStringLiteral("Cannot delete Default Time Zone!"));
    // The table still holds the 5 time zones it started with.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TZ")), QStringLiteral("5"));
}

TEST_F(TimeZoneWindowTest, aGroupWithOnlyItsFirstSlotAndANewWholeDayZone)
{
    if (!m_storage)
        return;
    console::TimeZoneWindow window(*m_storage, sysLog());
    window.groupBar()->addAction()->trigger();
    QTest::keyClicks(window.groupName(), QStringLiteral("Day shift"));
    // Only the first slot gets zone 2; the other four slots are stored as 0.
    window.groupZone(0)->setKey(2);
    MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    window.groupBar()->saveAction()->trigger();
    EXPECT_FALSE(window.groupPattern().editing());
    EXPECT_EQ(scalar(QStringLiteral("SELECT CONCAT_WS(',', TZ_ID_1, TZ_ID_2, TZ_ID_3, TZ_ID_4, TZ_ID_5) FROM TZG "
                                    "WHERE TZG_NAME='Day shift'")),
              QStringLiteral("2,0,0,0,0"));

    window.pages()->setCurrentIndex(1);
    window.zoneBar()->addAction()->trigger();
    // Once the zone page is editing, the group page tab is disabled until the edit ends.
    EXPECT_FALSE(window.pages()->isTabEnabled(0)); // an editing page cannot be left
    QTest::keyClicks(window.zoneName(), QStringLiteral("Anytime"));
    MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    window.zoneBar()->saveAction()->trigger();
    // A zone saved with only a name gets 00:00:00 to 23:59:00 for Sunday and Saturday.
    EXPECT_EQ(scalar(QStringLiteral("SELECT CONCAT_WS(',', TZ_SUN_IN, TZ_SUN_OUT, TZ_SAT_IN, TZ_SAT_OUT) FROM TZ "
                                    "WHERE TZ_NAME='Anytime'")),
              QStringLiteral("00:00:00,23:59:00,00:00:00,23:59:00"));
}

TEST_F(TimeZoneWindowTest, moveAllWithAndWithoutFilters)
{
    if (!m_storage)
        return;
    addZone(1);
    addDepartment(1, 1);
    addUser(1, QStringLiteral("anna"), 1, 0, 0);
    addUser(2, QStringLiteral("bob"), 0, 1, 0);
    addUser(3, QStringLiteral("carl"), 1, 0, 0);
    console::TimeZoneWindow window(*m_storage, sysLog());
    window.pages()->setCurrentIndex(2);
    ASSERT_GE(window.userGroup()->count(), 1);
    // The first group fills only its first slot, with All Day, so the other four places in the
    // label are empty.
    EXPECT_EQ(window.groupZonesLabel()->text(), QStringLiteral("( All Day, , , ,  )"));
    EXPECT_EQ(window.userLists().available().rowCount(), 3);

    // Anna and Carl are in department 1 and Bob is not, so with the filter Assign All moves two
    // users and Bob keeps group 0.
    window.department()->setKey(1);
    QTest::mouseClick(window.assignment()->assignAllButton(), Qt::LeftButton);
    EXPECT_EQ(window.userLists().selected().rowCount(), 2);
    snapshot(window, QStringLiteral("time-zone-users"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT TZG_ID FROM USER WHERE USER_ID=2")), QStringLiteral("0"));

    // Clearing the filter lets Assign All take all three users.
    window.department()->reset();
    QTest::mouseClick(window.assignment()->assignAllButton(), Qt::LeftButton);
    EXPECT_EQ(window.userLists().selected().rowCount(), 3);

    // Quick find completes the typed start of a name.
    QTest::keyClicks(window.quickFind(), QStringLiteral("000"));
    EXPECT_EQ(window.quickFind()->text(), QStringLiteral("00001"));

    QTest::mouseClick(window.assignment()->removeAllButton(), Qt::LeftButton);
    // Remove All puts every user back to group 0.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM USER WHERE TZG_ID=0")), QStringLiteral("3"));
}

} // namespace
} // namespace tavo::test
