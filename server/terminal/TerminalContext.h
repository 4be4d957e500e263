#pragma once
// What the request handlers of both ports work with: the database, the logs, the engine, the running
// service's state, the client list, the transaction record and the enrollment steps.
namespace fp {
class FpEngineX;
}

namespace tavo {

class ClientTracker;
class EventLog;
class FingerRegistry;
class ServiceState;
class Storage;
class TransactionLog;

struct TerminalContext {
    Storage& storage;
    EventLog& log;
    fp::FpEngineX& engine;
    ServiceState& service;
    ClientTracker& clients;
    TransactionLog& transactions;
    FingerRegistry& fingers;
};

} // namespace tavo
