/*
 * Both overloads read the peer's address, convert it to a 32-bit IPv4 value and print it as dotted
 * text. This unwraps an IPv4-mapped IPv6 peer; any other peer yields an empty string.
 */
#include "PeerAddress.h"

#include <QAbstractSocket>
#include <QHostAddress>

#include <sys/socket.h>

namespace tavo {

QString peerIpv4(const QAbstractSocket& socket)
{
    bool isV4 = false;
    const quint32 address = socket.peerAddress().toIPv4Address(&isV4);
    return isV4 ? QHostAddress(address).toString() : QString();
}

QString peerIpv4(qintptr descriptor)
{
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    // A getpeername failure, such as a peer that already closed, also yields an empty string.
    if (::getpeername(int(descriptor), reinterpret_cast<sockaddr*>(&peer), &length) != 0)
        return {};
    QHostAddress address(reinterpret_cast<const sockaddr*>(&peer));
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString() : QString();
}

} // namespace tavo
