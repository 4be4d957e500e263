/*
 * Resolves a host name to its first IPv4 address by asking a given name server for A records
 * through QDnsLookup, not the system resolver. Every outcome reaches the callback later, through
 * the event loop, including rejected input. Callers therefore see the same deferred call whether
 * or not a query ran.
 */
#include "HostResolver.h"

#include "LoopbackGuard.h"

#include <QDnsLookup>
#include <QHostAddress>
#include <QTimer>

namespace tavo::client {

void HostResolver::GetIP(const QString& hostName, const QString& nameServer, Done done)
{
    const QHostAddress server(nameServer);
    if (server.isNull() || server.protocol() != QAbstractSocket::IPv4Protocol) {
        // A zero-length timer defers the report, so done never runs before GetIP has returned.
        QTimer::singleShot(0, this, [done, nameServer] { done({}, QStringLiteral("DNS server %1 is not an IPv4 address").arg(nameServer)); });
        return;
    }
    if (hostName.trimmed().isEmpty()) {
        QTimer::singleShot(0, this, [done] { done({}, QStringLiteral("no host name to resolve")); });
        return;
    }
    // Under the loopback-only switch this ends the program before any query goes out.
    guardContact(server, "a name-server query");
    auto* lookup = new QDnsLookup(QDnsLookup::A, hostName, server, this);
    connect(lookup, &QDnsLookup::finished, this, [lookup, hostName, done] {
        lookup->deleteLater();
        if (lookup->error() != QDnsLookup::NoError) {
            done({}, QStringLiteral("%1 could not be resolved: %2").arg(hostName, lookup->errorString()));
            return;
        }
        const auto records = lookup->hostAddressRecords();
        // The first IPv4 record wins. A reply with none reports "no address record".
        for (const auto& record : records) {
            if (record.value().protocol() == QAbstractSocket::IPv4Protocol) {
                done(record.value().toString(), {});
                return;
            }
        }
        done({}, QStringLiteral("%1 has no address record").arg(hostName));
    });
    lookup->lookup();
}

} // namespace tavo::client
