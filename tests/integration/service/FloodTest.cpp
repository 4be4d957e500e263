// The running service under a flood of malformed, oversized and random input on the terminal and station
// ports, from registered and unknown peers, while a registered terminal keeps identifying: every genuine
// request is answered correctly and the service stops cleanly afterwards.
#include "ServiceFixture.h"

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <random>
#include <thread>

#include "StationListener.h"
#include "TerminalListener.h"
#include "TerminalExchange.h"

namespace tavo::test {
namespace {

// One connection from `from` to 127.0.0.1:port that writes the bytes, hangs up its side and waits until the
// server has closed too (errors ignored: the server may close first, which is what it should do with most of
// this). Waiting keeps the flood to what the server can take in: the point is malformed input, not the
// connection limit, whose busy answer is a test of its own.
void sendAndHangUp(const char* from, quint16 port, const std::vector<std::uint8_t>& bytes)
{
    const int fd = connectFrom(from, port);
    if (fd < 0)
        return;
    timeval timeout{20, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    (void)::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    ::shutdown(fd, SHUT_WR);
    char sink[4096];
    while (::recv(fd, sink, sizeof sink, 0) > 0) {
    }
    ::close(fd);
}

std::vector<std::uint8_t> junk(std::mt19937& random, std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    for (auto& byte : bytes)
        byte = static_cast<std::uint8_t>(random());
    return bytes;
}

// The malformed terminal requests: a Length far beyond any image, a negative one, a request cut short,
// an unknown command, random bytes.
std::vector<std::uint8_t> badTerminalRequest(std::mt19937& random, const std::vector<std::uint8_t>& genuine)
{
    switch (random() % 5) {
    case 0: return {0xff, 0xff, 0xff, 0x7f, 1, 0, 1, 0, 0, 0, 0};
    case 1: return {0x00, 0x00, 0x00, 0x80, 1, 0};
    case 2: return {genuine.begin(), genuine.begin() + std::ptrdiff_t(genuine.size() / 2)};
    case 3: return {8, 0, 0, 0, 0xee, 0xee, 1, 0, 0, 0, 0, 0};
    default: return junk(random, 1 + random() % 70000);
    }
}

std::vector<std::uint8_t> badStationInput(std::mt19937& random)
{
    if (random() % 2 == 0)
        return std::vector<std::uint8_t>(100 * 1024, 'A'); // one line beyond the bound
    auto bytes = junk(random, 1 + random() % 4096);
    bytes.push_back('\n');
    return bytes;
}

using ServiceUnderFlood = ServiceFixture;

TEST_F(ServiceUnderFlood, GenuineIdentificationsAreAnsweredWhileBothPortsAreFlooded)
{
    const std::vector<std::uint8_t> genuine = enrolUserOneAndTerminalFour();
    setSetting(2, QStringLiteral("64"));
    ASSERT_TRUE(m_listeners->startStations(QHostAddress(QStringLiteral("127.0.0.1"))).ok());
    ASSERT_TRUE(service().StartService(ServiceMode::Start));
    const quint16 terminalPort = m_listeners->terminals().port();
    const quint16 stationPort = m_listeners->stations().port();

    std::atomic<bool> stop{false};
    std::atomic<int> sent{0};
    auto flood = [&](unsigned seed) {
        std::mt19937 random(seed);
        while (!stop) {
            const char* from = random() % 2 ? "127.0.0.2" : "127.0.0.4";
            sendAndHangUp(from, terminalPort, badTerminalRequest(random, genuine));
            sendAndHangUp("127.0.0.5", stationPort, badStationInput(random));
            sent += 2;
        }
    };
    std::thread first(flood, 11u);
    std::thread second(flood, 12u);
    for (int round = 0; round < 8; ++round) {
        const IdentifyAnswer answer = identifyOnce(terminalPort, genuine);
        EXPECT_EQ(answer.userId, 1) << "round " << round << ": " << answer.failure;
    }
    stop = true;
    first.join();
    second.join();
    EXPECT_GT(sent.load(), 16);

    EXPECT_TRUE(service().running());
    const IdentifyAnswer after = identifyOnce(terminalPort, genuine);
    EXPECT_EQ(after.userId, 1) << after.failure;
    m_listeners->stopStations();
    ASSERT_TRUE(service().StartService(ServiceMode::Stop));
    EXPECT_FALSE(m_listeners->terminals().listening());
    setSetting(2, QStringLiteral("5"));
}

// Strangers are turned away before they take a slot: with two slots (one for the terminal's request,
// one for its previous connection still winding down) and two threads of strangers connecting without
// pause, the registered terminal is still answered every time, and the strangers leave nothing in the
// database and only a few lines in the log.
TEST_F(ServiceUnderFlood, StrangersTakeNoSlotAndWriteNothing)
{
    const std::vector<std::uint8_t> genuine = enrolUserOneAndTerminalFour();
    setSetting(2, QStringLiteral("2"));
    ASSERT_TRUE(service().StartService(ServiceMode::Start));
    const quint16 port = m_listeners->terminals().port();
    const auto syslogRows = [&] { return scalar(QStringLiteral("SELECT COUNT(*) FROM SYSLOG")); };
    const QString syslogBefore = syslogRows();

    std::atomic<bool> stop{false};
    std::atomic<int> strangers{0};
    auto flood = [&](const char* from) {
        while (!stop) {
            sendAndHangUp(from, port, {8, 0, 0, 0, 3, 0, 1});
            ++strangers;
        }
    };
    std::thread first(flood, "127.0.0.9");
    std::thread second(flood, "127.0.0.10");
    int answered = 0;
    for (int round = 0; round < 10; ++round) {
        const IdentifyAnswer answer = identifyOnce(port, genuine);
        answered += answer.userId == 1;
        EXPECT_EQ(answer.userId, 1) << "round " << round << ": " << answer.failure;
    }
    stop = true;
    first.join();
    second.join();
    EXPECT_EQ(answered, 10);
    EXPECT_GT(strangers.load(), 20);
    EXPECT_EQ(syslogRows(), syslogBefore);
    EXPECT_LT(m_observer.events().filter(QStringLiteral("Refused From 127.0.0.")).size(), 60);
    ASSERT_TRUE(service().StartService(ServiceMode::Stop));
    setSetting(2, QStringLiteral("5"));
}

} // namespace
} // namespace tavo::test
