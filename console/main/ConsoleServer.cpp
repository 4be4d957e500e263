/*
 * Wraps a ServerParts assembly behind a pointer so the header needs no server includes. Parts
 * builds the assembly from the data module's storage, the event log, the given failure reporter
 * and the options' local address and ports. The accessors hand out its members, and open and close
 * forward to it.
 */
#include "ConsoleServer.h"

#include "DataModule.h"
#include "ServerParts.h"

namespace tavo::console {

struct ConsoleServer::Parts {
    Parts(DataModule& data, EventLog& eventLog, FailureReporter& dialogs, const ServerOptions& options)
        : server(data.storage(), eventLog, dialogs, ServiceOptions{options.localIp, options.ports})
    {
    }

    ServerParts server;
};

ConsoleServer::ConsoleServer(DataModule& data, EventLog& log, FailureReporter& dialogs, const ServerOptions& options)
    : m_parts(std::make_unique<Parts>(data, log, dialogs, options))
{
}

ConsoleServer::~ConsoleServer()
{
    // The destructor closes unconditionally, so the parts are stopped in order even when close was
    // never called.
    close();
}

// These references stay valid only while this object lives; m_parts is set once in the constructor
// and not replaced.
ServiceController& ConsoleServer::service() { return m_parts->server.service; }
ClientTracker& ConsoleServer::clients() { return m_parts->server.clients; }
HousekeepingTimers& ConsoleServer::timers() { return m_parts->server.timers; }
ServerListeners& ConsoleServer::listeners() { return m_parts->server.listeners; }

void ConsoleServer::open()
{
    m_parts->server.open();
}

void ConsoleServer::close()
{
    // Normally the main window has stopped the service in its window already; the parts stop it otherwise.
    m_parts->server.close();
}

} // namespace tavo::console
