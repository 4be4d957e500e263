/*
 * Tests the terminal management window. A simulated info service answers on one loopback address,
 * and a second address has nothing listening. Reading details and saving both emit readingChanged
 * when a read starts and ends, which readEnded waits for, so each save is followed by a wait for
 * its read. The tests check what is stored with and without terminal details, the refusal of a
 * duplicate serial number, the required fields, and how the enable box handles single keys.
 */
#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include "InfoService.h"
#include "LookupBox.h"
#include "MessageBox.h"
#include "TerminalWindow.h"
#include "WindowFixture.h"

namespace tavo::test {
namespace {

using console::MessageBox;

// This program's simulated terminals; nothing listens on the last address.
const QString kTerminalIp = QStringLiteral("127.0.0.153");
const QString kSilentIp = QStringLiteral("127.0.0.158");

// A read reports reading twice: when it starts and when it ends.
bool readEnded(QSignalSpy& reading)
{
    // Signals already counted before the call are kept, so a read that ended during the triggering
    // click returns at once. Each wait gets up to 5 seconds, and a timeout means false.
    while (reading.count() < 2)
        if (!reading.wait(5000))
            return false;
    return true;
}

class TerminalWindowTest : public WindowFixture {
protected:
    console::TerminalActions actions()
    {
        console::TerminalActions a;
        a.sysLog = [this](const QString& line) { m_sysLog << line; };
        // Counts how often the window asks for the admitted terminal list to be reloaded.
        a.reloadAdmittedTerminals = [this] { ++m_reloads; };
        // A short read timeout keeps saves to the silent address quick, since they wait for a read
        // that gets no answer.
        a.readTimeoutMs = 1000;
        return a;
    }
    // Adds a terminal through the window and saves it, answering the questions with answer.
    void addAndSave(console::TerminalWindow& window, const QString& ip, const QString& id, MessageBox::Answer answer)
    {
        window.toolBar().addAction()->trigger();
        QTest::keyClicks(window.ipBox(), ip);
        QTest::keyClicks(window.idBox(), id);
        MessageBox::setNextAnswer(answer);
        QSignalSpy reading(&window.model(), &console::TerminalModel::readingChanged);
        window.toolBar().saveAction()->trigger();
        ASSERT_TRUE(readEnded(reading));
    }
    QStringList m_sysLog;
    int m_reloads = 0;
};

TEST_F(TerminalWindowTest, readDetailsShowsWhatTheTerminalSaysAndSaveStoresItEnabled)
{
    if (!m_storage)
        return;
    addZone(1);
    addServer(1, 1);
    InfoService service;
    ASSERT_TRUE(service.start(kTerminalIp));
    console::TerminalWindow window(*m_storage, actions());
    window.toolBar().addAction()->trigger();
    QTest::keyClicks(window.ipBox(), kTerminalIp);
    QTest::keyClicks(window.idBox(), QStringLiteral("7"));
    window.serverBox()->setKey(1);
    // The zone label follows the chosen server's zone.
    EXPECT_EQ(window.zoneLabel()->text(), QStringLiteral("zone1"));
    MessageBox::takeShown();
    QSignalSpy captions(&window.model(), &console::TerminalModel::captionChanged);
    QSignalSpy reading(&window.model(), &console::TerminalModel::readingChanged);
    QTest::mouseClick(window.readButton(), Qt::LeftButton);
    ASSERT_TRUE(readEnded(reading));
    // The serial number and model come from what the info service replied.
    EXPECT_EQ(window.serialLabel()->text(), QStringLiteral("SN-4711"));
    EXPECT_EQ(window.modelBox()->text(), QStringLiteral("T5"));
    EXPECT_EQ(MessageBox::lastText(), QStringLiteral("Read Terminal Details Successed."));
    // Pending events are handled so that the temporary captions of the read are followed by the
    // title being set back.
    QCoreApplication::processEvents();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Terminal Management"));
    EXPECT_GE(captions.count(), 4);

    MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    reading.clear();
    window.toolBar().saveAction()->trigger();
    ASSERT_TRUE(readEnded(reading));
    EXPECT_FALSE(window.pattern().editing());
    EXPECT_EQ(scalar(QStringLiteral("SELECT CONCAT_WS(',', DEV_ID, DEV_SN, DEV_MODEL, DEV_FW, DEV_VALID, SVR_ID) FROM DEVICE")),
              QStringLiteral("7,SN-4711,T5,2.1,Y,1"));
    EXPECT_EQ(window.list()->model()->rowCount(), 1);
    snapshot(window, QStringLiteral("terminal-management"));

    // A second terminal answering with the same serial number is refused and stays in edit mode.
    addAndSave(window, kTerminalIp, QStringLiteral("8"), MessageBox::Answer::Yes);
    EXPECT_EQ(MessageBox::lastText(), QStringLiteral("Fingerprint Terminal Exists!"));
    EXPECT_TRUE(window.pattern().editing());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM DEVICE")), QStringLiteral("1"));
}

TEST_F(TerminalWindowTest, terminalsWithoutDetailsAreSavedDisabledAndNeverCollide)
{
    if (!m_storage)
        return;
    console::TerminalWindow window(*m_storage, actions());
    for (const QString& id : {QStringLiteral("1"), QStringLiteral("2")}) {
        // Nothing answers on the silent address, so each save stores the terminal without details.
        addAndSave(window, kSilentIp, id, MessageBox::Answer::Yes);
        EXPECT_FALSE(window.pattern().editing()) << id.toStdString();
    }
    // Both saves succeed with an empty serial number: an empty serial does not count as a
    // duplicate.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM DEVICE WHERE DEV_VALID='N' AND DEV_SN=''")), QStringLiteral("2"));
    // No server was chosen, so both are stored with server 0.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM DEVICE WHERE SVR_ID=0")), QStringLiteral("2"));

    // Exit reloads the admitted-terminal list.
    MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    window.toolBar().exitAction()->trigger();
    EXPECT_EQ(m_reloads, 1);
}

TEST_F(TerminalWindowTest, savingWithoutAnAddressOrNumberAsksForIt)
{
    if (!m_storage)
        return;
    console::TerminalWindow window(*m_storage, actions());
    window.toolBar().addAction()->trigger();
    window.toolBar().saveAction()->trigger();
    EXPECT_EQ(MessageBox::lastText(), QStringLiteral("Please fill in Dev. IP!"));
    QTest::keyClicks(window.ipBox(), kSilentIp);
    window.toolBar().saveAction()->trigger();
    // The address is checked first; once it is filled, the missing number is reported and the
    // window stays in edit mode.
    EXPECT_EQ(MessageBox::lastText(), QStringLiteral("Please fill in Dev. ID!"));
    EXPECT_TRUE(window.pattern().editing());
}

TEST_F(TerminalWindowTest, theEnableBoxTakesOneLetterYOrN)
{
    if (!m_storage)
        return;
    console::TerminalWindow window(*m_storage, actions());
    // This sets up the enable box for the key cases below.
    window.toolBar().addAction()->trigger(); // a new terminal starts as "N"
    QComboBox* box = window.enableBox();
    struct Case {
        const char* what;
        QString before;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        QString after;
    };
    // y or Y gives Y and n or N gives N. Other letters, digits and space leave the box as it was.
    // Backspace, Enter and Ctrl+P (text character 16) empty it. Up arrow moves from N to Y, the
    // item above it.
    const Case cases[] = {
        {"y", QStringLiteral("N"), Qt::Key_Y, Qt::NoModifier, QStringLiteral("y"), QStringLiteral("Y")},
        {"Y", QStringLiteral("N"), Qt::Key_Y, Qt::ShiftModifier, QStringLiteral("Y"), QStringLiteral("Y")},
        {"n", QStringLiteral("Y"), Qt::Key_N, Qt::NoModifier, QStringLiteral("n"), QStringLiteral("N")},
        {"N again", QStringLiteral("N"), Qt::Key_N, Qt::ShiftModifier, QStringLiteral("N"), QStringLiteral("N")},
        {"another letter", QStringLiteral("Y"), Qt::Key_X, Qt::NoModifier, QStringLiteral("x"), QStringLiteral("Y")},
        {"a digit", QStringLiteral("N"), Qt::Key_1, Qt::NoModifier, QStringLiteral("1"), QStringLiteral("N")},
        {"space", QStringLiteral("Y"), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), QStringLiteral("Y")},
        {"backspace", QStringLiteral("Y"), Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"), QString()},
        {"enter", QStringLiteral("N"), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), QString()},
        {"ctrl+p", QStringLiteral("Y"), Qt::Key_P, Qt::ControlModifier, QString(QChar(16)), QString()},
        {"a letter into the empty box", QString(), Qt::Key_Y, Qt::NoModifier, QStringLiteral("y"), QStringLiteral("Y")},
        {"up arrow keeps its meaning", QStringLiteral("N"), Qt::Key_Up, Qt::NoModifier, QString(), QStringLiteral("Y")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // For the empty case, findText either finds an empty item or returns -1, and index -1
        // leaves currentText empty.
        box->setCurrentIndex(box->findText(c.before));
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, c.text);
        // The event is sent straight to the box with exactly the given key, modifiers and text.
        QCoreApplication::sendEvent(box, &press);
        EXPECT_EQ(box->currentText(), c.after);
    }
    // Whatever the box holds, a terminal saved without its details is stored disabled.
    QTest::keyClicks(window.ipBox(), kSilentIp);
    QTest::keyClicks(window.idBox(), QStringLiteral("3"));
    box->setCurrentIndex(box->findText(QStringLiteral("Y")));
    MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    QSignalSpy reading(&window.model(), &console::TerminalModel::readingChanged);
    window.toolBar().saveAction()->trigger();
    ASSERT_TRUE(readEnded(reading));
    // The box was set to Y, but the silent terminal returned no details, so DEV_VALID is stored as
    // N.
    EXPECT_EQ(scalar(QStringLiteral("SELECT DEV_VALID FROM DEVICE WHERE DEV_ID=3")), QStringLiteral("N"));
}

} // namespace
} // namespace tavo::test
