#pragma once
// The identification server's parts, one assembly for the console and the headless server: built in
// the order they depend on and torn down in the reverse. Lives on the thread whose event loop runs
// the timers.
#include "ClientTracker.h"
#include "FingerRegistry.h"
#include "HousekeepingTimers.h"
#include "ServerListeners.h"
#include "ServiceController.h"
#include "ServiceState.h"
#include "TransactionLog.h"
#include "TransactionSpool.h"
#include "api/FpEngineX.h"

namespace tavo {

class EventLog;
class FailureReporter;
class Storage;

struct ServerParts {
    // The error boxes of the service steps go to `dialogs` (shown by the console, logged headless).
    ServerParts(Storage& storage, EventLog& log, FailureReporter& dialogs, ServiceOptions options);
    ~ServerParts();
    ServerParts(const ServerParts&) = delete;
    ServerParts& operator=(const ServerParts&) = delete;

    // The parts that run from program start to end: the transaction spool and its retries, the
    // station port, the housekeeping timers. Failures are logged; the service start does not depend
    // on them.
    void open();
    // The orderly end: timers, the station port (its exchanges in flight finished), the service when it
    // still runs (terminal listeners first, then cache and engine), the spool's retries.
    void close();

    EventLog& log;
    fp::FpEngineX engine;
    ServiceState state;
    TransactionSpool spool;
    ClientTracker clients;
    TransactionLog transactions;
    FingerRegistry fingers;
    ServerListeners listeners;
    ServiceController service;
    HousekeepingTimers timers;

private:
    bool m_open = false;
};

} // namespace tavo
