#pragma once
// The service controller against a scratch database of its own (tavo_test_service), the real engine
// and real listeners on loopback (ports picked by the system), with an observer that keeps what the
// service window and the logs were shown.
#include <QTemporaryDir>

#include <memory>

#include "ClientTracker.h"
#include "Database.h"
#include "DbTest.h"
#include "EventLog.h"
#include "FingerRegistry.h"
#include "RecordingObserver.h"
#include "RecordingReporter.h"
#include "ServerListeners.h"
#include "ServiceController.h"
#include "ServiceState.h"
#include "Storage.h"
#include "TcpProxy.h"
#include "TransactionLog.h"
#include "TransactionSpool.h"
#include "api/FpEngineX.h"

namespace tavo::test {

class ServiceFixture : public DbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void addUser(int user);
    void addTemplate(int user, int slot, const QString& text);
    // Impression 1.. of a synthetic finger of the given identity, as the bytes of a PGM file.
    std::vector<std::uint8_t> fingerImage(int finger, int impression);
    // A template text the engine accepts, from impression 1 of that finger.
    QString fingerTemplate(int finger);
    // User 1 enrolled with finger 1 and terminal 4 registered at 127.0.0.2; the identification that
    // terminal sends with another impression of the finger.
    std::vector<std::uint8_t> enrolUserOneAndTerminalFour();

    ServiceController& service() { return *m_service; }

    QTemporaryDir m_dir;
    // The service reaches the database through a relay that a test may take down; the test's own checks
    // go straight to it.
    std::unique_ptr<TcpProxy> m_proxy;
    std::unique_ptr<Database> m_database;
    std::unique_ptr<Storage> m_storage;
    std::unique_ptr<Database> m_directDatabase;
    std::unique_ptr<Storage> m_direct;
    RecordingReporter m_dialogs;
    RecordingObserver m_observer;
    std::unique_ptr<EventLog> m_log;
    std::unique_ptr<TransactionSpool> m_spool;
    std::unique_ptr<TransactionLog> m_transactions;
    fp::FpEngineX m_engine;
    ServiceState m_state;
    std::unique_ptr<ClientTracker> m_clients;
    std::unique_ptr<FingerRegistry> m_fingers;
    std::unique_ptr<ServerListeners> m_listeners;
    std::unique_ptr<ServiceController> m_service;
};

} // namespace tavo::test
