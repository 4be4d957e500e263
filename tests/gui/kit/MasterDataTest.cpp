// The master-data pattern and its window base: modes, the tool bar, the messages and the close guard.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include "MasterDataWindow.h"
#include "MessageBox.h"

namespace tavo::console {
namespace {

using Answer = MessageBox::Answer;
using Kind = MessageBox::Kind;

// A record that remembers what the pattern asked of it.
struct FakeRecord : MasterDataRecord {
    bool present = true;
    std::optional<FieldProblem> problem;
    std::optional<RecordFailure> failure;
    QStringList calls;

    bool hasRecord() const override { return present; }
    QString recordKey() const override { return QStringLiteral("7"); }
    void reload() override { calls << QStringLiteral("reload"); }
    void beginAdd() override { calls << QStringLiteral("add"); }
    void beginEdit() override { calls << QStringLiteral("edit"); }
    std::optional<FieldProblem> validate() override { return problem; }
    std::optional<RecordFailure> save() override
    {
        calls << QStringLiteral("save");
        return failure;
    }
    std::optional<RecordFailure> remove() override
    {
        calls << QStringLiteral("remove");
        return failure;
    }
    void cancel() override { calls << QStringLiteral("cancel"); }
};

class MasterDataTest : public ::testing::Test {
protected:
    void SetUp() override { MessageBox::setTestMode(true); }

    FakeRecord record;
    QStringList sysLog;
};

// Without a record, edit and remove each show the same error box, leave the pattern in Browse and
// call nothing on the record, so beginEdit and remove are never reached.
TEST_F(MasterDataTest, EditAndDeleteWithoutRecordSayNoRecordFound)
{
    record.present = false;
    MasterDataPattern pattern(record, QStringLiteral("Department"), {});
    pattern.edit();
    pattern.remove();
    const auto shown = MessageBox::takeShown();
    ASSERT_EQ(shown.size(), 2);
    for (const auto& box : shown) {
        EXPECT_EQ(box.kind, Kind::Error);
        EXPECT_EQ(box.text, QStringLiteral("No Record Found! "));
    }
    EXPECT_EQ(pattern.mode(), EditMode::Browse);
    EXPECT_TRUE(record.calls.isEmpty());
}

TEST_F(MasterDataTest, DeleteAsksAndReopensTheList)
{
    MasterDataPattern pattern(record, QStringLiteral("Department"), {});
    // Only one box is shown here, the confirmation, and the record is untouched because the answer
    // is No.
    pattern.remove(); // no answer queued: No
    EXPECT_EQ(record.calls, QStringList{});
    MessageBox::setNextAnswer(Answer::Yes);
    pattern.remove();
    // After a confirmed delete the pattern calls remove and then reload, in that order, so the
    // list is read again.
    EXPECT_EQ(record.calls, (QStringList{QStringLiteral("remove"), QStringLiteral("reload")}));
    const auto shown = MessageBox::takeShown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.at(0).text, QStringLiteral("\r\nDo you want to delete ?"));
    EXPECT_EQ(shown.at(0).kind, Kind::Confirmation);
}

TEST_F(MasterDataTest, FailedWritesAreLoggedAndShown)
{
    // One failure value serves both writes, because save and remove both return it.
    record.failure = RecordFailure{QStringLiteral("StatementError"), QStringLiteral("boom")};
    MasterDataPattern pattern(record, QStringLiteral("Department"), [this](const QString& line) { sysLog << line; });
    // This Yes is consumed by the delete confirmation; add asks nothing, so the next Yes goes to
    // the save confirmation.
    MessageBox::setNextAnswer(Answer::Yes);
    pattern.remove();
    pattern.add();
    MessageBox::setNextAnswer(Answer::Yes);
    // save reports true even though the write failed, because the question was answered and the
    // write attempted.
    EXPECT_TRUE(pattern.save());
    EXPECT_EQ(pattern.mode(), EditMode::Browse) << "a failed write still leaves edit mode";
    // Each log line is title, action, the key and the failure's two parts with no separator
    // between key and "Error", e.g. "Department" + " Delete Failed. ID:" + "7" + "Error:" +
    // "StatementError" + "-" + "boom".
    EXPECT_EQ(sysLog, (QStringList{QStringLiteral("Department Delete Failed. ID:7Error:StatementError-boom"),
                                   QStringLiteral("Department Save Failed. ID:7Error:StatementError-boom")}));
    // Confirmations are filtered out so only the two error boxes remain, and each shows just the
    // failure's message part.
    QStringList errors;
    for (const auto& box : MessageBox::takeShown())
        if (box.kind == Kind::Error)
            errors << box.text;
    EXPECT_EQ(errors, (QStringList{QStringLiteral("Delete Data Failed\n\rError : boom"),
                                   QStringLiteral("Save Data Failed\n\rError : boom")}));
}

TEST_F(MasterDataTest, SaveChecksTheFieldThenAsks)
{
    MasterDataPattern pattern(record, QStringLiteral("Zone"), {});
    QSignalSpy focus(&pattern, &MasterDataPattern::focusField);
    pattern.add();
    record.problem = FieldProblem{QStringLiteral("Please fill in Zone Name!"), QStringLiteral("name")};
    // A validation problem stops save before any question: its message is shown, focusField
    // carries the field name and the mode stays Edit.
    EXPECT_FALSE(pattern.save());
    EXPECT_EQ(MessageBox::lastText(), QStringLiteral("Please fill in Zone Name!"));
    ASSERT_EQ(focus.size(), 1);
    EXPECT_EQ(focus.at(0).at(0).toString(), QStringLiteral("name"));
    EXPECT_EQ(pattern.mode(), EditMode::Edit);

    record.problem.reset();
    // With no answer queued the confirmation gets No, so save returns false and record.save is
    // never called.
    EXPECT_FALSE(pattern.save()); // answered No: still editing, nothing written
    EXPECT_EQ(MessageBox::lastText(), QStringLiteral("\r\nDo you want to save the changes ?"));
    EXPECT_EQ(pattern.mode(), EditMode::Edit);
    EXPECT_FALSE(record.calls.contains(QStringLiteral("save")));

    MessageBox::setNextAnswer(Answer::Yes);
    EXPECT_TRUE(pattern.save());
    EXPECT_EQ(pattern.mode(), EditMode::Browse);
    // mid(1) skips the "add" recorded by beginAdd; a confirmed save writes and then reloads.
    EXPECT_EQ(record.calls.mid(1), (QStringList{QStringLiteral("save"), QStringLiteral("reload")}));
}

TEST_F(MasterDataTest, CloseGuard)
{
    MasterDataPattern pattern(record, QStringLiteral("Zone"), {});
    pattern.edit();
    // While editing, canClose refuses at once with a warning and asks no question.
    EXPECT_FALSE(pattern.canClose());
    // takeShown empties the record of boxes, so the later check sees only the two exit questions.
    ASSERT_EQ(MessageBox::takeShown().last().kind, Kind::Warning);
    pattern.cancel();
    // cancel is passed through to the record, which is what lets the next canClose ask instead of
    // refusing.
    EXPECT_EQ(record.calls.last(), QStringLiteral("cancel"));
    EXPECT_FALSE(pattern.canClose()); // No
    MessageBox::setNextAnswer(Answer::Yes);
    EXPECT_TRUE(pattern.canClose());
    const auto shown = MessageBox::takeShown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.at(1).text, QStringLiteral("\r\nAre you sure you want to exit ?"));
}

// A window over the fake record: a list, one read-only label and one edit box.
class FakeWindow : public MasterDataWindow {
public:
    explicit FakeWindow(FakeRecord& record)
        : MasterDataWindow(record, QStringLiteral("Zone"), {}), list(new QTableView), label(new QLabel), edit(new QLineEdit)
    {
        contentLayout()->addWidget(list);
        contentLayout()->addWidget(label);
        contentLayout()->addWidget(edit);
        // The list is registered as a browse widget, enabled only outside editing.
        addBrowseWidget(list);
        // The read-only label is visible in Browse and hidden while editing.
        addReadOnlyLabel(label);
        // The edit box is shown only while editing, registered under the field name "name".
        addEditWidget(edit, QStringLiteral("name"));
        // A command added through addBrowseCommand follows Add, Edit and Delete, disabled while
        // editing.
        templateCommand = toolBar().addBrowseCommand(QStringLiteral("Template"), QStringLiteral("tbtnZENT"));
        // start runs after every widget and command is registered, and the first check expects the
        // Browse state already applied to all of them.
        start();
    }
    QTableView* list;
    QLabel* label;
    QLineEdit* edit;
    QAction* templateCommand;
};

TEST_F(MasterDataTest, WindowSwitchesItsWidgetsWithTheMode)
{
    FakeWindow window(record);
    window.show();
    auto& bar = window.toolBar();
    // Flags in order: Add, Edit, Delete, the extra command, Save, Cancel, list enabled, label
    // visible, edit box visible.
    auto state = [&] {
        return QList<bool>{bar.addAction()->isEnabled(), bar.editAction()->isEnabled(),
                           bar.deleteAction()->isEnabled(), window.templateCommand->isEnabled(),
                           bar.saveAction()->isEnabled(), bar.cancelAction()->isEnabled(),
                           window.list->isEnabled(), window.label->isVisible(), window.edit->isVisible()};
    };
    EXPECT_EQ(state(), (QList<bool>{true, true, true, true, false, false, true, true, false}));
    bar.addAction()->trigger();
    EXPECT_EQ(state(), (QList<bool>{false, false, false, false, true, true, false, false, true}));
    // Entering edit mode moves keyboard focus to the registered edit box.
    EXPECT_EQ(window.focusWidget(), window.edit);
    bar.cancelAction()->trigger();
    EXPECT_EQ(state(), (QList<bool>{true, true, true, true, false, false, true, true, false}));
}

TEST_F(MasterDataTest, EscapeAndExitGoThroughTheGuard)
{
    FakeWindow window(record);
    window.show();
    window.toolBar().editAction()->trigger();
    // Escape while editing is refused like a close: the window stays and the warning text is
    // shown.
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(MessageBox::lastText(), QStringLiteral("Please save your changes!"));
    window.toolBar().cancelAction()->trigger();
    // After cancel, Exit asks; with no answer queued the answer is No and the window stays open.
    window.toolBar().exitAction()->trigger(); // No
    EXPECT_TRUE(window.isVisible());
    MessageBox::setNextAnswer(Answer::Yes);
    window.toolBar().exitAction()->trigger();
    // With Yes the guard lets the close through and the window is hidden.
    EXPECT_FALSE(window.isVisible());
}

} // namespace
} // namespace tavo::console
