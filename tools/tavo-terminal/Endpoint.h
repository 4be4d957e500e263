#pragma once
// Where the simulator talks to and from. `from` is the terminal's own loopback address: the
// server serves only registered terminals, which it knows by their address.
#include <QHostAddress>

namespace tavo::terminal {

struct Endpoint {
    QHostAddress server{QHostAddress::LocalHost};
    quint16 port = 0;
    QHostAddress from; // null: let the system choose
    int timeoutMs = 10000;
};

} // namespace tavo::terminal
