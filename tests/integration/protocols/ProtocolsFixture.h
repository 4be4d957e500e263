#pragma once
// The three listeners on loopback against a scratch database of their own and the real engine:
// the server on 127.0.0.1 (ports picked by the system), terminals and stations at 127.0.0.2 and up.
#include <QByteArray>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

#include "ClientTracker.h"
#include "Database.h"
#include "DbTest.h"
#include "DiscoveryListener.h"
#include "EventLog.h"
#include "FingerRegistry.h"
#include "RecordingObserver.h"
#include "RecordingReporter.h"
#include "ServiceState.h"
#include "StationHandlers.h"
#include "StationListener.h"
#include "Storage.h"
#include "TerminalHandlers.h"
#include "TerminalListener.h"
#include "TransactionLog.h"
#include "TransactionSpool.h"
#include "api/FpEngineX.h"

namespace tavo::test {

// A terminal's one exchange: everything the server sent before it closed.
struct TerminalAnswer {
    QByteArray bytes;
    bool closed = false; // the server closed the connection (within the wait)
};

class ProtocolsFixture : public DbTest {
protected:
    static constexpr int kTerminalReadTimeoutMs = 1500;
    static constexpr int kStationIdleTimeoutMs = 5000;

    void SetUp() override;
    void TearDown() override;
    // Suffix of the scratch database; programs that reuse the fixture pick their own.
    virtual QString scratchSuffix() const { return QStringLiteral("protocols"); }

    // Polls until the condition holds or the time is up; whether it held. Work done on connection
    // threads lands a little after the reply on a loaded machine.
    static bool eventually(const std::function<bool()>& condition, int timeoutMs = 5000);
    void addUser(int user, int tzg = 1, const char* valid = "Y");
    void addDevice(int deviceId, const QString& ip, const char* valid, int server = 1);

    TerminalAnswer terminalExchange(const std::vector<std::uint8_t>& request, const QString& from = QStringLiteral("127.0.0.2"));
    quint16 terminalPort() const { return m_terminalListener->port(); }
    quint16 stationPort() const { return m_stationListener->port(); }

    // Real images: the folder, or an empty text when the FVC set is not on this machine.
    static QString fvcFolder();
    static std::vector<std::uint8_t> fileBytes(const QString& path);
    // Impression 1..4 of a finger: the FVC image when the set is here, else a synthetic print.
    std::vector<std::uint8_t> fingerImage(int finger, int impression);
    // The template text of an image, as a station or the console would store it.
    std::string templateOf(const std::vector<std::uint8_t>& image);
    // Stores the finger for the user in TEMPLATE and in the zone cache.
    void enrollDirectly(int user, const std::vector<std::uint8_t>& image);

    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_database;
    std::unique_ptr<Storage> m_storage;
    RecordingReporter m_reporter;
    RecordingObserver m_observer;
    std::unique_ptr<EventLog> m_log;
    std::unique_ptr<TransactionSpool> m_spool;
    std::unique_ptr<TransactionLog> m_transactions;
    fp::FpEngineX m_engine;
    ServiceState m_service;
    int m_cache = 0;
    std::unique_ptr<ClientTracker> m_clients;
    std::unique_ptr<FingerRegistry> m_fingers;
    std::unique_ptr<TerminalHandlers> m_terminalHandlers;
    std::unique_ptr<StationHandlers> m_stationHandlers;
    std::unique_ptr<TerminalListener> m_terminalListener;
    std::unique_ptr<StationListener> m_stationListener;
};

} // namespace tavo::test
