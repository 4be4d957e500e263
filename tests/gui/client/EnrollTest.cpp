// Remote enrollment through the real server: a new user in four presses (then known at the terminal
// port), a taken number, a poor press, another finger mid-way, and an enrolled finger's question.
#include "ClientServerFixture.h"

#include "EnrollPanel.h"
#include "FingerPictures.h"
#include "StationCodec.h"
#include "TerminalRequestEncoder.h"

#include <QLineEdit>
#include <QTest>

#if TAVO_HAVE_FINGER_SELECTOR
#include "selector/FingerSelector.h"
#endif

namespace tavo::client::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The result is a binary PGM, 300 by 300, with every pixel at 200. This flat grey image has no
// ridges, so it serves as a poor press.
Bytes blankImage()
{
    QByteArray pgm("P5\n300 300\n255\n");
    pgm += QByteArray(300 * 300, char(200));
    return {pgm.begin(), pgm.end()};
}

class Enroll : public ClientServerFixture {
protected:
    EnrollModel& screen() { return m_client->enroll(); }

    // The enrollment screen at finger selection for the number the server offers (or `userId`).
    void selectFingerFor(const QString& userId = {})
    {
        m_client->mnRegisterClick();
        ASSERT_TRUE(waitFor([&] { return screen().userIdText() != QStringLiteral("00000"); }));
        if (!userId.isEmpty())
            screen().setUserIdText(userId);
        screen().okClicked();
        ASSERT_TRUE(waitFor([&] { return screen().selectorVisible() && screen().hint() == QStringLiteral("Please select finger"); }))
            << m_prompt.texts().join('|').toStdString();
    }
    // Fingers are numbered 1 to 10, and the list is indexed from 0.
    QRgb finger(int index) { return screen().fingers()[std::size_t(index - 1)]; }
    // Presses until the count goes down or the quality warning shows.
    void pressAndWait(const Bytes& image)
    {
        // The wait also ends on tag 1 (enrollment done) or on the quality warning, because neither
        // of those changes the count.
        const QString before = screen().count();
        press(image);
        ASSERT_TRUE(waitFor([&] {
            return screen().count() != before || screen().hint().startsWith(QStringLiteral("Fingerprint quality is poor!"))
                   || screen().tag() == 1;
        }));
    }
};

// With user 101 stored, the server offers 102, and the log must show that exactly once.
TEST_F(Enroll, NewUserInFourPressesIsStoredAndKnownAtTheTerminalPort)
{
    addUser(101);
    selectFingerFor();
    EXPECT_EQ(screen().header(), QStringLiteral("New Enroll"));
    EXPECT_EQ(m_client->session().logLines().filter(QStringLiteral("Retrieve User ID : 00102")).size(), 1);
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(finger(i), kFreeFinger);

    // Clicking a free finger starts the enrollment on it: four presses left, the finger yellow and
    // all four cells blue.
    screen().fingerClicked(3, kFreeFinger);
    EXPECT_EQ(screen().count(), QStringLiteral("4"));
    EXPECT_EQ(screen().hint(), QStringLiteral("Place Finger..."));
    EXPECT_EQ(finger(3), kYellow);
    EXPECT_EQ(screen().cells(), (std::array<QRgb, 4>{kBlue, kBlue, kBlue, kBlue}));
    QStringList hints;
    // Each hint is recorded once per change, so the list shows the order of the steps.
    QObject::connect(&screen(), &EnrollModel::changed, [&] {
        if (hints.isEmpty() || hints.last() != screen().hint())
            hints << screen().hint();
    });
    QSignalSpy stored(&screen(), &EnrollModel::storeAnswered);
    // FVC impressions of one finger; the engine may refuse one that does not agree with the others.
    for (int impression = 1; impression <= 8 && stored.isEmpty(); ++impression) {
        pressAndWait(fingerImage(110, impression));
        // The cells are checked only when the first press was accepted, because the engine may
        // refuse it.
        if (impression == 1 && screen().count() == QStringLiteral("3")) {
            EXPECT_EQ(screen().cells(), (std::array<QRgb, 4>{kYellow, kBlue, kBlue, kBlue}));
        }
        // A short wait after each press lets the store answer arrive before another image is
        // pressed.
        waitFor([&] { return !stored.isEmpty(); }, 300);
    }
    ASSERT_TRUE(waitFor([&] { return !stored.isEmpty(); })) << hints.join('|').toStdString();
    EXPECT_EQ(stored[0][0].toString(), QStringLiteral("True"));
    EXPECT_TRUE(hints.contains(QStringLiteral("Second Press")));
    EXPECT_TRUE(hints.contains(QStringLiteral("Third Press")));
    EXPECT_TRUE(hints.contains(QStringLiteral("Fourth Press")));
    EXPECT_TRUE(hints.contains(QStringLiteral("Registration is successful")));
    EXPECT_EQ(screen().regText(), QStringLiteral("Enroll Successed"));
    EXPECT_EQ(screen().header(), QStringLiteral("Enroll FP"));
    EXPECT_EQ(screen().escText(), QStringLiteral("Exit(ESC)"));
    EXPECT_TRUE(screen().okVisible() && screen().escVisible() && !screen().esc2Visible());
    EXPECT_EQ(screen().tag(), 1);
    EXPECT_EQ(finger(3), kLime);
    // Exactly one template row is stored for user 102.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TEMPLATE WHERE USER_ID=102")), QStringLiteral("1"));

    // The new user is known to a terminal at once.
    const auto answer = terminalExchange(protocol::encodeVerifyRequest(7, 0, fingerImage(110, 6)));
    // A 48-byte answer is taken as a match. Bytes 4 and 5 hold the user number, low byte first:
    // 0x66 then 0x00 gives 102.
    ASSERT_EQ(answer.bytes.size(), 48) << answer.bytes.toHex().toStdString();
    EXPECT_EQ(quint8(answer.bytes[4]) | quint8(answer.bytes[5]) << 8, 102);

    // OK asks for a new enrollment; ESC there works as OK and offers the next number.
    screen().okClicked();
    ASSERT_TRUE(waitFor([&] { return screen().tag() == 2; }));
    EXPECT_EQ(screen().regText(), QStringLiteral("New Enroll ?"));
    screen().escClicked();
    // After 102 is stored, the next number offered is 00103.
    ASSERT_TRUE(waitFor([&] { return screen().userIdText() == QStringLiteral("00103"); }));
    EXPECT_EQ(screen().tag(), 0);
    EXPECT_TRUE(screen().userIdVisible());
    EXPECT_EQ(m_client->screen(), ClientController::Screen::Enroll);
    EXPECT_TRUE(m_prompt.shown.isEmpty()) << m_prompt.texts().join('|').toStdString();
}

// 101 already exists, so entering it makes this a backup enrollment.
TEST_F(Enroll, TakenNumberIsABackupEnroll)
{
    addUser(101);
    selectFingerFor(QStringLiteral("101"));
    EXPECT_EQ(screen().header(), QStringLiteral("Backup Enroll"));
    EXPECT_EQ(m_client->session().logLines().filter(QStringLiteral("Checking Result : Backup Enroll")).size(), 1);
}

TEST_F(Enroll, SecondOkWhileTheFirstIsAnsweredIsIgnored)
{
    m_client->mnRegisterClick();
    // The test waits until the number request is answered, so the first OK is not held back behind
    // it.
    ASSERT_TRUE(waitFor([&] { return screen().userIdText() != QStringLiteral("00000") && !m_client->session().connection().busy(); }));
    screen().okClicked();
    screen().okClicked();
    ASSERT_TRUE(waitFor([&] { return screen().hint() == QStringLiteral("Please select finger"); }));
    EXPECT_EQ(screen().header(), QStringLiteral("New Enroll"));
    EXPECT_TRUE(m_prompt.shown.isEmpty()) << m_prompt.texts().join('|').toStdString();
    // Only one "Checking User ID" is logged, so the second OK sent nothing.
    EXPECT_EQ(m_client->session().logLines().filter(QStringLiteral("Checking User ID")).size(), 1);
}

// A poor press leaves the count at 4, marks the finger view red at (80,100) and keeps the engine
// registering.
TEST_F(Enroll, PoorPressIsMarkedAndCountsNothing)
{
    selectFingerFor();
    screen().fingerClicked(2, kFreeFinger);
    pressAndWait(blankImage());
    EXPECT_EQ(screen().hint(), QStringLiteral("Fingerprint quality is poor! Remaining times:4"));
    EXPECT_EQ(screen().count(), QStringLiteral("4"));
    ASSERT_FALSE(screen().fingerView().isNull());
    EXPECT_EQ(screen().fingerView().pixel(80, 100), kErrorRed);
    EXPECT_TRUE(m_clientEngine.IsRegister());
}

TEST_F(Enroll, AnotherFingerMidWayStartsAgainOnIt)
{
    selectFingerFor();
    screen().fingerClicked(3, kFreeFinger);
    pressAndWait(fingerImage(110, 1));
    ASSERT_EQ(screen().count(), QStringLiteral("3"));
    // Passing finger 4's own current colour makes this a plain switch, not a click on an enrolled
    // finger.
    screen().fingerClicked(4, finger(4));
    EXPECT_EQ(finger(3), kFreeFinger);
    EXPECT_EQ(finger(4), kYellow);
    EXPECT_EQ(screen().count(), QStringLiteral("4"));
    EXPECT_EQ(screen().cells(), (std::array<QRgb, 4>{kBlue, kBlue, kBlue, kBlue}));
    EXPECT_TRUE(m_clientEngine.IsRegister());
    // Both the engine and the screen restart on finger 4 with four presses.
    EXPECT_EQ(m_clientEngine.EnrollIndex(), 4);
    EXPECT_EQ(screen().currentFinger(), 4);
}

// The answers are used in order: the first confirmation is declined and the second accepted.
TEST_F(Enroll, EnrolledFingerAsksBeforeItIsFreedAndSendsNothing)
{
    selectFingerFor();
    const auto fingersBefore = screen().fingers();
    m_prompt.answers = {false, true};
    screen().fingerClicked(5, kLime);
    // The first click shows only the confirmation and changes nothing.
    ASSERT_EQ(m_prompt.shown.size(), 1);
    EXPECT_EQ(m_prompt.shown[0], qMakePair(PromptKind::Confirmation, QStringLiteral("Delete Existing selected finger's fingerprint?")));
    EXPECT_EQ(screen().fingers(), fingersBefore);
    EXPECT_FALSE(m_clientEngine.IsRegister());

    screen().fingerClicked(5, kLime);
    EXPECT_EQ(finger(5), kFreeFinger);
    EXPECT_EQ(screen().hint(), QStringLiteral("Please select finger"));
    // Freeing the finger does not start a registration; the hint goes back to finger selection.
    EXPECT_FALSE(m_clientEngine.IsRegister());
}

TEST_F(Enroll, EscapeDuringSelectionReturnsToTheNumberAndCancelsTheEnrollment)
{
    selectFingerFor();
    screen().fingerClicked(6, kFreeFinger);
    ASSERT_TRUE(m_clientEngine.IsRegister());
    // Escaping from selection cancels the registration and goes back to the number, which the
    // server offers again.
    screen().esc2Clicked();
    // Clicks wait until the screen's exchange (here the next number) is answered.
    ASSERT_TRUE(waitFor([&] { return screen().userIdVisible() && !m_client->session().connection().busy(); }));
    EXPECT_FALSE(m_clientEngine.IsRegister());
    EXPECT_FALSE(screen().selectorVisible());
    // Escaping at the number leaves enrollment for the Verify screen.
    screen().escClicked();
    EXPECT_EQ(m_client->screen(), ClientController::Screen::Verify);
}

#if TAVO_HAVE_FINGER_SELECTOR
// The panel is shown over the same model, so its widgets follow the model's changes.
TEST_F(Enroll, WindowTakesTheFingerFromTheHandPictureAndEscapeFromTheKeyboard)
{
    EnrollPanel panel(screen());
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    selectFingerFor();
    ASSERT_TRUE(panel.selector->isVisible());
    EXPECT_FALSE(panel.edtUserID->isVisible());
    // Finger 7 (right index) at its seed point on the hand picture.
    QTest::mouseClick(panel.selector, Qt::LeftButton, {}, QPoint(168, 55));
    EXPECT_EQ(screen().currentFinger(), 7);
    // The selector is a FingerSelector in this build, so the cast gives access to each finger's
    // colour.
    auto* selector = static_cast<zent::FingerSelector*>(panel.selector);
    EXPECT_EQ(selector->fingerColor(7).rgb(), kYellow);
    EXPECT_EQ(selector->fingerColor(6).rgb(), kFreeFinger);
    EXPECT_TRUE(panel.lblCount->isVisible());
    EXPECT_EQ(panel.lblCount->text(), QStringLiteral("4"));
    EXPECT_TRUE(m_clientEngine.IsRegister());

    // The Escape key does what esc2Clicked does during selection.
    QTest::keyClick(&panel, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return panel.edtUserID->isVisible(); }));
    EXPECT_FALSE(m_clientEngine.IsRegister());
    EXPECT_FALSE(panel.selector->isVisible());
}
#endif

} // namespace
} // namespace tavo::client::test
