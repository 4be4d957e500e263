#pragma once
// A loopback TCP relay in front of the test database: taking it down makes the database unreachable
// for the connections that go through it, and only for them, so an outage can be simulated while
// other test programs keep using the shared server.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace tavo::test {

class TcpProxy {
public:
    TcpProxy(std::uint16_t targetPort);
    ~TcpProxy();
    TcpProxy(const TcpProxy&) = delete;
    TcpProxy& operator=(const TcpProxy&) = delete;

    // Listens on 127.0.0.1 (the port chosen at the first start, kept for later starts).
    bool start();
    // Closes the listener and every relayed connection.
    void stop();
    std::uint16_t port() const { return m_port; }

private:
    void acceptLoop();
    void relay(int client, int server);

    std::uint16_t m_targetPort;
    std::uint16_t m_port = 0;
    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    std::thread m_acceptThread;
    std::mutex m_mutex;
    std::vector<std::thread> m_relays;
};

} // namespace tavo::test
