// "Users Management" offscreen over the real database: Add with the proposed number, searching with
// and without wildcards, paging through 2,500 users, the listed delete of one page.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "DeleteOptionsDialog.h"
#include "LookupBox.h"
#include "MessageBox.h"
#include "PagedGrid.h"
#include "UserWindow.h"
#include "UsersGuiFixture.h"

namespace tavo::test {
namespace {

using console::MessageBox;
using console::UserWindow;
using UserWindowTest = UsersGuiFixture;

// The list is read off the window thread: wait until it is in.
void settle(UserWindow& window)
{
    // A failed ASSERT here returns only from this helper; the calling test carries on.
    ASSERT_TRUE(waitFor([&] { return !window.model().searching(); }));
}

TEST_F(UserWindowTest, AddProposesTheNextNumberAndSaves)
{
    addUser(41);
    UserWindow window(*m_context);
    settle(window);
    window.toolBar().addAction()->trigger();
    // User 41 is the highest, so Add proposes 42, padded to five digits, for both the user ID and
    // the employee number.
    EXPECT_EQ(window.editBox(QStringLiteral("dbUserID"))->text(), QStringLiteral("00042"));
    EXPECT_EQ(window.editBox(QStringLiteral("dbEmpNo"))->text(), QStringLiteral("00042"));
    window.editBox(QStringLiteral("dbName"))->setText(QStringLiteral("NEW"));
    MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    window.toolBar().saveAction()->trigger();
    settle(window);
    EXPECT_FALSE(window.pattern().editing());
    EXPECT_EQ(scalar(QStringLiteral("SELECT CONCAT_WS('|', USER_NAME, USER_EMPNO, USER_VALID, DEP_ID) FROM USER WHERE USER_ID=42")),
              QStringLiteral("NEW|00042|Y|0"));
    ASSERT_TRUE(window.model().detail().has_value());
    EXPECT_EQ(window.model().detail()->userId, QStringLiteral("00042")) << "the list moves to the saved user";
}

TEST_F(UserWindowTest, SaveRefusesATakenNumberAndKeepsEditing)
{
    addUser(5);
    addUser(6);
    UserWindow window(*m_context);
    settle(window);
    window.toolBar().editAction()->trigger(); // the first user, 00005
    window.editBox(QStringLiteral("dbUserID"))->setText(QStringLiteral("00006"));
    window.toolBar().saveAction()->trigger();
    EXPECT_EQ(MessageBox::lastText(), QStringLiteral("User ID exists !"));
    // The taken number is refused and editing stays on, so the typed values remain in the boxes.
    EXPECT_TRUE(window.pattern().editing());
}

TEST_F(UserWindowTest, NameSearchIsExactUnlessWildcardsAreTyped)
{
    exec(QStringLiteral("INSERT INTO USER(USER_ID, USER_NAME) VALUES (1, 'JO'), (2, 'JOHN'), (3, 'MAX')"));
    UserWindow window(*m_context);
    settle(window);
    const struct {
        const char* typed;
        int rows;
    } cases[] = {{"JO", 1}, {"JO%", 2}, {"%", 3}, {"J_", 1}};
    for (const auto& c : cases) {
        window.searchBox(QStringLiteral("edtName"))->setText(QString::fromLatin1(c.typed));
        window.runSearch();
        settle(window);
        EXPECT_EQ(window.model().rows().size(), c.rows) << c.typed;
        EXPECT_EQ(window.grid().totalLabel()->text(), QString::number(c.rows)) << c.typed;
    }
    window.resetSearch();
    EXPECT_TRUE(window.searchBox(QStringLiteral("edtName"))->text().isEmpty());
}

TEST_F(UserWindowTest, TypeAheadCompletesAndBackspaceOnlyEdits)
{
    exec(QStringLiteral("INSERT INTO USER(USER_ID, USER_NAME) VALUES (1, 'MARIA'), (2, 'MARK')"));
    UserWindow window(*m_context);
    settle(window);
    QLineEdit* box = window.searchBox(QStringLiteral("edtName"));
    QTest::keyClicks(box, QStringLiteral("MA"));
    EXPECT_EQ(box->text(), QStringLiteral("MARIA"));
    // "MA" completes to the first matching name, MARIA, and the added tail stays selected.
    EXPECT_EQ(box->selectedText(), QStringLiteral("RIA")) << "typing on replaces the completed tail";
    QTest::keyClicks(box, QStringLiteral("RK"));
    // "R" replaces the selected tail, leaving MAR. Adding "K" completes to MARK.
    EXPECT_EQ(box->text(), QStringLiteral("MARK"));
    QTest::keyClick(box, Qt::Key_Backspace);
    // Backspace removes one character and does not complete again.
    EXPECT_EQ(box->text(), QStringLiteral("MAR"));
}

TEST_F(UserWindowTest, TwoAndAHalfThousandUsersInThreePages)
{
    addUsers(1, 2500);
    UserWindow window(*m_context);
    settle(window);
    console::PagedGrid& grid = window.grid();
    EXPECT_EQ(grid.pageLabel()->text(), QStringLiteral("1 / 3"));
    EXPECT_EQ(grid.totalLabel()->text(), QStringLiteral("2500"));
    grid.lastButton()->click();
    settle(window);
    EXPECT_EQ(grid.currentRecordsLabel()->text(), QStringLiteral("2000 - 2500"));
    EXPECT_EQ(window.model().rows().size(), 500);
    // Two full pages come before page 3, so its first user is 02001.
    EXPECT_EQ(window.model().rows().front().front().toString(), QStringLiteral("02001"));
    grid.firstButton()->click();
    settle(window);
    grid.pageBox()->setText(QStringLiteral("9"));
    QTest::keyClick(grid.pageBox(), Qt::Key_Return);
    settle(window);
    // Page 9 is beyond the 3 pages and lands on the last one.
    EXPECT_EQ(grid.pageLabel()->text(), QStringLiteral("3 / 3"));
}

TEST_F(UserWindowTest, ListedDeleteRemovesThatPageOnly)
{
    addUsers(1, 2500);
    // Each user gets one template, so the delete's effect on templates can be counted.
    exec(QStringLiteral("INSERT INTO TEMPLATE(USER_ID, TPL_INDEX, TPL_DATA, DATE) SELECT USER_ID, 0, 'x', NOW() FROM USER"));
    UserWindow window(*m_context);
    settle(window);
    // Page 2 holds users 1001 to 2000.
    window.grid().nextButton()->click(); // page 2
    settle(window);
    console::DeleteOptionsDialog::setNextChoice(console::DeleteChoice::Listed);
    MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    window.deleteWithOptions();
    settle(window);
    EXPECT_EQ(MessageBox::lastText(), QStringLiteral("Do you want to delete listed records ?"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT CONCAT_WS('|', COUNT(*), SUM(USER_ID BETWEEN 1001 AND 2000)) FROM USER")),
              QStringLiteral("1500|0"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TEMPLATE")), QStringLiteral("1500"));
    EXPECT_EQ(window.grid().totalLabel()->text(), QStringLiteral("1500")) << "searched again";
}

TEST_F(UserWindowTest, CurrentDeleteAndTheEmptyList)
{
    addUser(7);
    UserWindow window(*m_context);
    settle(window);
    console::DeleteOptionsDialog::setNextChoice(console::DeleteChoice::Current);
    MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    window.deleteWithOptions();
    settle(window);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM USER")), QStringLiteral("0"));
    EXPECT_FALSE(window.model().hasRecord()) << "only \"Delete All Records.\" is offered now";
    MessageBox::takeShown();
    window.openTemplates();
    // With no users left, the templates window is refused.
    EXPECT_EQ(MessageBox::lastText(), QStringLiteral("Please insert at least one user!"));
}

TEST_F(UserWindowTest, DepartmentShowsItsZoneAndPhotoClearStoresNil)
{
    addUser(8, {}, 0, 1);
    UserWindow window(*m_context);
    settle(window);
    window.toolBar().editAction()->trigger();
    window.departmentBox()->setKey(1);
    // The key is set and keyChanged emitted by hand so the zone label follows the department.
    emit window.departmentBox()->keyChanged(1);
    EXPECT_EQ(window.zoneLabel()->text(), QStringLiteral("North"));
    window.clearPhoto();
    MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    window.toolBar().saveAction()->trigger();
    settle(window);
    // The cleared photo is stored as the text nil.
    EXPECT_EQ(scalar(QStringLiteral("SELECT CONCAT_WS('|', DEP_ID, USER_PHOTO, ZN_ID) FROM USER WHERE USER_ID=8")),
              QStringLiteral("1|nil|1")) << "the user's own zone stays";
}

} // namespace
} // namespace tavo::test
