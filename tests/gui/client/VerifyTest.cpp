// Verification through the real server: an enrolled finger is named, an unknown one is asked again,
// and a server that is gone leaves the screen as it was.
#include "ClientServerFixture.h"

#include "ClientTexts.h"

namespace tavo::client::test {
namespace {

using Verify = ClientServerFixture;

TEST_F(Verify, EnrolledFingerIsNamedAndAnUnknownOneIsAskedAgain)
{
    // Enrols picture 1 of user 101's finger and verifies with picture 2, so the match is made
    // between two different pictures of the same finger.
    addUser(101);
    enrollDirectly(101, fingerImage(101, 1));
    bool pressShown = false;
    // Records whether any change notice showed the pressed finger together with the "Remove
    // Finger" hint, since the result replaces that state and it cannot be checked afterwards.
    QObject::connect(&m_client->verify(), &VerifyModel::changed, [&] {
        pressShown = pressShown || (!m_client->verify().fingerView().isNull()
                                    && m_client->verify().hint() == QStringLiteral("Remove Finger"));
    });

    // verifyPress yields the user id zero-padded to five digits, and the name.
    EXPECT_EQ(verifyPress(fingerImage(101, 2)), std::make_pair(QStringLiteral("00101"), QStringLiteral("user101")));
    const VerifyModel& screen = m_client->verify();
    EXPECT_TRUE(pressShown);
    EXPECT_TRUE(screen.resultVisible());
    EXPECT_EQ(screen.name(), QStringLiteral("user101"));
    EXPECT_EQ(screen.userId(), QStringLiteral("00101"));
    EXPECT_EQ(screen.verified(), QStringLiteral("Verified"));
    EXPECT_EQ(screen.header(), QStringLiteral("FP Verify"));
    EXPECT_FALSE(screen.clockVisible());
    EXPECT_FALSE(screen.hintVisible());
    // The verification is written to GENERAL_LOG on the server side; the test polls because the
    // row may land after the reply.
    EXPECT_TRUE(eventually([&] { return scalar(QStringLiteral("SELECT COUNT(*) FROM GENERAL_LOG WHERE USER_ID=101")) == QStringLiteral("1"); }));
    // The result gives way to the clock.
    ASSERT_TRUE(waitFor([&] { return screen.clockVisible(); }));
    EXPECT_FALSE(screen.resultVisible());
    EXPECT_EQ(screen.header(), QStringLiteral("Welcome"));

    // A finger that was never enrolled comes back as id "-1" with no name, and the screen asks
    // again instead of showing a result or a prompt.
    EXPECT_EQ(verifyPress(fingerImage(105, 1)), std::make_pair(QStringLiteral("-1"), QString()));
    EXPECT_FALSE(screen.resultVisible());
    EXPECT_TRUE(screen.hintVisible());
    EXPECT_EQ(screen.hint(), QStringLiteral("Place Finger Again  "));
    EXPECT_TRUE(m_prompt.shown.isEmpty()) << m_prompt.texts().join('|').toStdString();
    EXPECT_TRUE(m_client->session().logLines().last().endsWith(QStringLiteral("Verified Result : -1:")));
}

TEST_F(Verify, ServerGoneShowsNoResultAndKeepsTheScreen)
{
    // With the station listener stopped, the press cannot reach the server.
    m_stationListener->stop();
    QSignalSpy shown(&m_client->verify(), &VerifyModel::resultShown);
    press(fingerImage(101, 2));
    ASSERT_TRUE(waitFor([&] { return !m_prompt.shown.isEmpty(); }));
    EXPECT_EQ(m_prompt.shown[0], qMakePair(PromptKind::Error, QString::fromLatin1(kNotConnected)));
    ASSERT_TRUE(waitFor([&] { return m_client->verify().clockVisible(); }));
    // The spy confirms that no result was shown, even briefly, on the way back to the clock.
    EXPECT_EQ(shown.count(), 0);
    EXPECT_EQ(m_client->screen(), ClientController::Screen::Verify);
    EXPECT_EQ(m_client->session().connectionText(), QStringLiteral(" Not Connected to TAVO Server."));
}

} // namespace
} // namespace tavo::client::test
