/*
 * Drives the transactions window against a scratch database that SetUp seeds with one zone, one
 * server, one device, one department and two users. The tests cover paging a 2,500-row day in
 * pages of 1,000, a name search containing an apostrophe together with its CSV export, the listed
 * delete and the count its confirmation gives, and a row added by hand. Each test opens the window
 * through open(), which routes the window's sys-log and clean-up callbacks into fixture fields.
 * After any action that starts a background read, the test calls settle(), because the model
 * reports searching until the result is in. Every test returns early when the fixture has no
 * storage.
 */
#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "DeleteOptionsDialog.h"
#include "MasterDataToolBar.h"
#include "MessageBox.h"
#include "PagedGrid.h"
#include "TransactionWindow.h"
#include "WindowFixture.h"

namespace tavo::test {
namespace {

using console::MessageBox;

// This is the fixed day the tests use. Its ISO form is what addTransactions stores, and it is the
// date the calendar selects.
const QDate kDay(2026, 3, 14);

class TransactionWindowTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        // Without a database the seeding is skipped, and each test makes the same check and
        // returns.
        if (!m_storage)
            return;
        addZone(1);
        addServer(1, 1);
        addDevice(1, QStringLiteral("127.0.0.2"), 1);
        addDepartment(1, 1);
        addUser(1, QStringLiteral("ann"), 1);
        // User 2's name carries an apostrophe, and the search test types it into the user name
        // box.
        addUser(2, QStringLiteral("o'hara"), 0, 1);
    }
    std::unique_ptr<console::TransactionWindow> open()
    {
        console::TransactionActions actions;
        // Both callbacks only record into fixture fields, so a test can inspect what the window
        // logged or how often it asked for a clean-up.
        actions.sysLog = [this](const QString& line) { m_sysLog << line; };
        actions.cleanUp = [this] { ++m_cleanUps; };
        auto window = std::make_unique<console::TransactionWindow>(*m_storage, actions);
        QCoreApplication::processEvents(); // the first day view starts once the window is up
        settle(*window);
        return window;
    }
    // Views are read off the window thread: waits until the last one is shown.
    static void settle(console::TransactionWindow& window)
    {
        // This waits up to 30 seconds. EXPECT rather than ASSERT reports a timeout but lets the
        // test go on.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window.model().searching(); }, 30000));
    }
    void showDay(console::TransactionWindow& window, const QDate& day)
    {
        window.calendar()->setSelectedDate(day);
        // Selecting the date alone does not start a day view, so clicked is emitted as a user's
        // click would emit it.
        emit window.calendar()->clicked(day);
        settle(window);
    }
    QStringList m_sysLog;
    int m_cleanUps = 0;
};

TEST_F(TransactionWindowTest, aDayOf2500PagesInThousands)
{
    if (!m_storage)
        return;
    addTransactions(1, kDay.toString(Qt::ISODate), 2500);
    auto window = open();
    console::PagedGrid* grid = window->grid();
    // The day is read off the window thread; the page commands wait for its total.
    window->calendar()->setSelectedDate(kDay);
    emit window->calendar()->clicked(kDay);
    // The background read has not yet delivered the total, so Next stays disabled until settle()
    // returns.
    EXPECT_FALSE(grid->nextButton()->isEnabled());
    settle(*window);
    EXPECT_TRUE(grid->nextButton()->isEnabled());
    EXPECT_EQ(grid->totalLabel()->text(), QStringLiteral("2500"));
    // 2,500 rows at 1,000 per page gives 3 pages.
    EXPECT_EQ(grid->pageLabel()->text(), QStringLiteral("1 / 3"));
    EXPECT_EQ(grid->currentRecordsLabel()->text(), QStringLiteral("1 - 1000"));
    EXPECT_EQ(grid->view()->model()->rowCount(), 1000);
    QTest::mouseClick(grid->nextButton(), Qt::LeftButton);
    // Page turns are checked without settle(), so the labels update at once. From page 2 on, the
    // range starts at the page's offset: 1000, then 2000.
    EXPECT_EQ(grid->currentRecordsLabel()->text(), QStringLiteral("1000 - 2000"));
    EXPECT_EQ(grid->pageLabel()->text(), QStringLiteral("2 / 3"));
    QTest::mouseClick(grid->lastButton(), Qt::LeftButton);
    EXPECT_EQ(grid->currentRecordsLabel()->text(), QStringLiteral("2000 - 2500"));
    EXPECT_EQ(grid->pageLabel()->text(), QStringLiteral("3 / 3"));
    // The last page holds 2500 − 2000 = 500 rows.
    EXPECT_EQ(grid->view()->model()->rowCount(), 500);
    // A screenshot is saved only when TAVO_SCREENSHOT_DIR is set.
    snapshot(*window, QStringLiteral("transactions-management"));
    // After a day both date boxes hold it.
    EXPECT_EQ(window->dateFrom()->date(), kDay);
    EXPECT_EQ(window->dateTo()->date(), kDay);
}

TEST_F(TransactionWindowTest, searchByANameWithAnApostropheAndItsCsv)
{
    if (!m_storage)
        return;
    addTransactions(1, kDay.toString(Qt::ISODate), 4);
    addTransactions(2, kDay.toString(Qt::ISODate), 1100);
    auto window = open();
    window->clearSearch(); // the day view left its day in the date boxes
    QTest::keyClicks(window->userNameBox(), QStringLiteral("o'hara"));
    window->search();
    settle(*window);
    // Only user 2's 1,100 rows match and user 1's 4 are left out, so the apostrophe reached the
    // query as part of the name.
    EXPECT_EQ(window->grid()->totalLabel()->text(), QStringLiteral("1100"));
    EXPECT_EQ(window->detail(QStringLiteral("lblUserName"))->text(), QStringLiteral("o'hara"));
    EXPECT_EQ(window->detail(QStringLiteral("lblZone"))->text(), QStringLiteral("zone1"));

    EXPECT_TRUE(window->exportAction()->isVisible());
    QTemporaryDir dir;
    window->setExportPathForTests(dir.filePath(QStringLiteral("search.csv")));
    // The spy is created before the trigger, so the signal cannot be missed.
    QSignalSpy finished(window.get(), &console::TransactionWindow::exportFinished);
    window->exportAction()->trigger();
    ASSERT_TRUE(finished.wait(30000));
    // An empty first argument of exportFinished is read as "no error text".
    EXPECT_TRUE(finished.first().first().toString().isEmpty());
    QFile file(dir.filePath(QStringLiteral("search.csv")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // 1,100 rows plus the header give 1,101 newlines. The file therefore holds both pages, not
    // just the 1,000 rows on screen.
    EXPECT_EQ(file.readAll().count('\n'), 1101); // the header and every page
}

TEST_F(TransactionWindowTest, deletingListedRowsSaysHowManyGo)
{
    if (!m_storage)
        return;
    addTransactions(1, kDay.toString(Qt::ISODate), 4);
    addTransactions(2, kDay.addDays(1).toString(Qt::ISODate), 3);
    auto window = open();
    window->clearSearch();
    window->search(); // no box filled: every transaction is listed
    settle(*window);
    // This clears the recorded messages, so lastText reflects only this delete.
    MessageBox::takeShown();
    console::DeleteOptionsDialog::setNextChoice(console::DeleteChoice::Listed);
    MessageBox::setNextAnswer(MessageBox::Answer::No);
    window->toolBar().deleteAction()->trigger();
    // The count is 4 + 3 = 7, meaning every listed row. Answering No leaves all 7 rows in place.
    EXPECT_EQ(MessageBox::lastText(), QStringLiteral("Do you want to delete listed records ?\r\n7 records will be deleted."));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM GENERAL_LOG")), QStringLiteral("7"));

    // The day view narrows the list to user 1's 4 rows. Deleting those leaves the 3 rows dated the
    // next day.
    showDay(*window, kDay);
    console::DeleteOptionsDialog::setNextChoice(console::DeleteChoice::Listed);
    MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    window->toolBar().deleteAction()->trigger();
    settle(*window);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM GENERAL_LOG")), QStringLiteral("3"));
    EXPECT_EQ(window->grid()->totalLabel()->text(), QStringLiteral("0"));
}

TEST_F(TransactionWindowTest, aRowAddedByHandForAUserOfTheZone)
{
    if (!m_storage)
        return;
    auto window = open();
    // The users load asynchronously. The test waits for the signal only if they are not yet
    // loaded, since a signal that has already fired would never reach the spy.
    if (!window->usersLoaded()) {
        QSignalSpy loaded(window.get(), &console::TransactionWindow::usersLoadedChanged);
        ASSERT_TRUE(loaded.wait(10000));
    }
    EXPECT_EQ(window->editUser()->count(), 2);
    window->toolBar().addAction()->trigger();
    // Without a server nothing is written.
    MessageBox::takeShown();
    window->toolBar().saveAction()->trigger();
    // Saving with no user chosen is refused with this message.
    EXPECT_EQ(MessageBox::lastText(), QStringLiteral("Please fill in User ID!"));
    window->editUser()->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, so it is emitted by hand. That is what fills the
    // server and device boxes for the chosen user.
    emit window->editUser()->activated(1);
    EXPECT_EQ(window->editServer()->count(), 1);
    EXPECT_EQ(window->editDevice()->count(), 2);
    MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    window->toolBar().saveAction()->trigger();
    settle(*window);
    EXPECT_FALSE(window->pattern().editing());
    // The saved row carries user 00002, device 0 and server 1.
    EXPECT_EQ(scalar(QStringLiteral("SELECT CONCAT_WS(',', USER_ID, DEV_ID, SVR_ID) FROM GENERAL_LOG")), QStringLiteral("00002,0,1"));
    EXPECT_EQ(window->grid()->totalLabel()->text(), QStringLiteral("1"));
}

} // namespace
} // namespace tavo::test
