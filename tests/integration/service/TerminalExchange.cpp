/*
 * Opens TCP connections to the service the way a terminal does and runs one request and reply over
 * each. connectFrom binds a socket to a loopback source address and connects it to 127.0.0.1.
 * exchangeOnce sends the whole request, collects at least the wanted number of reply bytes, then
 * drains until the server hangs up. identifyOnce uses exchangeOnce for an identification: it skips
 * a four-byte prefix and parses the identity record that follows. Failures come back as a text
 * reason, never an exception, and the Descriptor guard closes the socket on every return path.
 */
#include "TerminalExchange.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "TerminalMessages.h"
#include "TerminalReplyDecoder.h"

namespace tavo::test {

namespace {

// Each poll waits up to this long for more data, so a reply that keeps trickling in can take
// longer than this in total.
constexpr int kReplyTimeoutMs = 15000;

// Reads errno, so it has to be called straight after the failing call, before anything else can
// change it.
std::string lastError(const char* step) { return std::string(step) + ": " + std::strerror(errno); }

// Owns one socket and closes it on destruction, so the socket is closed exactly once. Copying is
// deleted for the same reason. A negative value such as connectFrom's -1 is held but never closed.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

int connectFrom(const char* from, quint16 port)
{
    // SOCK_CLOEXEC keeps the socket from being inherited by any program the test process executes.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const int on = 1;
    ::setsockopt(fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &on, sizeof on);
    // sin_port stays 0, so bind fixes only the source address and the port is picked when
    // connecting.
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, from, &local.sin_addr);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(port);
    ::inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0
        || ::connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
        // close may overwrite errno, so errno is saved and put back for the caller's
        // lastError("connect").
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return -1;
    }
    return fd;
}

std::optional<std::vector<std::uint8_t>> exchangeOnce(quint16 port, const std::vector<std::uint8_t>& request,
                                                      std::size_t wanted, std::string& failure)
{
    const Descriptor socket(connectFrom("127.0.0.2", port));
    if (socket.get() < 0) {
        failure = lastError("connect");
        return std::nullopt;
    }
    // send may write only part of the buffer, so this loops until every byte is out. A result of 0
    // or less ends the exchange. MSG_NOSIGNAL turns a write to a closed peer into an EPIPE error
    // instead of a SIGPIPE that would kill the test run.
    for (std::size_t sent = 0; sent < request.size();) {
        const ssize_t n = ::send(socket.get(), request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            failure = lastError("send");
            return std::nullopt;
        }
        sent += std::size_t(n);
    }
    std::vector<std::uint8_t> reply;
    std::uint8_t buffer[4096];
    // One recv may bring more than is still wanted; the surplus stays in reply.
    while (reply.size() < wanted) {
        pollfd readable{socket.get(), POLLIN, 0};
        // A poll result of 0 (timeout) and a negative one (error) are both reported as a timeout.
        if (::poll(&readable, 1, kReplyTimeoutMs) <= 0) {
            failure = "no reply within " + std::to_string(kReplyTimeoutMs) + " ms";
            return std::nullopt;
        }
        const ssize_t n = ::recv(socket.get(), buffer, sizeof buffer, 0);
        if (n < 0) {
            failure = lastError("recv");
            return std::nullopt;
        }
        // recv returning 0 means the server closed before the reply was whole; the partial bytes
        // are shown as text.
        if (n == 0) {
            failure = "closed after " + std::to_string(reply.size()) + " bytes: " + std::string(reply.begin(), reply.end());
            return std::nullopt;
        }
        reply.insert(reply.end(), buffer, buffer + n);
    }
    // The request is over when the server hangs up: what it records after the reply is done by then.
    for (;;) {
        pollfd readable{socket.get(), POLLIN, 0};
        // The drain stops at a timeout, an error or the hang-up. Bytes read here are dropped, and
        // none of these cases fails the exchange, because the reply is already complete.
        if (::poll(&readable, 1, kReplyTimeoutMs) <= 0 || ::recv(socket.get(), buffer, sizeof buffer, 0) <= 0)
            break;
    }
    return reply;
}

IdentifyAnswer identifyOnce(quint16 port, const std::vector<std::uint8_t>& request)
{
    std::string failure;
    // Four prefix bytes plus exactly one identity record, e.g. 4 + kIdentityRecordSize.
    const auto reply = exchangeOnce(port, request, 4 + protocol::kIdentityRecordSize, failure);
    if (!reply)
        return {-1, failure};
    // The record starts right after the four-byte prefix; any bytes past it are ignored.
    auto record = protocol::parseIdentityRecord({reply->data() + 4, protocol::kIdentityRecordSize});
    if (!record)
        return {-1, "the identity record does not parse"};
    return {record->userId, {}};
}

} // namespace tavo::test
