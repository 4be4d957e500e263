// The template window's storage: free slots, the ten-finger limit, replace and delete with the
// live cache, the count written on close.
#include "UsersFixture.h"

#include "TemplateStore.h"

namespace tavo::test {
namespace {

using TemplateStoreDb = UsersFixture;

// Lists the TPL_INDEX slots in the order templates() returns them.
QList<int> slotsOf(TemplateStore& store, const QString& user)
{
    QList<int> used;
    const auto rows = store.templates(user);
    for (const TemplateRow& row : *rows)
        used << row.index;
    return used;
}

TEST_F(TemplateStoreDb, NewFingerTakesTheLowestFreeSlotUpToTen)
{
    // Department 1 (Sales) is in zone 1, the zone live() serves, so a running insert reaches the
    // cache.
    addUser(21, {}, 1);
    for (int slot : {0, 1, 3})
        addTemplate(21, slot);
    TemplateStore store(*m_storage);
    // With slots 0, 1 and 3 taken, the new finger fills the gap at slot 2.
    ASSERT_TRUE(store.insert(QStringLiteral("00021"), QStringLiteral("a"), live(false)));
    EXPECT_EQ(slotsOf(store, QStringLiteral("00021")), (QList<int>{0, 1, 2, 3}));
    // The unpadded number "21" names the same user as "00021".
    ASSERT_TRUE(store.insert(QStringLiteral("21"), QStringLiteral("b"), live(true)));
    EXPECT_EQ(slotsOf(store, QStringLiteral("00021")), (QList<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(m_cache.added, (QList<QPair<int, QString>>{{21, QStringLiteral("b")}})) << "only while running";

    // Five more inserts fill slots 5 to 9, which makes ten. The eleventh is refused with the
    // message below, and no row is added.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(store.insert(QStringLiteral("00021"), QStringLiteral("c"), live(false)));
    EXPECT_FALSE(store.insert(QStringLiteral("00021"), QStringLiteral("d"), live(false)));
    EXPECT_EQ(store.lastError(), QStringLiteral("Only 10 fingerprints per user is allowed !"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TEMPLATE WHERE USER_ID=21")), QStringLiteral("10"));

    // Replace still works at ten, and keeps slot and date.
    const TemplateRow third = store.templates(QStringLiteral("00021"))->at(2);
    m_cache.added.clear();
    ASSERT_TRUE(store.replace(third.tplId, QStringLiteral("00021"), QStringLiteral("new"), live(true)));
    const TemplateRow after = store.templates(QStringLiteral("00021"))->at(2);
    EXPECT_EQ(after.index, 2);
    EXPECT_EQ(after.date, third.date);
    EXPECT_EQ(after.data, QStringLiteral("new"));
    // added was cleared first, so these ten entries are user 21's fingers, the replaced one
    // included, loaded again after the replace.
    EXPECT_EQ(m_cache.added.size(), 10) << "the other fingers stay in the cache";
}

TEST_F(TemplateStoreDb, OtherZoneUsersStayOutOfTheCache)
{
    // The live cache serves zone 1, so a user in a zone-2 department is stored but not cached.
    addUser(22, {}, 2); // department in zone 2
    TemplateStore store(*m_storage);
    ASSERT_TRUE(store.insert(QStringLiteral("00022"), QStringLiteral("a"), live(true)));
    EXPECT_TRUE(m_cache.added.isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TEMPLATE WHERE USER_ID=22")), QStringLiteral("1"));
}

TEST_F(TemplateStoreDb, RefusedCacheAddKeepsTheRowAndSaysSo)
{
    addUser(23, {}, 1);
    TemplateStore store(*m_storage);
    // The cache refuses "bad". insert then returns false, but the row stays and one SYSLOG line
    // names the user.
    EXPECT_FALSE(store.insert(QStringLiteral("00023"), QStringLiteral("bad"), live(true)));
    EXPECT_TRUE(store.lastError().startsWith(QStringLiteral("AddRegTemplateToFPCacheDB Failed.\n\r")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TEMPLATE WHERE USER_ID=23")), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM SYSLOG WHERE SL_MSG LIKE 'Template AddRegTemplateToFPCacheDB Failed. ID:00023 Error:%'")),
              QStringLiteral("1"));
}

TEST_F(TemplateStoreDb, DeleteKeepsTheOtherFingersAndCountIsWritten)
{
    addUser(24, {}, 1);
    addTemplate(24, 0, QStringLiteral("t0"));
    addTemplate(24, 1, QStringLiteral("t1"));
    TemplateStore store(*m_storage);
    const qint64 first = store.templates(QStringLiteral("00024"))->front().tplId;
    // Removing one finger while running drops the whole user from the cache and re-adds only the
    // remaining t1.
    ASSERT_TRUE(store.remove(first, QStringLiteral("00024"), live(true)));
    EXPECT_EQ(m_cache.removed, QList<int>{24});
    EXPECT_EQ(m_cache.added, (QList<QPair<int, QString>>{{24, QStringLiteral("t1")}}));
    // The count goes to USER.USER_ITPL.
    ASSERT_TRUE(store.writeCount(QStringLiteral("00024"), 1));
    EXPECT_EQ(scalar(QStringLiteral("SELECT USER_ITPL FROM USER WHERE USER_ID=24")), QStringLiteral("1"));
}

TEST_F(TemplateStoreDb, CheckingModeFromTheSetting)
{
    TemplateStore store(*m_storage);
    const struct {
        const char* value;
        int mode;
        const char* label;
    } cases[] = {{"0", 0, "Off"}, {"1", 1, "Check In User"}, {"2", 2, "Check All"}, {"3", 0, "Off"}, {"x", 0, "Off"}};
    for (const auto& c : cases) {
        setSetting(6, QString::fromLatin1(c.value));
        EXPECT_EQ(*store.checkMode(), c.mode) << c.value;
        EXPECT_EQ(checkModeLabel(*store.checkMode()), QString::fromLatin1(c.label));
    }
}

} // namespace
} // namespace tavo::test
