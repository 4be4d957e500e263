#pragma once
// The peer's IPv4 address as the tables hold it ("127.0.0.2"), also when the socket reports it as
// an IPv4-mapped IPv6 address; "" for a peer that has no IPv4 address.
#include <QString>
#include <QtGlobal>

class QAbstractSocket;

namespace tavo {

QString peerIpv4(const QAbstractSocket& socket);
// The same for an accepted descriptor, before any socket object is made for it.
QString peerIpv4(qintptr descriptor);

} // namespace tavo
