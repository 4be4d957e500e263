#pragma once
// One identification server as the headless program runs it, found in SERVER by its loopback address,
// with its own engine, listeners (ports picked by the system) and one terminal of its own on another
// loopback address. Header only: tests that use it link the service and terminal-simulator libraries.
#include <QHostAddress>

#include <cstdint>
#include <vector>

#include "ClientTracker.h"
#include "Database.h"
#include "EventLog.h"
#include "FingerRegistry.h"
#include "RecordingObserver.h"
#include "RecordingReporter.h"
#include "ServerListeners.h"
#include "ServiceController.h"
#include "ServiceState.h"
#include "Storage.h"
#include "SyntheticFinger.h"
#include "TerminalClient.h"
#include "TerminalListener.h"
#include "TerminalReplyDecoder.h"
#include "TerminalRequestEncoder.h"
#include "TransactionLog.h"
#include "TransactionSpool.h"
#include "api/FpEngineX.h"

namespace tavo::test {

class IdentificationServer {
public:
    IdentificationServer(const DbSettings& settings, const QString& ip, const QString& terminalIp, const QString& folder)
        : m_database(settings), m_storage(m_database, m_dialogs),
          m_log(folder + QStringLiteral("/TAVO LOG"), m_observer), m_spool(folder + QStringLiteral("/spool")),
          m_transactions(m_storage, m_log, m_spool), m_clients(m_storage, m_log),
          m_fingers(m_storage, m_log, m_engine, m_state),
          m_listeners(TerminalContext{m_storage, m_log, m_engine, m_state, m_clients, m_transactions, m_fingers},
                      ListenerPorts{0, 0, 0, 0}),
          m_service(ServiceContext{m_storage, m_log, m_dialogs, m_engine, m_state, m_clients, m_listeners, &m_transactions},
                    ServiceOptions{ip, ListenerPorts{0, 0, 0, 0}, 0, 0}),
          m_ip(ip), m_terminalIp(terminalIp)
    {
    }

    bool openSpool() { return m_spool.open().ok(); }
    // A full load of the zone's templates: the service started (again).
    bool fullLoad()
    {
        if (m_service.running())
            m_service.StartService(ServiceMode::Stop);
        return m_service.StartService(ServiceMode::Start);
    }
    // The user number the server answers its terminal with (0: nobody), -1 on no answer.
    int identify(const std::vector<std::uint8_t>& request)
    {
        terminal::Endpoint endpoint;
        endpoint.server = QHostAddress(m_ip);
        endpoint.port = m_listeners.terminals().port();
        endpoint.from = QHostAddress(m_terminalIp);
        auto body = terminal::TerminalClient(endpoint).exchange(request);
        if (!body)
            return -1;
        auto record = protocol::parseIdentityRecord(*body);
        return record ? int(record->userId) : -1;
    }
    // The template text of impression 1 of a synthetic finger, as enrollment stores it.
    QString fingerTemplate(std::uint32_t finger)
    {
        return QString::fromStdString(templateOfImage(m_engine, syntheticFingerPgm(finger, 1)));
    }
    // What a terminal sends to identify impression 2 of that finger.
    static std::vector<std::uint8_t> identifyRequest(int terminalNo, std::uint32_t finger)
    {
        protocol::TerminalRequest identify;
        identify.command = 1;
        identify.terminalNo = static_cast<std::uint8_t>(terminalNo);
        identify.image = syntheticFingerPgm(finger, 2);
        return protocol::encodeTerminalRequest(identify);
    }
    QStringList dialogs() { return m_dialogs.failures(); }
    fp::FpEngineX& engine() { return m_engine; }
    ServiceController& service() { return m_service; }

private:
    RecordingReporter m_dialogs;
    RecordingObserver m_observer;
    Database m_database;
    Storage m_storage;
    EventLog m_log;
    TransactionSpool m_spool;
    TransactionLog m_transactions;
    fp::FpEngineX m_engine;
    ServiceState m_state;
    ClientTracker m_clients;
    FingerRegistry m_fingers;
    ServerListeners m_listeners;
    ServiceController m_service;
    QString m_ip;
    QString m_terminalIp;
};

} // namespace tavo::test
