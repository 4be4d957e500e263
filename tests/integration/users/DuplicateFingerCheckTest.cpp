// The duplicate-finger check over the real TEMPLATE table, with synthetic prints of known identity.
#include "UsersFixture.h"

#include "DuplicateFingerCheck.h"
#include "SyntheticFinger.h"

namespace tavo::test {
namespace {

class DuplicateCheckDb : public UsersFixture {
protected:
    // Builds a template from a synthetic image. The same identity with another impression is a
    // second print of the same finger; a different identity is a different finger.
    QString finger(std::uint32_t identity, int impression)
    {
        return QString::fromStdString(templateOfImage(m_engine, syntheticFingerPgm(identity, impression)));
    }
    // MIN(TPL_ID) picks the user's first stored row; the tests that use it store one template per
    // user.
    qint64 tplIdOf(int user) { return scalar(QStringLiteral("SELECT MIN(TPL_ID) FROM TEMPLATE WHERE USER_ID=?"), {user}).toLongLong(); }

    fp::FpEngineX m_engine;
};

// Mode 0 answers "0" without searching. Mode 1 compares only against the user being enrolled, so
// 00002 does not match user 1's finger but 00001 does. Mode 2 searches everyone, so even unknown
// user 00003 finds 00001.
TEST_F(DuplicateCheckDb, ModeOneLooksAtTheUserModeTwoAtEveryone)
{
    addUser(1);
    addUser(2);
    addTemplate(1, 0, finger(9101, 1));
    addTemplate(2, 0, finger(9102, 1));
    DuplicateFingerCheck check(*m_storage);
    const QString again = finger(9101, 2); // user 1's finger, another impression
    // Guards the table below: an empty probe would make every expected owner meaningless.
    ASSERT_FALSE(again.isEmpty());

    const struct {
        int mode;
        const char* user;
        const char* owner;
    } cases[] = {{0, "00002", "0"}, {1, "00002", "0"}, {2, "00002", "00001"}, {1, "00001", "00001"}, {2, "00003", "00001"}};
    for (const auto& c : cases) {
        auto owner = check.check(c.mode, QString::fromLatin1(c.user), again);
        ASSERT_TRUE(owner.ok()) << owner.error().message;
        EXPECT_EQ(*owner, QString::fromLatin1(c.owner)) << "mode " << c.mode << " user " << c.user;
    }
    // A third identity matches nobody, even in mode 2.
    auto stranger = check.check(2, QStringLiteral("00003"), finger(9103, 1));
    ASSERT_TRUE(stranger.ok());
    EXPECT_EQ(*stranger, QStringLiteral("0"));
}

TEST_F(DuplicateCheckDb, ReplacedFingerIsLeftOutSoItCanBeReEnrolled)
{
    addUser(1);
    addTemplate(1, 0, finger(9201, 1));
    DuplicateFingerCheck check(*m_storage);
    const QString again = finger(9201, 2);
    for (int mode : {1, 2}) {
        EXPECT_EQ(*check.check(mode, QStringLiteral("00001"), again), QStringLiteral("00001")) << mode;
        // The fourth argument leaves out that TPL_ID, the row being replaced, so the user's own
        // old finger no longer counts as a duplicate.
        EXPECT_EQ(*check.check(mode, QStringLiteral("00001"), again, tplIdOf(1)), QStringLiteral("0")) << mode;
    }
    // The exclusion holds only for the call that passes it; the next call finds the row again.
    EXPECT_EQ(*check.check(2, QStringLiteral("00001"), again), QStringLiteral("00001")) << "back in the gallery afterwards";
}

TEST_F(DuplicateCheckDb, GalleryFollowsNewDeletedAndReplacedRows)
{
    addUser(1);
    addUser(2);
    addTemplate(1, 0, finger(9301, 1));
    // One check object is reused throughout; each call must see the rows added, renumbered,
    // rewritten or deleted since the previous one.
    DuplicateFingerCheck check(*m_storage);
    const QString second = finger(9302, 2);
    EXPECT_EQ(*check.check(2, QStringLiteral("00009"), second), QStringLiteral("0"));

    addTemplate(2, 0, finger(9302, 1)); // stored after the gallery was built
    EXPECT_EQ(*check.check(2, QStringLiteral("00009"), second), QStringLiteral("00002"));

    // Renumbering changes only USER_ID, and the owner reported for the same print must follow it
    // to 00007.
    exec(QStringLiteral("UPDATE TEMPLATE SET USER_ID=7 WHERE USER_ID=2")); // number changed
    EXPECT_EQ(*check.check(2, QStringLiteral("00009"), second), QStringLiteral("00007"));

    // The row keeps its TPL_ID but now holds another finger, so the old print no longer matches.
    exec(QStringLiteral("UPDATE TEMPLATE SET TPL_DATA=? WHERE USER_ID=7"), {finger(9303, 1)}); // replaced in place
    EXPECT_EQ(*check.check(2, QStringLiteral("00009"), second), QStringLiteral("0"));

    exec(QStringLiteral("DELETE FROM TEMPLATE WHERE USER_ID=1"));
    EXPECT_EQ(*check.check(2, QStringLiteral("00009"), finger(9301, 2)), QStringLiteral("0"));
}

TEST_F(DuplicateCheckDb, UnreadableStoredTemplateIsSkippedAndLogged)
{
    addUser(1);
    addTemplate(1, 0, QStringLiteral("not a template"));
    addTemplate(1, 1, QString());
    DuplicateFingerCheck check(*m_storage);
    int last = -1;
    // The callback receives progress in percent and must end at 100 even when every stored
    // template was skipped.
    auto owner = check.check(2, QStringLiteral("00002"), finger(9401, 1), 0, [&](int percent) { last = percent; });
    ASSERT_TRUE(owner.ok());
    EXPECT_EQ(*owner, QStringLiteral("0"));
    EXPECT_EQ(last, 100);
    // Each unreadable row writes one SYSLOG line: the garbage text and the empty one give two.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM SYSLOG WHERE SL_MSG LIKE 'Duplicate Check Skipped Template.%'")),
              QStringLiteral("2"));
    // In mode 1 user 1's own rows are all unreadable, so nothing matches.
    EXPECT_EQ(*check.check(1, QStringLiteral("00001"), finger(9401, 1)), QStringLiteral("0"));
}

TEST_F(DuplicateCheckDb, UnreadableProbeFailsTheCheck)
{
    DuplicateFingerCheck check(*m_storage);
    // An unreadable probe is an error when searching. Mode 0 answers "0" before looking at the
    // probe.
    EXPECT_FALSE(check.check(2, QStringLiteral("00001"), QStringLiteral("garbage")).ok());
    EXPECT_EQ(*check.check(0, QStringLiteral("00001"), QStringLiteral("garbage")), QStringLiteral("0")) << "off checks nothing";
}

} // namespace
} // namespace tavo::test
