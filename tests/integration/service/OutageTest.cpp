// The database goes away while terminals keep identifying (its relay taken down, for the service's
// connections only, so other test programs keep their database): a user the service knows from its
// last load is still identified, access checked from memory and answered at once; the outage is
// logged, the service recovers by itself when the database is back, and every identification ends up
// in GENERAL_LOG exactly once. What the memory cannot vouch for is refused.
#include "ServiceFixture.h"

#include <QElapsedTimer>

#include <functional>

#include "AccessDirectoryLoad.h"
#include "TerminalExchange.h"
#include "TerminalListener.h"
#include "ZoneCache.h"

namespace tavo::test {
namespace {

using ServiceOutage = ServiceFixture;

TEST_F(ServiceOutage, IdentificationsGoOnFromMemoryAndAreEachRecordedOnceWhenTheDatabaseIsBack)
{
    const std::vector<std::uint8_t> request = enrolUserOneAndTerminalFour();
    ASSERT_TRUE(service().StartService(ServiceMode::Start));
    const quint16 port = m_listeners->terminals().port();

    int recognised = 0;
    const IdentifyAnswer first = identifyOnce(port, request);
    ASSERT_EQ(first.userId, 1) << first.failure;
    ++recognised;

    m_proxy->stop();
    const int linesBefore = int(m_observer.events().size());
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        const IdentifyAnswer answer = identifyOnce(port, request);
        EXPECT_EQ(answer.userId, 1) << "round " << round << ": " << answer.failure;
        EXPECT_LT(timer.elapsed(), 12000) << "round " << round;
        if (answer.userId == 1)
            ++recognised;
    }
    EXPECT_GT(m_observer.events().size(), linesBefore) << "the outage must leave a line in the event log";
    EXPECT_TRUE(m_spool->hasPending()) << "the outage's transactions wait in the spool";
    EXPECT_TRUE(service().running());

    ASSERT_TRUE(m_proxy->start());
    const IdentifyAnswer recovered = identifyOnce(port, request);
    EXPECT_EQ(recovered.userId, 1) << "the service must recover by itself: " << recovered.failure;
    ++recognised;
    m_transactions->flushSpool();
    EXPECT_FALSE(m_spool->hasPending());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM GENERAL_LOG WHERE USER_ID=1")), QString::number(recognised));
}

TEST_F(ServiceOutage, TheRefreshCarriesAChangedGroupIntoTheMemory)
{
    const std::vector<std::uint8_t> request = enrolUserOneAndTerminalFour();
    ASSERT_TRUE(service().StartService(ServiceMode::Start));
    const quint16 port = m_listeners->terminals().port();
    exec(QStringLiteral("UPDATE USER SET TZG_ID=77 WHERE USER_ID=1"));
    ASSERT_TRUE(service().zoneCache().RefreshZoneTemplates(QStringLiteral("3"), QStringLiteral("5")).ok());
    // Back in its group in the database, but the memory holds what the last refresh read: a group
    // that does not exist.
    exec(QStringLiteral("UPDATE USER SET TZG_ID=1 WHERE USER_ID=1"));
    m_proxy->stop();
    EXPECT_EQ(identifyOnce(port, request).userId, 0);
    ASSERT_TRUE(m_proxy->start());
    EXPECT_EQ(identifyOnce(port, request).userId, 1) << "the database's word counts while it answers";
}

// What the memory holds for the zone when the database goes away; nullopt: nothing loaded.
struct MemoryCase {
    const char* name;
    std::function<std::optional<DirectoryContents>(DirectoryContents)> change;
};

class ServiceOutageMemory : public ServiceFixture, public ::testing::WithParamInterface<MemoryCase> {};

TEST_P(ServiceOutageMemory, AUserTheMemoryCannotVouchForIsRefused)
{
    const std::vector<std::uint8_t> request = enrolUserOneAndTerminalFour();
    ASSERT_TRUE(service().StartService(ServiceMode::Start));
    const quint16 port = m_listeners->terminals().port();
    auto loaded = LoadAccessDirectory(*m_direct, QStringLiteral("3"));
    ASSERT_TRUE(loaded.ok());
    if (auto changed = GetParam().change(*loaded))
        m_state.directory().replace(std::move(*changed));
    else
        m_state.directory().clear();

    m_proxy->stop();
    const IdentifyAnswer answer = identifyOnce(port, request);
    EXPECT_EQ(answer.userId, 0) << answer.failure;
    ASSERT_TRUE(m_proxy->start());
    m_transactions->flushSpool();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM GENERAL_LOG")), QStringLiteral("0"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ServiceOutageMemory,
    ::testing::Values(
        MemoryCase{"NothingLoaded", [](DirectoryContents) -> std::optional<DirectoryContents> { return std::nullopt; }},
        MemoryCase{"UserUnknown",
                   [](DirectoryContents c) -> std::optional<DirectoryContents> {
                       c.users.clear();
                       return c;
                   }},
        MemoryCase{"UserNotValid",
                   [](DirectoryContents c) -> std::optional<DirectoryContents> {
                       for (auto& user : c.users)
                           user.valid = false;
                       return c;
                   }},
        MemoryCase{"GroupUnknown",
                   [](DirectoryContents c) -> std::optional<DirectoryContents> {
                       c.groups.clear();
                       return c;
                   }},
        MemoryCase{"TimeZonesUnknown",
                   [](DirectoryContents c) -> std::optional<DirectoryContents> {
                       c.zones.clear();
                       return c;
                   }},
        MemoryCase{"NoWorkingTime",
                   [](DirectoryContents c) -> std::optional<DirectoryContents> {
                       for (auto& zone : c.zones)
                           for (auto& day : zone.days)
                               day = TimeSlot{QTime(0, 0), QTime(0, 0)};
                       return c;
                   }}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

} // namespace
} // namespace tavo::test
