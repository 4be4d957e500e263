#include "PeerAddress.h"

#include <QAbstractSocket>
#include <QHostAddress>

namespace tavo {

QString peerIpv4(const QAbstractSocket& socket)
{
    bool isV4 = false;
    const quint32 address = socket.peerAddress().toIPv4Address(&isV4);
    return isV4 ? QHostAddress(address).toString() : QString();
}

} // namespace tavo
