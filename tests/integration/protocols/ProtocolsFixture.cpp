#include "ProtocolsFixture.h"

#include "api/OperatingPoints.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>
#include <QThread>

#include "SyntheticFinger.h"

namespace tavo::test {

void ProtocolsFixture::SetUp()
{
    // Without a scratch database the test is skipped. The derived fixtures check IsSkipped before
    // doing their own setup.
    const DbSettings* scratch = scratchOrSkip(scratchSuffix());
    if (!scratch)
        return;
    ASSERT_TRUE(m_dir.isValid());
    m_database = std::make_unique<Database>(*scratch);
    m_storage = std::make_unique<Storage>(*m_database, m_reporter);
    m_checks = m_storage.get();
    // These tables are emptied for every test, so rows one test adds never reach the next.
    emptyTables({"USER", "TEMPLATE", "DEPARTMENT", "SECTION", "ZONE", "SERVER", "DEVICE", "CLIENT", "GENERAL_LOG",
                 "SYSLOG", "DNS"});
    // TZG 1 and TZ 1 to 5 are kept as seed rows. Rows a test adds, such as TZ 6 and TZG 2, are
    // removed.
    exec(QStringLiteral("DELETE FROM TZG WHERE TZG_ID > 1"));
    exec(QStringLiteral("DELETE FROM TZ WHERE TZ_ID > 5"));
    // Setting 6 is reset to "0" because some tests raise it to "2".
    setSetting(6, QStringLiteral("0"));
    exec(QStringLiteral("INSERT INTO ZONE(ZN_ID, ZN_NAME) VALUES (1, 'zone1')"));
    exec(QStringLiteral("INSERT INTO SERVER(SVR_ID, SVR_NAME, SVR_IP, ZN_ID) VALUES (1, 'svr1', '127.0.0.1', 1)"));
    addDevice(7, QStringLiteral("127.0.0.2"), "Y");

    m_log = std::make_unique<EventLog>(m_dir.filePath(QStringLiteral("TAVO LOG")), m_observer);
    m_spool = std::make_unique<TransactionSpool>(m_dir.filePath(QStringLiteral("spool")));
    ASSERT_TRUE(m_spool->open().ok());
    m_transactions = std::make_unique<TransactionLog>(*m_storage, *m_log, *m_spool);
    // The thresholds of the seeded levels (1:N 6, 1:1 2), as the service sets them.
    ASSERT_TRUE(m_engine.SetThreshold(fp::OperatingPoints::identificationThreshold(6)).ok());
    ASSERT_TRUE(m_engine.SetOneToOneThreshold(fp::OperatingPoints::verificationThreshold(2)).ok());
    auto cache = m_engine.OpenFPCacheDB();
    ASSERT_TRUE(cache.ok());
    // A positive m_cache is what TearDown checks before freeing the cache.
    m_cache = *cache;
    m_service.set({true, m_cache, QStringLiteral("1"), QStringLiteral("1")});
    m_clients = std::make_unique<ClientTracker>(*m_storage, *m_log);
    ASSERT_TRUE(m_clients->LoadValidTerminals(QStringLiteral("1")).ok());
    m_fingers = std::make_unique<FingerRegistry>(*m_storage, *m_log, m_engine, m_service);
    const TerminalContext context{*m_storage, *m_log, m_engine, m_service, *m_clients, *m_transactions, *m_fingers};
    m_terminalHandlers = std::make_unique<TerminalHandlers>(context);
    m_stationHandlers = std::make_unique<StationHandlers>(context);
    m_terminalListener = std::make_unique<TerminalListener>(*m_terminalHandlers, kTerminalReadTimeoutMs);
    // At most five concurrent terminal connections. A test that needs more raises it before
    // connecting.
    m_terminalListener->setMaxConnections(5);
    auto started = m_terminalListener->start(QHostAddress(QStringLiteral("127.0.0.1")), 0);
    ASSERT_TRUE(started.ok()) << started.error().message;
    m_stationListener = std::make_unique<StationListener>(*m_stationHandlers, kStationIdleTimeoutMs);
    started = m_stationListener->start(QHostAddress(QStringLiteral("127.0.0.1")), 0);
    ASSERT_TRUE(started.ok()) << started.error().message;
}

void ProtocolsFixture::TearDown()
{
    // Listeners first: requests in flight finish before what they use goes away.
    if (m_terminalListener)
        m_terminalListener->stop();
    if (m_stationListener)
        m_stationListener->stop();
    // The cache is freed only when SetUp got as far as opening it.
    if (m_cache > 0)
        (void)m_engine.FreeFPCacheDB(m_cache);
}

// The condition is checked before any wait, so a condition that already holds returns true at
// once. Otherwise it is rechecked every 50 ms, about 100 times for the default 5000 ms, and false
// comes back once the time has passed.
bool ProtocolsFixture::eventually(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QThread::msleep(50);
    }
    return true;
}

void ProtocolsFixture::addUser(int user, int tzg, const char* valid)
{
    exec(QStringLiteral("INSERT INTO USER(USER_ID, USER_NAME, ZN_ID, TZG_ID, USER_VALID) VALUES (?, ?, 1, ?, ?)"),
         {user, QStringLiteral("user%1").arg(user), tzg, QString::fromLatin1(valid)});
}

void ProtocolsFixture::addDevice(int deviceId, const QString& ip, const char* valid, int server)
{
    exec(QStringLiteral("INSERT INTO DEVICE(DEV_ID, DEV_IP, DEV_VALID, SVR_ID) VALUES (?, ?, ?, ?)"),
         {deviceId, ip, QString::fromLatin1(valid), server});
}

TerminalAnswer ProtocolsFixture::terminalExchange(const std::vector<std::uint8_t>& request, const QString& from)
{
    TerminalAnswer answer;
    QTcpSocket socket;
    if (!socket.bind(QHostAddress(from), 0)) {
        ADD_FAILURE() << "cannot bind " << from.toStdString();
        return answer;
    }
    socket.connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), terminalPort());
    if (!socket.waitForConnected(5000)) {
        ADD_FAILURE() << "no connection to the terminal port";
        return answer;
    }
    socket.write(reinterpret_cast<const char*>(request.data()), qint64(request.size()));
    socket.waitForBytesWritten(5000);
    QElapsedTimer timer;
    timer.start();
    // Bytes gather across reads until the server closes or 15 seconds pass. A connection still
    // open at the end leaves closed false.
    while (timer.elapsed() < 15000) {
        if (socket.state() != QAbstractSocket::ConnectedState && socket.bytesAvailable() == 0) {
            answer.closed = true;
            break;
        }
        // A read that times out while the connection is still up just waits again. Once the
        // connection is down, whatever arrived last is kept.
        if (!socket.waitForReadyRead(200) && socket.state() != QAbstractSocket::ConnectedState) {
            answer.bytes += socket.readAll();
            answer.closed = true;
            break;
        }
        answer.bytes += socket.readAll();
    }
    return answer;
}

QString ProtocolsFixture::fvcFolder()
{
    // TAVO_TEST_SYNTHETIC_FINGERS=1 runs the tests on the synthetic fingers even where the real set is.
    if (qEnvironmentVariableIntValue("TAVO_TEST_SYNTHETIC_FINGERS") == 1)
        return {};
    // The real set is used only when its file 101_1.tif exists.
    const QString folder = QStringLiteral(TAVO_FINGERPRINTS_DIR "/fvc2002/DB1_B");
    return QFileInfo(folder + QStringLiteral("/101_1.tif")).exists() ? folder : QString();
}

std::vector<std::uint8_t> ProtocolsFixture::fileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    return {data.begin(), data.end()};
}

std::vector<std::uint8_t> ProtocolsFixture::fingerImage(int finger, int impression)
{
    if (!fvcFolder().isEmpty()) {
        auto bytes = fileBytes(fvcFolder() + QStringLiteral("/%1_%2.tif").arg(finger).arg(impression));
        // A missing or unreadable image fails the test but still returns the empty bytes.
        EXPECT_FALSE(bytes.empty()) << "image " << finger << "_" << impression;
        return bytes;
    }
    // Without the real set: a synthetic finger of a fixed identity, sent as a PGM file would be.
    return syntheticFingerPgm(std::uint32_t(9000 + finger), impression);
}

std::string ProtocolsFixture::templateOf(const std::vector<std::uint8_t>& image)
{
    return templateOfImage(m_engine, image);
}

void ProtocolsFixture::enrollDirectly(int user, const std::vector<std::uint8_t>& image)
{
    const std::string text = templateOf(image);
    // The finger is stored both in TEMPLATE (index 0) and in the open cache, so identification
    // finds it without a reload.
    exec(QStringLiteral("INSERT INTO TEMPLATE(USER_ID, TPL_INDEX, TPL_DATA, DATE) VALUES (?, 0, ?, NOW())"),
         {user, QString::fromStdString(text)});
    ASSERT_TRUE(m_engine.AddRegTemplateStrToFPCacheDB(m_cache, user, text).ok());
}

} // namespace tavo::test
