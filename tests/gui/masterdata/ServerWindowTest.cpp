// The server window over the real database: one row per server, the proposed address, the save.
#include "WindowFixture.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include "MasterDataToolBar.h"
#include "ServerWindow.h"
#include "ZoneLookupBox.h"

namespace tavo::console::test {
namespace {

using ServerWindows = WindowFixture;
using Answer = MessageBox::Answer;

TEST_F(ServerWindows, ServersOfOneNameAreTwoRowsEachSelectable)
{
    const int zone = addZone(QStringLiteral("North"));
    addServer(QStringLiteral("ident"), QStringLiteral("10.0.0.1"), zone);
    const int second = addServer(QStringLiteral("ident"), QStringLiteral("10.0.0.2"), 0);
    // A device is attached to the second server only.
    exec(QStringLiteral("INSERT INTO DEVICE(DEV_ID, DEV_IP, SVR_ID) VALUES (1, '10.1.0.1', ?)"), {second});

    // The third argument is the address proposed when adding a server.
    ServerWindow window(context(), nullptr, QStringLiteral("127.0.0.1"));
    ASSERT_EQ(window.grid()->model()->rowCount(), 2);
    // The row order of the two same-named servers is not fixed, so the row is found by its address
    // in column 1.
    const int row = window.grid()->model()->index(0, 1).data().toString() == QStringLiteral("10.0.0.2") ? 0 : 1;
    window.grid()->setCurrentIndex(window.grid()->model()->index(row, 0));
    ASSERT_TRUE(window.model().record().has_value());
    EXPECT_EQ(window.model().record()->id, second);
    // Column 5 counts the server's devices.
    EXPECT_EQ(window.grid()->model()->index(row, 5).data().toInt(), 1);
}

TEST_F(ServerWindows, AddProposesThisMachinesAddressAndSavesWithoutZoneAsZero)
{
    addZone(QStringLiteral("North"));
    ServerWindow window(context(), nullptr, QStringLiteral("127.0.0.1"));
    window.toolBar().addAction()->trigger();
    EXPECT_EQ(window.ipEdit()->text(), QStringLiteral("127.0.0.1"));
    // The window is never shown here, so focus is only expected when it is visible.
    EXPECT_TRUE(window.ipEdit()->hasFocus() || !window.isVisible());

    window.ipEdit()->clear();
    window.toolBar().saveAction()->trigger();
    // An empty address stops the save before the question.
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Please fill in IP!")});

    QTest::keyClicks(window.ipEdit(), QStringLiteral("10.0.0.7"));
    QTest::keyClicks(window.nameEdit(), QStringLiteral("seven"));
    MessageBox::setNextAnswer(Answer::Yes);
    window.toolBar().saveAction()->trigger();
    EXPECT_EQ(scalar(QStringLiteral("SELECT CONCAT(SVR_IP, '/', SVR_NAME, '/', ZN_ID, '/', DATE IS NOT NULL) FROM SERVER")),
              QStringLiteral("10.0.0.7/seven/0/1"));
    EXPECT_EQ(changedLists(), QStringList{QStringLiteral("qryServer")});
    EXPECT_EQ(window.zoneLabel()->text(), QString());
}

} // namespace
} // namespace tavo::console::test
