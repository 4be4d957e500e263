// The database goes away while terminals keep identifying (its relay taken down, for the service's
// connections only, so other test programs keep their database): requests are answered or closed
// promptly, the outage is logged, the service recovers by itself when the database is back, and every
// recognised identification ends up in GENERAL_LOG exactly once.
#include "ServiceFixture.h"

#include <QElapsedTimer>

#include "TerminalExchange.h"
#include "TerminalListener.h"

namespace tavo::test {
namespace {

using ServiceOutage = ServiceFixture;

TEST_F(ServiceOutage, RequestsFailCleanlyDuringTheOutageAndTheServiceRecoversWithoutLosingTransactions)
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
        const int answer = identifyOnce(port, request).userId;
        // Answered (the user when the server could still tell, nobody otherwise) or closed, never hung.
        EXPECT_LT(timer.elapsed(), 12000) << "round " << round;
        if (answer == 1)
            ++recognised;
    }
    EXPECT_GT(m_observer.events().size(), linesBefore) << "the outage must leave a line in the event log";
    EXPECT_TRUE(service().running());

    ASSERT_TRUE(m_proxy->start());
    const IdentifyAnswer recovered = identifyOnce(port, request);
    EXPECT_EQ(recovered.userId, 1) << "the service must recover by itself: " << recovered.failure;
    ++recognised;
    m_transactions->flushSpool();
    EXPECT_FALSE(m_spool->hasPending());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM GENERAL_LOG WHERE USER_ID=1")), QString::number(recognised));
}

} // namespace
} // namespace tavo::test
