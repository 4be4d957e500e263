#include "LoopbackGuard.h"

#include <cstdio>
#include <cstdlib>

namespace tavo::client {

bool loopbackOnly()
{
    return qEnvironmentVariableIntValue("TAVO_LOOPBACK_ONLY") == 1;
}

bool mayContact(const QHostAddress& address)
{
    if (!loopbackOnly())
        return true;
    // IPv4 loopback only: "::1" and mapped forms are not what the tests configure either.
    bool isIpv4 = false;
    const quint32 ip = address.toIPv4Address(&isIpv4);
    return isIpv4 && (ip >> 24) == 127;
}

void guardContact(const QHostAddress& address, const char* what)
{
    if (mayContact(address))
        return;
    std::fprintf(stderr, "TAVO_LOOPBACK_ONLY: refusing %s to %s, outside 127.0.0.0/8\n", what,
                 qPrintable(address.toString()));
    std::fflush(stderr);
    std::abort();
}

} // namespace tavo::client
