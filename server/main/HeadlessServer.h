#pragma once
// The identification service without windows: everything the service needs, built in the order it
// depends on and torn down in the reverse, around one event loop that runs until SIGINT or SIGTERM.
#include <memory>

#include "ServerOptions.h"

namespace tavo {

class DataModule;
class EventLog;

class HeadlessServer {
public:
    HeadlessServer(DataModule& data, EventLog& log, ServerOptions options);
    ~HeadlessServer();
    HeadlessServer(const HeadlessServer&) = delete;
    HeadlessServer& operator=(const HeadlessServer&) = delete;

    // Starts the station port and the service, serves until a stop signal, then stops in order:
    // every listener closed (requests in flight finished), cache freed, engine stopped. The exit
    // status: 0 after an orderly stop, non-zero when the service could not start.
    int run();

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
    ListenerPorts m_ports;
};

} // namespace tavo
