#pragma once
// Name mode: the A record of the server's host name, asked of the name server the settings give
// (standard DNS over UDP port 53), never of the system's resolver.
#include <QObject>
#include <QString>

#include <functional>

namespace tavo::client {

class HostResolver : public QObject {
    Q_OBJECT
public:
    // address: the dotted IPv4 text of the first A record; error: why there is none (empty on success).
    using Done = std::function<void(const QString& address, const QString& error)>;

    explicit HostResolver(QObject* parent = nullptr) : QObject(parent) {}

    // `GetIP`: asks nameServer (an IPv4 address) for the A records of hostName; done runs once, later.
    void GetIP(const QString& hostName, const QString& nameServer, Done done);
};

} // namespace tavo::client
