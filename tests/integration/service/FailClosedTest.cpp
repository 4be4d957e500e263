// Faults that must deny rather than admit: a user-number check the database cannot answer, numbers
// that are no user number, and an enrollment that ends without its finger stored.
#include "ServiceFixture.h"

#include "TerminalExchange.h"
#include "TerminalListener.h"
#include "TerminalRequestEncoder.h"

namespace tavo::test {
namespace {

using FailClosed = ServiceFixture;

// The one byte of a user-number check: 0 free, 1 taken; -1 when no answer came.
int checkUserId(quint16 port, std::uint32_t userId)
{
    std::string failure;
    const auto reply = exchangeOnce(port, protocol::encodeCheckUserIdRequest(4, userId), 5, failure);
    return reply ? int((*reply)[4]) : -1;
}

TEST_F(FailClosed, UserNumberCheckAnswersFreeOnlyWhenTheDatabaseSaysSo)
{
    (void)enrolUserOneAndTerminalFour();
    ASSERT_TRUE(service().StartService(ServiceMode::Start));
    const quint16 port = m_listeners->terminals().port();
    const struct {
        const char* name;
        std::uint32_t userId;
        int answer;
    } cases[] = {
        {"existing", 1, 1},      {"free", 13, 0},           {"zero is no user", 0, 1},
        {"above 99999", 100000, 1}, {"far above", 0xFFFFFFFFu, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(checkUserId(port, c.userId), c.answer) << c.name;

    // With the database away nobody can tell that 13 is free: taken.
    m_proxy->stop();
    EXPECT_EQ(checkUserId(port, 13), 1);
    ASSERT_TRUE(m_proxy->start());
    EXPECT_EQ(checkUserId(port, 13), 0);
}

} // namespace
} // namespace tavo::test
