#pragma once
// A terminal's sign of life: a datagram to the server's discovery port every few seconds, sent
// from the terminal's own address and port 4371, where the server's "OK" comes back.
#include "Endpoint.h"
#include "core/Result.h"

#include <functional>
#include <string>

namespace tavo::terminal {

struct HeartbeatOptions {
    Endpoint endpoint;          // port: the server's discovery port
    quint16 localPort = 4371;   // the server answers to this port whatever we send from
    int intervalMs = 5000;
    int count = 0;              // 0: until stopped
    std::string payload = "REQ";
};

struct HeartbeatEvent {
    int sequence = 0;
    bool answered = false;
    QString replyFrom;
    double replyMs = 0;
    QByteArray reply; // what came back, "OK" from a server that knows us
};

// Runs the heartbeats and reports each one; IoError when the local address cannot be bound.
fp::Status runHeartbeats(const HeartbeatOptions& options, const std::function<void(const HeartbeatEvent&)>& report);

} // namespace tavo::terminal
