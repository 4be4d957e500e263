// Servers against the real database: one list row per server even where names repeat, terminal
// counts, and the record's save and delete.
#include "MasterDataFixture.h"

#include "ServerStore.h"

namespace tavo::test {
namespace {

using Servers = MasterDataFixture;

TEST_F(Servers, ListKeepsServersOfOneNameApartWithTheirTerminals)
{
    const int zone = addZone(QStringLiteral("North"));
    const int first = addServer(QStringLiteral("ident"), QStringLiteral("10.0.0.1"), zone);
    // Both servers are named "ident"; the second has zone -1, which matches no zone row.
    const int second = addServer(QStringLiteral("ident"), QStringLiteral("10.0.0.2"), -1);
    addServer(QStringLiteral("alpha"), QStringLiteral("10.0.0.3"), 0);
    // The first server gets two devices and the second gets one.
    exec(QStringLiteral("INSERT INTO DEVICE(DEV_ID, DEV_IP, SVR_ID) VALUES (1, '10.1.0.1', ?), (2, '10.1.0.2', ?), "
                        "(3, '10.1.0.3', ?)"),
         {first, first, second});

    ServerStore servers(*m_storage);
    auto list = servers.list();
    ASSERT_TRUE(list.ok()) << list.error().message;
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ((*list)[0].name, QStringLiteral("alpha"));
    // alpha sorts first by name and has no devices, so its count is 0.
    EXPECT_EQ((*list)[0].terminals, 0);
    // The two ident rows share a name and their order is not fixed, so each is picked by key.
    const ServerListRow& a = (*list)[1].id == first ? (*list)[1] : (*list)[2];
    const ServerListRow& b = (*list)[1].id == first ? (*list)[2] : (*list)[1];
    EXPECT_EQ(a.terminals, 2);
    EXPECT_EQ(a.zoneName, QStringLiteral("North"));
    EXPECT_EQ(b.id, second);
    EXPECT_EQ(b.terminals, 1);
    EXPECT_EQ(b.ip, QStringLiteral("10.0.0.2"));

    auto shared = servers.shared();
    ASSERT_TRUE(shared.ok());
    // Only the address of the front row is checked.
    EXPECT_EQ(shared->front().ip, QStringLiteral("10.0.0.1"));
}

TEST_F(Servers, SaveWithoutZoneStoresZeroAndStampsTheDate)
{
    ServerStore servers(*m_storage);
    const QDateTime now(QDate(2026, 2, 3), QTime(4, 5, 6));
    // Zone 0 stands for no zone and is stored as given.
    auto key = servers.save({0, QStringLiteral("10.0.0.9"), QStringLiteral("nine"), 0, QStringLiteral("rack 2"), {}}, now);
    ASSERT_TRUE(key.ok()) << key.error().message;
    auto stored = servers.record(*key);
    ASSERT_TRUE(stored.ok() && stored->has_value());
    EXPECT_EQ((*stored)->zoneId, 0);
    EXPECT_EQ((*stored)->date, now);
    EXPECT_EQ((*stored)->remark, QStringLiteral("rack 2"));

    const int zone = addZone(QStringLiteral("South"));
    // The second save keeps the key and re-stamps the date sixty seconds later, 04:06:06. The
    // remark is left empty.
    ASSERT_TRUE(servers.save({*key, QStringLiteral("10.0.0.10"), QStringLiteral("ten"), zone, {}, {}}, now.addSecs(60)).ok());
    EXPECT_EQ(scalar(QStringLiteral("SELECT CONCAT(SVR_IP, '/', ZN_ID, '/', DATE) FROM SERVER")),
              QStringLiteral("10.0.0.10/%1/2026-02-03 04:06:06").arg(zone));

    exec(QStringLiteral("INSERT INTO DEVICE(DEV_ID, DEV_IP, SVR_ID) VALUES (1, '10.1.0.1', ?)"), {*key});
    ASSERT_TRUE(servers.remove(*key).ok());
    EXPECT_TRUE(servers.list()->empty());
    // Removing the server does not clear the device's server key.
    EXPECT_EQ(scalar(QStringLiteral("SELECT SVR_ID FROM DEVICE")), QString::number(*key));
}

} // namespace
} // namespace tavo::test
