// Stopping the service while terminals are identifying: a request already taken in is answered with
// the right user before the zone's cache goes; one that comes during or after the stop may find the
// port closed. Never a wrong answer (the cache freed under a search would answer "nobody" or worse),
// and no refusal of a request that was over before the stop began.
#include "ServiceFixture.h"

#include <QElapsedTimer>

#include <atomic>
#include <mutex>
#include <thread>

#include "TerminalExchange.h"
#include "TerminalListener.h"

namespace tavo::test {
namespace {

using ServiceStop = ServiceFixture;

TEST_F(ServiceStop, RequestsInFlightAreAnsweredRightAndLaterOnesFindThePortClosed)
{
    const std::vector<std::uint8_t> request = enrolUserOneAndTerminalFour();
    setSetting(2, QStringLiteral("16"));
    ASSERT_TRUE(service().StartService(ServiceMode::Start));
    const quint16 port = m_listeners->terminals().port();

    std::atomic<bool> stopping{false};
    std::atomic<int> answeredRight{0};
    std::mutex mutex;
    std::vector<std::string> wrong;
    auto terminal = [&] {
        // Keeps identifying until a request begun after the stop began has been made.
        for (bool afterStop = false; !afterStop;) {
            afterStop = stopping;
            const IdentifyAnswer answer = identifyOnce(port, request);
            const bool duringStop = stopping;
            if (answer.userId == 1) {
                ++answeredRight;
            } else if (answer.userId != -1 || !duringStop) {
                std::lock_guard lock(mutex);
                wrong.push_back("user " + std::to_string(answer.userId) + ": " + answer.failure);
            }
        }
    };
    std::vector<std::thread> terminals;
    for (int i = 0; i < 4; ++i)
        terminals.emplace_back(terminal);
    // Waits for the first answers, but not for ever: a service that never answers fails the test.
    QElapsedTimer waited;
    waited.start();
    while (answeredRight < 4 && waited.elapsed() < 60000)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GE(answeredRight.load(), 4) << "no four right answers within a minute";

    stopping = true;
    const bool stopped = service().StartService(ServiceMode::Stop);
    for (auto& thread : terminals)
        thread.join();
    ASSERT_TRUE(stopped);

    EXPECT_TRUE(wrong.empty()) << wrong.front();
    EXPECT_FALSE(service().running());
    EXPECT_FALSE(m_listeners->terminals().listening());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM GENERAL_LOG WHERE USER_ID=1")),
              QString::number(answeredRight.load()))
        << "every answered identification is recorded, once";
    setSetting(2, QStringLiteral("5"));
}

} // namespace
} // namespace tavo::test
