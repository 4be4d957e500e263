// The section window over the real database: the list is the edit set, the save and its failure text.
#include "WindowFixture.h"

#include <QAction>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include "MasterDataToolBar.h"
#include "SectionWindow.h"

namespace tavo::console::test {
namespace {

using SectionWindows = WindowFixture;
using Answer = MessageBox::Answer;

TEST_F(SectionWindows, AddEditAndDeleteThroughTheList)
{
    // The two sections are inserted in reverse name order.
    exec(QStringLiteral("INSERT INTO SECTION(SEC_NAME) VALUES ('Beta'), ('Alpha')"));
    SectionWindow window(context());
    ASSERT_EQ(window.grid()->model()->rowCount(), 2);
    // Alpha comes first, so the list is ordered by name.
    EXPECT_EQ(window.grid()->model()->index(0, 0).data().toString(), QStringLiteral("Alpha"));

    window.toolBar().addAction()->trigger();
    window.toolBar().saveAction()->trigger();
    // An empty name stops the save with the section's own message.
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Please fill in Section!")});
    QTest::keyClicks(window.nameEdit(), QStringLiteral("Gamma"));
    MessageBox::setNextAnswer(Answer::Yes);
    window.toolBar().saveAction()->trigger();
    // The saved section is selected, at row 2 after Alpha and Beta.
    EXPECT_EQ(window.grid()->currentIndex().row(), 2);
    EXPECT_EQ(changedLists(), QStringList{QStringLiteral("qrySection")});
    // The save also fills DATE.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM SECTION WHERE SEC_NAME='Gamma' AND DATE IS NOT NULL")),
              QStringLiteral("1"));

    // A user that points at Alpha.
    exec(QStringLiteral("INSERT INTO USER(USER_ID, SEC_ID) SELECT 1, SEC_ID FROM SECTION WHERE SEC_NAME='Alpha'"));
    window.grid()->setCurrentIndex(window.grid()->model()->index(0, 0));
    MessageBox::setNextAnswer(Answer::Yes);
    window.toolBar().deleteAction()->trigger();
    EXPECT_EQ(window.grid()->model()->rowCount(), 2);
    // Deleting Alpha leaves the user's SEC_ID pointing at the removed id, so one user still has a
    // key above 0.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM USER WHERE SEC_ID > 0")), QStringLiteral("1"));
}

TEST_F(SectionWindows, AFailedSaveIsLoggedWithTheSectionsOwnWords)
{
    SectionWindow window(context());
    window.toolBar().addAction()->trigger();
    // A 101-character name makes the insert fail.
    QTest::keyClicks(window.nameEdit(), QString(101, QLatin1Char('s')));
    MessageBox::setNextAnswer(Answer::Yes);
    window.toolBar().saveAction()->trigger();
    const QStringList shown = shownTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Save Data Failed\n\rError : ")));
    // A new section has no id yet, so nothing stands between "ID:" and "Error:"; the wording is
    // "Save Data Failed", not the department's "Save Failed".
    EXPECT_TRUE(scalar(QStringLiteral("SELECT SL_MSG FROM SYSLOG")).startsWith(QStringLiteral("Section Save Data Failed. ID:Error:")));
}

} // namespace
} // namespace tavo::console::test
