// The delete options dialog: what it offers with and without a current record, and the choice it gives.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>

#include "DeleteOptionsDialog.h"
#include "MessageBox.h"

namespace tavo::console {
namespace {

// With no current record only "all" can apply, so it starts checked while the other two buttons
// stay disabled.
TEST(DeleteOptions, WithoutCurrentRecordOnlyAllIsOffered)
{
    DeleteOptionsDialog dialog(false);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Delete Options"));
    EXPECT_FALSE(dialog.currentButton()->isEnabled());
    EXPECT_FALSE(dialog.listedButton()->isEnabled());
    EXPECT_TRUE(dialog.allButton()->isChecked());
}

class DeleteChoices : public ::testing::TestWithParam<int> {};

TEST_P(DeleteChoices, DeleteGivesTheCheckedChoiceCancelGivesNone)
{
    // With a current record, "current" is checked by default.
    DeleteOptionsDialog dialog(true);
    EXPECT_TRUE(dialog.currentButton()->isChecked());
    QRadioButton* buttons[] = {dialog.currentButton(), dialog.listedButton(), dialog.allButton()};
    // Parameters 1..3 pick the buttons at indexes 0..2. The cast in the check below requires
    // Current, Listed and All to equal 1, 2 and 3.
    buttons[GetParam() - 1]->setChecked(true);
    // The dialog's buttons are found by their object names.
    dialog.findChild<QPushButton*>(QStringLiteral("btnDelete"))->click();
    EXPECT_EQ(static_cast<int>(dialog.choice()), GetParam());

    DeleteOptionsDialog cancelled(true);
    cancelled.findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
    EXPECT_EQ(cancelled.choice(), DeleteChoice::Cancel);
}

INSTANTIATE_TEST_SUITE_P(Choices, DeleteChoices, ::testing::Values(1, 2, 3));

TEST(DeleteOptions, TestsAnswerAsk)
{
    MessageBox::setTestMode(true);
    // setNextChoice answers only the next ask. The second ask falls back to Cancel, and so does a
    // choice the dialog would not offer, such as Current without a record.
    DeleteOptionsDialog::setNextChoice(DeleteChoice::Listed);
    EXPECT_EQ(DeleteOptionsDialog::ask(true, nullptr), DeleteChoice::Listed);
    EXPECT_EQ(DeleteOptionsDialog::ask(true, nullptr), DeleteChoice::Cancel);
    DeleteOptionsDialog::setNextChoice(DeleteChoice::Current);
    EXPECT_EQ(DeleteOptionsDialog::ask(false, nullptr), DeleteChoice::Cancel) << "not offered without a record";
}

} // namespace
} // namespace tavo::console
