/*
 * Relays TCP connections from a loopback listener to a loopback target port: one thread accepts,
 * and one thread per connection copies bytes both ways using poll. A pipe shared by all threads is
 * the stop signal. stop writes one byte that nobody reads, so the pipe stays readable and wakes
 * every poll until it is closed. stop joins the accepting thread before the relay threads, so no
 * new relay is added while the list is being taken, and it closes the listener and the pipe last.
 */
#include "TcpProxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tavo::test {
namespace {

sockaddr_in loopback(std::uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Loops over partial sends. MSG_NOSIGNAL makes a closed peer return an error instead of raising
// SIGPIPE in the test program.
bool sendAll(int fd, const char* data, ssize_t size)
{
    while (size > 0) {
        const ssize_t n = ::send(fd, data, static_cast<size_t>(size), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

} // namespace

TcpProxy::TcpProxy(std::uint16_t targetPort) : m_targetPort(targetPort) {}

TcpProxy::~TcpProxy()
{
    stop();
}

bool TcpProxy::start()
{
    // Tears down any earlier run first, so calling start twice leaves only one set of threads and
    // descriptors.
    stop();
    if (::pipe2(m_wake, O_CLOEXEC) != 0)
        return false;
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Lets a restart bind the same port again while connections from the earlier run are still
    // closing.
    const int on = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // m_port is 0 on the first start, so the system picks the port; later starts ask for that same
    // port, so clients reach the proxy at the same address after a simulated outage ends.
    sockaddr_in address = loopback(m_port);
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(m_listener, 16) != 0) {
        stop();
        return false;
    }
    socklen_t length = sizeof address;
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    // Reads back the port the system assigned.
    m_port = ntohs(address.sin_port);
    m_acceptThread = std::thread([this] { acceptLoop(); });
    return true;
}

void TcpProxy::stop()
{
    // On an object that was never started, every descriptor is -1 and no thread is joinable, so
    // nothing happens.
    if (m_wake[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_wake[1], &byte, 1);
    }
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    // The accepting thread has been joined already, so the list can no longer grow; it is swapped
    // out under the lock and joined without holding it.
    std::vector<std::thread> relays;
    {
        std::lock_guard lock(m_mutex);
        relays.swap(m_relays);
    }
    for (auto& relay : relays)
        relay.join();
    // Descriptors are reset to -1, so a second stop or the destructor does not close them again.
    for (int* fd : {&m_listener, &m_wake[0], &m_wake[1]}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

void TcpProxy::acceptLoop()
{
    for (;;) {
        pollfd fds[2] = {{m_listener, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        // A failed poll, for example one interrupted by a signal, is simply retried.
        if (::poll(fds, 2, -1) < 0)
            continue;
        // The wake pipe is checked first, so a stop wins over a connection that is waiting to be
        // accepted.
        if (fds[1].revents != 0)
            return;
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in target = loopback(m_targetPort);
        // If the target refuses the connection, the accepted client is closed at once and sees the
        // connection dropped.
        if (::connect(server, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0) {
            ::close(server);
            ::close(client);
            continue;
        }
        // m_relays is shared with stop, which swaps it out under this mutex.
        std::lock_guard lock(m_mutex);
        m_relays.emplace_back([this, client, server] { relay(client, server); });
    }
}

void TcpProxy::relay(int client, int server)
{
    char buffer[16384];
    // The loop ends when either side closes (recv returns 0), an error occurs, or forwarding
    // fails.
    for (bool open = true; open;) {
        pollfd fds[3] = {{client, POLLIN, 0}, {server, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (::poll(fds, 3, -1) < 0)
            continue;
        // The stop signal ends the relay even in the middle of a transfer.
        if (fds[2].revents != 0)
            break;
        // Client first, then server: each readable side gets one recv of up to 16384 bytes,
        // forwarded whole to the other side. A hang-up or error also sets revents, and the recv
        // that follows then returns 0 or -1 and ends the relay.
        for (int side = 0; side < 2 && open; ++side) {
            if (fds[side].revents == 0)
                continue;
            const ssize_t n = ::recv(fds[side].fd, buffer, sizeof buffer, 0);
            open = n > 0 && sendAll(side == 0 ? server : client, buffer, n);
        }
    }
    ::shutdown(client, SHUT_RDWR);
    ::shutdown(server, SHUT_RDWR);
    ::close(client);
    ::close(server);
}

} // namespace tavo::test
