/*
 * Builds a service stack that reaches its database through a relay, so a test can cut the
 * service's connection while its own checks keep going straight to the scratch database. SetUp
 * opens both connections, clears the tables and seeds zone 3 and server 5. It then builds the log,
 * spool, transaction log, client tracker, finger registry, listeners and controller in that order,
 * because each later object takes references to the earlier ones. The helpers insert users and
 * templates and build the encoded request a registered terminal would send.
 */
#include "ServiceFixture.h"

#include "SyntheticFinger.h"
#include "TerminalRequestEncoder.h"

namespace tavo::test {

void ServiceFixture::SetUp()
{
    // When no scratch database is available this returns before anything is built, so every member
    // pointer stays empty.
    const DbSettings* scratch = scratchOrSkip(QStringLiteral("service"));
    if (!scratch)
        return;
    ASSERT_TRUE(m_dir.isValid());
    m_directDatabase = std::make_unique<Database>(*scratch);
    m_direct = std::make_unique<Storage>(*m_directDatabase, m_dialogs);
    m_checks = m_direct.get();
    // The relay forwards to the scratch server's port; the service's settings below are pointed at
    // the relay's own loopback port instead.
    m_proxy = std::make_unique<TcpProxy>(static_cast<std::uint16_t>(scratch->port));
    ASSERT_TRUE(m_proxy->start());
    DbSettings relayed = *scratch;
    relayed.server = QStringLiteral("127.0.0.1");
    relayed.port = m_proxy->port();
    m_database = std::make_unique<Database>(relayed);
    m_storage = std::make_unique<Storage>(*m_database, m_dialogs);
    // SYSSETTING is not in this list, so its seeded rows survive between tests; only row 7 is
    // reset on the next line.
    emptyTables({"USER", "TEMPLATE", "ZONE", "SERVER", "DEVICE", "CLIENT", "GENERAL_LOG", "SYSLOG"});
    // A purge setting of "0" gives an empty cutoff (see PurgeCutoff), so a start's purge deletes
    // nothing unless a test sets another value.
    setSetting(7, QStringLiteral("0"));
    exec(QStringLiteral("INSERT INTO ZONE(ZN_ID, ZN_NAME) VALUES (3, 'zone3')"));
    exec(QStringLiteral("INSERT INTO SERVER(SVR_ID, SVR_NAME, SVR_IP, ZN_ID) VALUES (5, 'svr5', '127.0.0.1', 3)"));

    m_log = std::make_unique<EventLog>(m_dir.filePath(QStringLiteral("TAVO LOG")), m_observer);
    m_spool = std::make_unique<TransactionSpool>(m_dir.filePath(QStringLiteral("spool")));
    ASSERT_TRUE(m_spool->open().ok());
    m_transactions = std::make_unique<TransactionLog>(*m_storage, *m_log, *m_spool);
    m_clients = std::make_unique<ClientTracker>(*m_storage, *m_log);
    m_fingers = std::make_unique<FingerRegistry>(*m_storage, *m_log, m_engine, m_state);
    // Port 0 lets the system choose each listener port; tests read the chosen ports back from the
    // listeners.
    const ListenerPorts ports{0, 0, 0, 0};
    m_listeners = std::make_unique<ServerListeners>(
        TerminalContext{*m_storage, *m_log, m_engine, m_state, *m_clients, *m_transactions, *m_fingers}, ports);
    m_service = std::make_unique<ServiceController>(
        ServiceContext{*m_storage, *m_log, m_dialogs, m_engine, m_state, *m_clients, *m_listeners, m_transactions.get()},
        ServiceOptions{QStringLiteral("127.0.0.1"), ports, 0, 0});
}

void ServiceFixture::TearDown()
{
    m_service.reset(); // stops a running service: listeners closed before the cache goes
    m_listeners.reset();
    m_checks = nullptr;
}

void ServiceFixture::addUser(int user)
{
    // Users go into zone 3, the server's zone, with TZG_ID 1 and valid 'Y', so the zone load picks
    // them up.
    exec(QStringLiteral("INSERT INTO USER(USER_ID, USER_NAME, ZN_ID, TZG_ID, USER_VALID) VALUES (?, ?, 3, 1, 'Y')"),
         {user, QStringLiteral("user%1").arg(user)});
}

void ServiceFixture::addTemplate(int user, int slot, const QString& text)
{
    exec(QStringLiteral("INSERT INTO TEMPLATE(USER_ID, TPL_INDEX, TPL_DATA, DATE) VALUES (?, ?, ?, NOW())"),
         {user, slot, text});
}

std::vector<std::uint8_t> ServiceFixture::fingerImage(int finger, int impression)
{
    // The same finger number always gives the same seed, so impressions of one finger come from
    // one identity.
    return syntheticFingerPgm(std::uint32_t(7000 + finger), impression);
}

QString ServiceFixture::fingerTemplate(int finger)
{
    return QString::fromStdString(templateOfImage(m_engine, fingerImage(finger, 1)));
}

std::vector<std::uint8_t> ServiceFixture::enrolUserOneAndTerminalFour()
{
    addUser(1);
    addTemplate(1, 0, fingerTemplate(1));
    // Terminal 4 is tied to server 5 at 127.0.0.2.
    exec(QStringLiteral("INSERT INTO DEVICE(DEV_ID, DEV_IP, DEV_VALID, SVR_ID) VALUES (4, '127.0.0.2', 'Y', 5)"));
    protocol::TerminalRequest identify;
    identify.command = 1;
    identify.terminalNo = 4;
    // The request carries impression 2 while the stored template came from impression 1, so a
    // successful identification is a real match rather than the same image.
    identify.image = fingerImage(1, 2);
    return protocol::encodeTerminalRequest(identify);
}

} // namespace tavo::test
