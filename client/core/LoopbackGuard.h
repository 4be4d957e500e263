#pragma once
// A switch for test runs and demos: with TAVO_LOOPBACK_ONLY=1 in the environment the station refuses,
// loudly, to send anything to an address outside 127.0.0.0/8. A refused address ends the program with
// a message on standard error, so a test that would reach a real network fails instead of passing quietly.
#include <QHostAddress>
#include <QString>

namespace tavo::client {

bool loopbackOnly();
// Whether the address may be contacted now: always, unless the switch is on and it is not loopback.
bool mayContact(const QHostAddress& address);
// Ends the program when the switch is on and the address is not loopback. `what` names the traffic.
void guardContact(const QHostAddress& address, const char* what);

} // namespace tavo::client
