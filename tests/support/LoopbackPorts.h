#pragma once
// Ports for servers that a test starts itself (a program given a port number, or a port that must stay
// closed). A port the system hands out for "any port" comes from the ephemeral range, which every
// outgoing connection of every program on the machine draws from too: closed again and passed on, it
// may be taken before the server binds it. These come from below that range, chosen at random and
// checked free on the address; a collision is then unlikely, and callers that can still retry.
#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QUdpSocket>

namespace tavo::test {

inline constexpr quint16 kFirstTestPort = 20000;
inline constexpr quint16 kLastTestPort = 32000; // below Linux's ephemeral range (32768 and up)

// 0 when no free port was found.
inline quint16 unusedPort(const QHostAddress& address, bool udp = false)
{
    for (int attempt = 0; attempt < 200; ++attempt) {
        const auto port = static_cast<quint16>(QRandomGenerator::global()->bounded(int(kFirstTestPort), int(kLastTestPort)));
        QTcpServer tcp;
        QUdpSocket datagrams;
        const bool free = udp ? datagrams.bind(address, port) : tcp.listen(address, port);
        if (free)
            return port;
    }
    return 0;
}

} // namespace tavo::test
