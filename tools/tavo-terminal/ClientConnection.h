#pragma once
// One request/reply connection from the simulator to a server or terminal: bound to the terminal's own
// address, connected, the request written and the reply awaited, all within the endpoint's time-out.
// The three clients differ only in how they read what comes back.
#include <QByteArray>
#include <QDeadlineTimer>
#include <QTcpSocket>

#include <string>

#include "Endpoint.h"
#include "core/Result.h"

namespace tavo::terminal {

class ClientConnection {
public:
    explicit ClientConnection(const Endpoint& endpoint);

    // "host:port", for messages.
    const std::string& target() const { return m_target; }

    // Binds to the endpoint's `from` address (when set) and connects; the reply deadline starts here.
    fp::Status open();
    // All of the bytes, or an error once the deadline has passed.
    fp::Status send(const char* data, std::size_t size);

    enum class Wait { Data, TimedOut, Closed };
    // Returns once bytes are waiting to be read, the deadline has passed or the peer has closed.
    Wait waitForData();
    QByteArray readAll() { return m_socket.readAll(); }
    // Hangs up politely, waiting a moment for the peer to see it.
    void close();

private:
    fp::Error networkError(const std::string& what) const;

    const Endpoint& m_endpoint;
    std::string m_target;
    QTcpSocket m_socket;
    QDeadlineTimer m_deadline;
};

} // namespace tavo::terminal
