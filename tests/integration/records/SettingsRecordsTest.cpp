/*
 * Checks SystemSettings and SystemSettingStore against the SYSSETTING table. The store reads the
 * rows, load puts them into a SystemSettings object, and toStore turns it back into rows that the
 * store saves. The tests cover a missing row falling back to its preset without being created, the
 * auto-start value 5 accepting only "1", and setValue clamping each setting into its range.
 */
#include "RecordsFixture.h"
#include "SystemSettingStore.h"

namespace tavo::test {
namespace {

using admin::SystemSettings;
using admin::SystemSettingStore;

class SettingsRecordsTest : public RecordsFixture {
protected:
    void SetUp() override
    {
        RecordsFixture::SetUp();
        if (!m_storage)
            return;
        // Rows 2 to 8 are reset to "2" so that each test starts from known values.
        exec(QStringLiteral("DELETE FROM SYSSETTING WHERE SYS_ID BETWEEN 2 AND 8"));
        for (int id = 2; id <= 8; ++id)
            exec(QStringLiteral("INSERT INTO SYSSETTING(SYS_ID, SYS_VALUE) VALUES (?, ?)"), {id, QStringLiteral("2")});
    }
};

TEST_F(SettingsRecordsTest, aMissingRowShowsItsPresetAndIsNotCreated)
{
    if (!m_storage)
        return;
    exec(QStringLiteral("DELETE FROM SYSSETTING WHERE SYS_ID = 7"));
    SystemSettingStore store(*m_storage);
    auto stored = store.read();
    ASSERT_TRUE(stored.ok());
    SystemSettings settings;
    settings.load(*stored);
    EXPECT_FALSE(settings.exists(7));
    // Row 7 is missing, so its preset of 3 is shown, while row 8 keeps its stored 2.
    EXPECT_EQ(settings.value(7), 3);
    EXPECT_EQ(settings.value(8), 2);
    settings.setValue(2, 4);
    ASSERT_TRUE(store.save(settings.toStore()).ok());
    // Saving after one change writes row 2 and still leaves row 7 uncreated.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM SYSSETTING WHERE SYS_ID = 7")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT SYS_VALUE FROM SYSSETTING WHERE SYS_ID = 2")), QStringLiteral("4"));
}

TEST_F(SettingsRecordsTest, theAutoStartBoxIsTickedOnlyByOne)
{
    if (!m_storage)
        return;
    setSetting(5, QStringLiteral("yes"));
    SystemSettingStore store(*m_storage);
    SystemSettings settings;
    settings.load(*store.read());
    // Any stored text other than "1" reads as 0.
    EXPECT_EQ(settings.value(5), 0);
    ASSERT_TRUE(store.save(settings.toStore()).ok());
    // The 0 that was read is what gets saved back, replacing "yes".
    EXPECT_EQ(scalar(QStringLiteral("SELECT SYS_VALUE FROM SYSSETTING WHERE SYS_ID = 5")), QStringLiteral("0"));
    setSetting(5, QStringLiteral("1"));
    settings.load(*store.read());
    EXPECT_EQ(settings.value(5), 1);
}

// One clamping case: the setting id, the value asked for, and the value expected after clamping.
struct RangeCase {
    int id;
    int asked;
    int held;
};

// Runs without a database; only SystemSettings itself is exercised.
class SettingRangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(SettingRangeTest, boxesStayWithinTheirRange)
{
    SystemSettings settings;
    settings.setValue(GetParam().id, GetParam().asked);
    EXPECT_EQ(settings.value(GetParam().id), GetParam().held);
}

// Example: id 2 takes 1 to 5, so 0 becomes 1 and 6 becomes 5; id 8 accepts 0 and caps 1441 at
// 1440.
INSTANTIATE_TEST_SUITE_P(Ranges, SettingRangeTest,
                         ::testing::Values(RangeCase{2, 0, 1}, RangeCase{2, 6, 5}, RangeCase{3, 11, 10}, RangeCase{4, 0, 1},
                                           RangeCase{6, 3, 2}, RangeCase{7, 0, 1}, RangeCase{7, 121, 120},
                                           RangeCase{8, 0, 0}, RangeCase{8, 1441, 1440}));

} // namespace
} // namespace tavo::test
