// Port 4368 with fingerprint images (FVC when present, synthetic otherwise): identification with the access and validity checks,
// 1:1 verification, and remote enrollment sample by sample.
#include "ProtocolsFixture.h"

#include "TerminalRequestEncoder.h"

#include <thread>

namespace tavo::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Decoded identity reply. userId -1 marks a reply that could not be parsed, unlike 0, which the
// server sends for "nobody".
struct Identity {
    std::int32_t userId = -1;
    QByteArray name;
};

// Reads a little-endian 32-bit value by folding bytes offset+3 down to offset. For example, bytes
// 2C 00 00 00 give 0x2C = 44.
std::int32_t le32At(const QByteArray& bytes, int offset)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | std::uint8_t(bytes[offset + i]);
    return std::int32_t(value);
}

// A sample no finger is in: an even grey page.
Bytes blankImage()
{
    // A binary PGM header (300 by 300, maximum grey 255) followed by 90,000 pixel bytes, all of
    // value 200.
    QByteArray pgm("P5\n300 300\n255\n");
    pgm += QByteArray(300 * 300, char(200));
    return {pgm.begin(), pgm.end()};
}

class Identification : public ProtocolsFixture {
protected:
    void SetUp() override
    {
        ProtocolsFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
    }

    // A valid reply is exactly 48 bytes: the value 44 at offset 0, the user id at 4, a 20-byte
    // NUL-padded name at 8 and 20 zero bytes at 28. Anything else is reported and returns userId
    // -1.
    Identity exchange(const Bytes& request)
    {
        const TerminalAnswer answer = terminalExchange(request);
        Identity identity;
        if (answer.bytes.size() != 48 || le32At(answer.bytes, 0) != 44) {
            ADD_FAILURE() << "not an identity reply: " << answer.bytes.toHex().toStdString();
            return identity;
        }
        identity.userId = le32At(answer.bytes, 4);
        identity.name = answer.bytes.mid(8, 20);
        // Strips only the trailing NUL padding, so "user101" compares without its fill.
        while (identity.name.endsWith('\0'))
            identity.name.chop(1);
        EXPECT_EQ(answer.bytes.mid(28), QByteArray(20, '\0'));
        return identity;
    }

    // Returns the raw reply bytes for comparison with enrollReply. They are empty when the
    // connection failed.
    QByteArray enroll(std::uint32_t user, std::uint8_t sample, const Bytes& image)
    {
        return terminalExchange(protocol::encodeRegisterRequest(4, user, sample, image)).bytes;
    }

    int logRows() { return scalar(QStringLiteral("SELECT COUNT(*) FROM GENERAL_LOG")).toInt(); }
};

// The expected enrollment reply: a little-endian 32-bit 2, then one flag byte and one state byte.
// For example, enrollReply(0, 2) is 02 00 00 00 00 02.
QByteArray enrollReply(int flag, int state)
{
    QByteArray out("\x02\x00\x00\x00", 4);
    out += char(flag);
    out += char(state);
    return out;
}

TEST_F(Identification, ValidUserInTimeIsRecognisedLoggedAndShown)
{
    addUser(101);
    enrollDirectly(101, fingerImage(101, 1));
    // A claimed user of 0 asks for 1:N identification, which the "1:N Start Verify" event below
    // confirms.
    const Identity who = exchange(protocol::encodeVerifyRequest(7, 0, fingerImage(101, 2)));
    EXPECT_EQ(who.userId, 101);
    EXPECT_EQ(who.name, QByteArray("user101"));
    EXPECT_EQ(logRows(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT DEV_ID FROM GENERAL_LOG")), QStringLiteral("7"));
    // The window shows the user number padded to five digits: 101 becomes "00101".
    EXPECT_TRUE(m_observer.identified().contains(QStringLiteral("00101")));
    EXPECT_EQ(m_observer.added().value(Counter::Logs), 1);
    const QStringList events = m_observer.events();
    EXPECT_TRUE(events.contains(QStringLiteral("1:N Start Verify")));
    EXPECT_TRUE(std::any_of(events.begin(), events.end(), [](const QString& line) {
        return line.startsWith(QStringLiteral("Verify User 127.0.0.2 - ")) && line.endsWith(QStringLiteral(" : 00101"));
    }));
}

// Every in and out bound of zone 6 is 00:00:00. A user of group 2 is refused by the time check:
// the reply carries user 0 and no GENERAL_LOG row is written.
TEST_F(Identification, TimeZoneRefusalAnswersNobodyWithoutTransaction)
{
    // A group whose only zone never covers any moment.
    exec(QStringLiteral("INSERT INTO TZ(TZ_ID, TZ_NAME, TZ_SUN_IN, TZ_SUN_OUT, TZ_MON_IN, TZ_MON_OUT, TZ_TUE_IN, TZ_TUE_OUT,"
                        " TZ_WED_IN, TZ_WED_OUT, TZ_THU_IN, TZ_THU_OUT, TZ_FRI_IN, TZ_FRI_OUT, TZ_SAT_IN, TZ_SAT_OUT)"
                        " VALUES (6, 'Never', '00:00:00','00:00:00','00:00:00','00:00:00','00:00:00','00:00:00',"
                        "'00:00:00','00:00:00','00:00:00','00:00:00','00:00:00','00:00:00','00:00:00','00:00:00')"));
    exec(QStringLiteral("INSERT INTO TZG(TZG_ID, TZG_NAME, TZ_ID_1) VALUES (2, 'Never', 6)"));
    addUser(101, 2);
    enrollDirectly(101, fingerImage(101, 1));
    const Identity who = exchange(protocol::encodeVerifyRequest(7, 0, fingerImage(101, 2)));
    EXPECT_EQ(who.userId, 0);
    EXPECT_EQ(logRows(), 0);
    EXPECT_TRUE(m_observer.events().contains(QStringLiteral("User :00101 Time Zone Validation Failed. ")));
}

TEST_F(Identification, InvalidUserIsNeverRecognisedEvenWhenTheFingerMatches)
{
    // User 101 is marked invalid ("N"). Both the 1:N and the 1:1 request below must answer 0.
    addUser(101, 1, "N");
    enrollDirectly(101, fingerImage(101, 1));
    EXPECT_EQ(exchange(protocol::encodeVerifyRequest(7, 0, fingerImage(101, 2))).userId, 0);
    EXPECT_EQ(exchange(protocol::encodeVerifyRequest(7, 101, fingerImage(101, 2))).userId, 0);
    EXPECT_EQ(logRows(), 0);
}

TEST_F(Identification, OneToOneVerificationMatchesOnlyTheClaimedUser)
{
    addUser(101);
    addUser(102);
    enrollDirectly(101, fingerImage(101, 1));
    enrollDirectly(102, fingerImage(102, 1));
    EXPECT_EQ(exchange(protocol::encodeVerifyRequest(7, 101, fingerImage(101, 3))).userId, 101);
    // The finger belongs to 101, so claiming 102 must fail with 0 rather than fall back to a 1:N
    // match.
    EXPECT_EQ(exchange(protocol::encodeVerifyRequest(7, 102, fingerImage(101, 3))).userId, 0);
    // Beyond the signed range: a failure of the verification, not a wrapped-around user.
    EXPECT_EQ(exchange(protocol::encodeVerifyRequest(7, 0x80000000u + 101, fingerImage(101, 3))).userId, 0);
}

TEST_F(Identification, EnrollmentOfThreeSamplesWithARejectedOneStoresTheFinger)
{
    // Sample 1 is accepted (flag 0, state 2). The blank sample 2 is rejected (flag 1, state 3).
    // Sample 2 resent is accepted, and sample 3 completes with state 0.
    EXPECT_EQ(enroll(500, 1, fingerImage(105, 1)), enrollReply(0, 2));
    EXPECT_EQ(enroll(500, 2, blankImage()), enrollReply(1, 3));
    EXPECT_EQ(enroll(500, 2, fingerImage(105, 2)), enrollReply(0, 2));
    EXPECT_EQ(enroll(500, 3, fingerImage(105, 3)), enrollReply(0, 0));
    // Enrollment creates the USER row itself, with the employee number padded as "00500".
    EXPECT_EQ(scalar(QStringLiteral("SELECT USER_EMPNO FROM USER WHERE USER_ID=500")), QStringLiteral("00500"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TEMPLATE WHERE USER_ID=500")), QStringLiteral("1"));
    // The window's counters follow: one more fingerprint, and the zone's users and fingerprints counted anew.
    EXPECT_EQ(m_observer.added().value(Counter::FingerPrints), 1);
    // Users is recounted as the single enrolled user.
    EXPECT_EQ(m_observer.counters().value(Counter::Users), 1);
    EXPECT_TRUE(m_observer.counters().contains(Counter::FingerPrints));
    // The new user is in the zone cache at once.
    EXPECT_EQ(exchange(protocol::encodeVerifyRequest(7, 0, fingerImage(105, 4))).userId, 500);
}

// "Succeeded" is answered only with the finger in TEMPLATE: with an enroll count of 1 the first sample
// completes the enrollment, and a count changed between samples (a restart) never ends in an empty success.
TEST_F(Identification, EnrollmentAnswersSuccessOnlyWithTheFingerStored)
{
    // With an enroll count of 1, the first sample alone must finish the enrollment and store the
    // template.
    ASSERT_TRUE(m_engine.SetEnrollCount(1));
    EXPECT_EQ(enroll(510, 1, fingerImage(106, 1)), enrollReply(0, 0));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TEMPLATE WHERE USER_ID=510")), QStringLiteral("1"));

    ASSERT_TRUE(m_engine.SetEnrollCount(3));
    EXPECT_EQ(enroll(511, 1, fingerImage(109, 1)), enrollReply(0, 2));
    EXPECT_EQ(enroll(511, 2, fingerImage(109, 2)), enrollReply(0, 2));
    // The count drops from 3 to 2 after two samples. Whatever sample 3 gets, a success reply must
    // come with exactly one stored template, and here success must not be the answer.
    ASSERT_TRUE(m_engine.SetEnrollCount(2));
    const QByteArray last = enroll(511, 3, fingerImage(109, 3));
    const QString stored = scalar(QStringLiteral("SELECT COUNT(*) FROM TEMPLATE WHERE USER_ID=511"));
    EXPECT_EQ(last == enrollReply(0, 0), stored == QStringLiteral("1")) << last.toHex().toStdString();
    EXPECT_NE(last, enrollReply(0, 0)) << "sample 3 of a two-sample enrollment cannot complete it";
    ASSERT_TRUE(m_engine.SetEnrollCount(3));
}

// The user row and the template are one write: a template the database refuses leaves no user behind.
TEST_F(Identification, StoringAFingerIsAllOrNothing)
{
    // The CHECK constraint makes the database refuse a template for user 520. It is dropped right
    // after the call so the checks and later statements are not affected.
    exec(QStringLiteral("ALTER TABLE TEMPLATE ADD CONSTRAINT CK_TEST_NO_520 CHECK (USER_ID <> 520)"));
    const std::string text = templateOf(fingerImage(110, 1));
    const bool stored = m_fingers->StoreRegisteredFinger(QString::fromStdString(text), QStringLiteral("520"),
                                                         QStringLiteral("4"));
    exec(QStringLiteral("ALTER TABLE TEMPLATE DROP CONSTRAINT CK_TEST_NO_520"));
    EXPECT_FALSE(stored);
    // No user row is left behind: the USER insert is undone along with the refused template.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM USER WHERE USER_ID=520")), QStringLiteral("0"));

    // An existing user keeps its count when its new template is refused.
    addUser(521);
    exec(QStringLiteral("ALTER TABLE TEMPLATE ADD CONSTRAINT CK_TEST_NO_521 CHECK (USER_ID <> 521)"));
    EXPECT_FALSE(m_fingers->StoreRegisteredFinger(QString::fromStdString(text), QStringLiteral("521"), QStringLiteral("4")));
    exec(QStringLiteral("ALTER TABLE TEMPLATE DROP CONSTRAINT CK_TEST_NO_521"));
    // USER_ITPL stays 0 after the refused template and reaches 1 only after the store that
    // succeeds.
    EXPECT_EQ(scalar(QStringLiteral("SELECT USER_ITPL FROM USER WHERE USER_ID=521")), QStringLiteral("0"));
    EXPECT_TRUE(m_fingers->StoreRegisteredFinger(QString::fromStdString(text), QStringLiteral("521"), QStringLiteral("4")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT USER_ITPL FROM USER WHERE USER_ID=521")), QStringLiteral("1"));
    // Each of the two refused stores counts as a bad fingerprint, and only the successful one
    // counts as a fingerprint.
    EXPECT_EQ(m_observer.added().value(Counter::BadFingerPrint), 2);
    EXPECT_EQ(m_observer.added().value(Counter::FingerPrints), 1);
}

// A finger that is stored but that the cache will not take counts as stored and as a bad template.
TEST_F(Identification, AFingerTheCacheRefusesCountsAsABadTemplate)
{
    const std::string text = templateOf(fingerImage(110, 2));
    // Handle 987654 was never opened, so adding to the cache fails after the TEMPLATE insert.
    m_service.set({true, 987654, QStringLiteral("1"), QStringLiteral("1")}); // no such cache
    const bool stored = m_fingers->StoreRegisteredFinger(QString::fromStdString(text), QStringLiteral("522"),
                                                         QStringLiteral("4"));
    // The real cache handle is put back before the assertions, so a failing check cannot leave the
    // bogus one set.
    m_service.set({true, m_cache, QStringLiteral("1"), QStringLiteral("1")});
    EXPECT_FALSE(stored);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TEMPLATE WHERE USER_ID=522")), QStringLiteral("1"));
    EXPECT_EQ(m_observer.added().value(Counter::FingerPrints), 1);
    EXPECT_EQ(m_observer.added().value(Counter::BadFingerPrint), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM SYSLOG WHERE SL_MSG LIKE 'Processregfp AddRegTemplateToFPCacheDB1 Failed.UserID :%522%'")),
              QStringLiteral("1"));
}

// An image whose header names more pixels than any sensor has is refused before it is decoded.
TEST_F(Identification, AnImageBeyondTheLargestSensorIsRefusedUndecoded)
{
    // The header names 20000 by 20000 = 400,000,000 pixels, yet only 4096 data bytes follow.
    const std::string header = "P5\n20000 20000\n255\n";
    Bytes bomb(header.begin(), header.end());
    bomb.resize(bomb.size() + 4096, 0);
    EXPECT_EQ(exchange(protocol::encodeVerifyRequest(7, 0, bomb)).userId, 0);
    // Unlike the blank image's flag 1, state 3, the oversized image ends the enrollment with flag
    // 0, state 1.
    EXPECT_EQ(enroll(530, 1, bomb), enrollReply(0, 1));
    // Two SYSLOG rows are expected, one for the verify request and one for the enroll request.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM SYSLOG WHERE SL_MSG LIKE '%largest sensor%'")), QStringLiteral("2"));
}

TEST_F(Identification, DuplicateFingerIsRefusedWhenEveryFingerCounts)
{
    // Setting 6 is "0" from the fixture. Setting it to "2" turns on the duplicate check across all
    // stored fingers.
    setSetting(6, QStringLiteral("2"));
    addUser(101);
    enrollDirectly(101, fingerImage(101, 1));
    EXPECT_EQ(enroll(600, 1, fingerImage(101, 2)), enrollReply(0, 2));
    // Sample 2 matches user 101's stored finger, so the enrollment ends with state 1 and creates
    // no user 600.
    EXPECT_EQ(enroll(600, 2, fingerImage(101, 3)), enrollReply(0, 1));
    EXPECT_TRUE(m_observer.events().contains(QStringLiteral("Validate Register Finger Template Failed")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM USER WHERE USER_ID=600")), QStringLiteral("0"));
}

TEST_F(Identification, LaterSampleWithoutAnEnrollmentUnderWayStoresNothing)
{
    // Sample 3 arrives with no samples 1 and 2 before it for user 501. The reply is state 1 and
    // nothing is stored.
    EXPECT_EQ(enroll(501, 3, fingerImage(105, 1)), enrollReply(0, 1));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM USER WHERE USER_ID=501")), QStringLiteral("0"));
}

TEST_F(Identification, ManyTerminalsAtOnceAreEachAnsweredWithTheirOwnUser)
{
    constexpr int kTerminals = 6;
    // The fixture allows five connections. Six concurrent terminals need six, or one would be
    // turned away.
    m_terminalListener->setMaxConnections(kTerminals);
    const int fingers[] = {101, 102, 107};
    for (int finger : fingers) {
        addUser(finger);
        enrollDirectly(finger, fingerImage(finger, 1));
    }
    for (int t = 0; t < kTerminals; ++t)
        addDevice(30 + t, QStringLiteral("127.0.0.%1").arg(10 + t), "Y");
    ASSERT_TRUE(m_clients->LoadValidTerminals(QStringLiteral("1")).ok());
    std::vector<Bytes> probes;
    for (int t = 0; t < kTerminals; ++t)
        probes.push_back(fingerImage(fingers[t % 3], 2 + t % 2));

    std::vector<std::int32_t> answers(kTerminals, -1);
    std::vector<std::thread> terminals;
    for (int t = 0; t < kTerminals; ++t)
        terminals.emplace_back([&, t] {
            const TerminalAnswer answer = terminalExchange(protocol::encodeVerifyRequest(std::uint8_t(30 + t), 0, probes[size_t(t)]),
                                                           QStringLiteral("127.0.0.%1").arg(10 + t));
            // Only 48-byte replies are parsed. Any other reply leaves -1, which fails the
            // comparison below.
            if (answer.bytes.size() == 48)
                answers[size_t(t)] = le32At(answer.bytes, 4);
        });
    for (auto& terminal : terminals)
        terminal.join();
    for (int t = 0; t < kTerminals; ++t)
        EXPECT_EQ(answers[size_t(t)], fingers[t % 3]) << "terminal " << t;
    // Each terminal logs its transaction under its own device number, giving six distinct DEV_IDs.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT DEV_ID) FROM GENERAL_LOG")), QString::number(kTerminals));
}

TEST_F(Identification, TwoTerminalsEnrollingAtOnceKeepTheirSamplesApart)
{
    addDevice(8, QStringLiteral("127.0.0.3"), "Y");
    ASSERT_TRUE(m_clients->LoadValidTerminals(QStringLiteral("1")).ok());
    const auto sample = [&](const char* from, std::uint32_t user, std::uint8_t n, int finger) {
        return terminalExchange(protocol::encodeRegisterRequest(4, user, n, fingerImage(finger, n)),
                                QString::fromLatin1(from)).bytes;
    };
    // Interleaved: each terminal's enrollment sees only its own finger.
    for (std::uint8_t n = 1; n <= 3; ++n) {
        // Samples 1 and 2 answer state 2 and sample 3 completes with state 0, for both terminals
        // alike.
        const QByteArray expected = n < 3 ? enrollReply(0, 2) : enrollReply(0, 0);
        EXPECT_EQ(sample("127.0.0.2", 801, n, 107), expected) << int(n);
        EXPECT_EQ(sample("127.0.0.3", 802, n, 108), expected) << int(n);
    }
    EXPECT_EQ(exchange(protocol::encodeVerifyRequest(7, 0, fingerImage(107, 7))).userId, 801);
    EXPECT_EQ(exchange(protocol::encodeVerifyRequest(7, 0, fingerImage(108, 7))).userId, 802);
}

} // namespace
} // namespace tavo::test
