#pragma once
// The identification server behind the console: the same assembly of parts as the headless server
// (ServerParts), with the console's observer and error boxes.
// Lives on the window thread; the service runs its steps there, in the service window.
#include <memory>

#include "ServerOptions.h"

namespace tavo {
class ClientTracker;
class DataModule;
class EventLog;
class FailureReporter;
class HousekeepingTimers;
class ServiceController;
class ServerListeners;
} // namespace tavo

namespace tavo::console {

class ConsoleServer {
public:
    ConsoleServer(DataModule& data, EventLog& log, FailureReporter& dialogs, const ServerOptions& options);
    ~ConsoleServer();
    ConsoleServer(const ConsoleServer&) = delete;
    ConsoleServer& operator=(const ConsoleServer&) = delete;

    ServiceController& service();
    ClientTracker& clients();
    HousekeepingTimers& timers();
    ServerListeners& listeners();

    // The parts that run from program start to end: the station port, the transaction spool, the timers.
    void open();
    // The orderly end: timers, the service (listeners first, then cache and engine), the station port.
    void close();

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

} // namespace tavo::console
