// "User Fingerprint Template Management" offscreen, enrolling through the stand-in program: free
// slots, the ten-finger limit, the duplicate check's modes, Replace of the same finger, a run that
// leaves nothing, ISO import, and the close rule for a user without templates.
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>

#include "MessageBox.h"
#include "TemplateWindow.h"
#include "UsersGuiFixture.h"
#include "iso/Iso19794.h"
#include "synth/SyntheticMinutiae.h"

namespace tavo::test {
namespace {

using console::MessageBox;
using console::TemplateWindow;

class TemplateWindowTest : public UsersGuiFixture {
protected:
    // Enroll New through the stand-in, waiting for the program and the check.
    void enroll(TemplateWindow& window, const QString& text)
    {
        standInWillEnroll(text);
        window.enrollAction()->trigger();
        ASSERT_TRUE(waitFor([&] { return !window.model().busy(); }));
    }
    // Lists the slot index of each shown row, in the model's row order.
    QList<int> slotsOf(TemplateWindow& window)
    {
        QList<int> used;
        for (const TemplateRow& row : window.model().rows())
            used << row.index;
        return used;
    }
};

TEST_F(TemplateWindowTest, FreeSlotTwoThenFourAndTheWindowStaysResponsive)
{
    addUser(1);
    // Slots 0, 1 and 3 are taken, so the first free slot is 2, and after that 4.
    for (int slot : {0, 1, 3})
        addTemplate(1, slot);
    TemplateWindow window(*m_context, QStringLiteral("00001"));
    // The fixture sets setting 6 to "0", which the window shows as "Off".
    EXPECT_EQ(window.modeLabel()->text(), QStringLiteral("Off"));

    standInWillEnroll(fingerText(m_engine, 1));
    bool ticked = false;
    QTimer::singleShot(50, [&] { ticked = true; });
    window.enrollAction()->trigger();
    EXPECT_TRUE(window.model().busy());
    EXPECT_FALSE(window.enrollAction()->isEnabled());
    ASSERT_TRUE(waitFor([&] { return !window.model().busy(); }));
    EXPECT_TRUE(ticked) << "the event loop ran while the program did";
    EXPECT_EQ(slotsOf(window), (QList<int>{0, 1, 2, 3}));

    enroll(window, fingerText(m_engine, 2));
    EXPECT_EQ(slotsOf(window), (QList<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(window.totalLabel()->text(), QStringLiteral("5"));
}

TEST_F(TemplateWindowTest, TenFingersAtMostAndNothingStaleIsTaken)
{
    addUser(1);
    for (int slot = 0; slot < 10; ++slot)
        addTemplate(1, slot);
    TemplateWindow window(*m_context, QStringLiteral("00001"));
    standInWillEnroll(fingerText(m_engine, 3));
    window.enrollAction()->trigger();
    // The limit is checked before the program runs, so the model never becomes busy.
    EXPECT_EQ(MessageBox::lastText(), QStringLiteral("Only 10 fingerprints per user is allowed !"));
    EXPECT_FALSE(window.model().busy());

    exec(QStringLiteral("DELETE FROM TEMPLATE WHERE TPL_INDEX=9"));
    // The row is deleted straight in the database, so show() rereads it and slot 9 becomes free.
    window.model().show();
    enroll(window, fingerText(m_engine, 3));
    EXPECT_EQ(window.model().templateCount(), 10);
    MessageBox::takeShown();
    // Slot 9 was just filled again, so the limit message comes back even though the program leaves
    // nothing.
    enroll(window, {}); // the program leaves nothing this time
    EXPECT_EQ(MessageBox::lastText(), QStringLiteral("Only 10 fingerprints per user is allowed !"));
    exec(QStringLiteral("DELETE FROM TEMPLATE WHERE TPL_INDEX=9"));
    window.model().show();
    enroll(window, {});
    // With slot 9 free and nothing left by the program, the earlier run's template is not reused
    // and the count stays at 9.
    EXPECT_EQ(MessageBox::lastText(), QStringLiteral("Read Template Failed !"));
    EXPECT_EQ(window.model().templateCount(), 9);
}

TEST_F(TemplateWindowTest, CheckModesOneAndTwo)
{
    addUser(1);
    addUser(2);
    addTemplate(1, 0, fingerText(m_engine, 4));
    // Same seed 8004 as the stored template, but the second impression.
    const QString again = fingerText(m_engine, 4, 2); // user 1's finger, another impression

    // Mode 2 ("Check All") compares against every user's templates, so user 1's finger is refused
    // for user 2.
    setSetting(6, QStringLiteral("2"));
    {
        TemplateWindow window(*m_context, QStringLiteral("00002"));
        EXPECT_EQ(window.modeLabel()->text(), QStringLiteral("Check All"));
        enroll(window, again);
        EXPECT_EQ(MessageBox::lastText(), QStringLiteral("User Fingerprint exists !"));
        EXPECT_EQ(window.model().templateCount(), 0);
        EXPECT_TRUE(window.progressBar()->isHidden()) << "hidden again when done";
    }
    // Mode 1 ("Check In User") compares only against the user's own templates.
    setSetting(6, QStringLiteral("1"));
    MessageBox::takeShown();
    TemplateWindow window(*m_context, QStringLiteral("00002"));
    EXPECT_EQ(window.modeLabel()->text(), QStringLiteral("Check In User"));
    enroll(window, again);
    EXPECT_TRUE(MessageBox::takeShown().isEmpty());
    EXPECT_EQ(window.model().templateCount(), 1) << "another user's finger does not count in mode 1";

    // Replace by the same finger: the template being replaced is left out of the check.
    standInWillEnroll(fingerText(m_engine, 4, 3));
    window.replaceAction()->trigger();
    ASSERT_TRUE(waitFor([&] { return !window.model().busy(); }));
    EXPECT_TRUE(MessageBox::takeShown().isEmpty());
    // The only row now holds the third impression, so Replace overwrote the slot rather than
    // adding one.
    EXPECT_EQ(window.model().rows().front().data, fingerText(m_engine, 4, 3));
}

TEST_F(TemplateWindowTest, IsoRecordFromAnotherSystemIsChecked)
{
    addUser(1);
    addUser(2);
    addTemplate(1, 0, fingerText(m_engine, 5));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("finger.iso"));
    {
        // Seed 8006 belongs to no stored finger. Its first impression is written out as ISO 19794
        // bytes.
        const auto record = fp::exportIso19794(fp::synth::impressionMinutiae(fp::synth::makeFinger(8006), 1));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(record.data()), qint64(record.size()));
    }
    setSetting(6, QStringLiteral("2"));
    TemplateWindow window(*m_context, QStringLiteral("00002"));
    window.importIsoFile(path);
    ASSERT_TRUE(waitFor([&] { return !window.model().busy(); }));
    EXPECT_TRUE(MessageBox::takeShown().isEmpty());
    EXPECT_EQ(window.model().templateCount(), 1);

    window.importIsoFile(dir.filePath(QStringLiteral("missing.iso")));
    // An unreadable file fails without going busy, and the message starts with this text.
    EXPECT_TRUE(MessageBox::lastText().startsWith(QStringLiteral("Import ISO Failed.")));
    EXPECT_EQ(window.model().templateCount(), 1);
}

TEST_F(TemplateWindowTest, ClosingWithoutTemplatesAsksAndNoDeletesTheUser)
{
    addUser(1);
    {
        TemplateWindow window(*m_context, QStringLiteral("00001"));
        MessageBox::setNextAnswer(MessageBox::Answer::No);
        // The user has no templates, so closing asks first. Answering No marks the user for
        // deletion.
        window.reject();
        EXPECT_TRUE(MessageBox::lastText().startsWith(QStringLiteral("You have to enroll at least one fingerprint")));
        EXPECT_TRUE(window.model().deleteUserRequested());
    }
    addTemplate(1, 0);
    TemplateWindow window(*m_context, QStringLiteral("00001"));
    window.reject();
    // With one template there is no question, and USER_ITPL reads 1.
    EXPECT_FALSE(window.model().deleteUserRequested());
    EXPECT_EQ(scalar(QStringLiteral("SELECT USER_ITPL FROM USER WHERE USER_ID=1")), QStringLiteral("1"));
}

} // namespace
} // namespace tavo::test
