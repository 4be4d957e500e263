#include "ProtocolsFixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QThread>

#include "integration/server/TestDatabase.h"
#include "synth/Synth.h"

#include <map>

namespace tavo::test {

std::optional<DbSettings> ProtocolsFixture::s_settings;
QString ProtocolsFixture::s_skipReason;
QString ProtocolsFixture::s_setupError;

namespace {

class ScratchCleanup final : public ::testing::Environment {
public:
    void TearDown() override
    {
        QString why;
        if (auto settings = scratchSettings(QStringLiteral("protocols"), &why))
            dropScratchDatabase(*settings);
    }
};

[[maybe_unused]] ::testing::Environment* const g_cleanup = ::testing::AddGlobalTestEnvironment(new ScratchCleanup);

QString withoutStamp(QString line)
{
    static const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d  \\d\\d:\\d\\d:\\d\\d(:\\d{3})?   "));
    return line.remove(stamp);
}

} // namespace

void ProtocolObserver::eventLine(const QString& line)
{
    std::lock_guard lock(m_mutex);
    m_events << withoutStamp(line);
}

void ProtocolObserver::statusLine(const QString& line)
{
    std::lock_guard lock(m_mutex);
    m_statuses << withoutStamp(line);
}

void ProtocolObserver::identifiedUser(const IdentifiedUser& user)
{
    std::lock_guard lock(m_mutex);
    m_identified << user.userId;
}

QStringList ProtocolObserver::events()
{
    std::lock_guard lock(m_mutex);
    return m_events;
}

QStringList ProtocolObserver::statuses()
{
    std::lock_guard lock(m_mutex);
    return m_statuses;
}

QStringList ProtocolObserver::identified()
{
    std::lock_guard lock(m_mutex);
    return m_identified;
}

void SilentReporter::reportFailure(const QString& text)
{
    std::lock_guard lock(m_mutex);
    m_failures << text;
}

QStringList SilentReporter::failures()
{
    std::lock_guard lock(m_mutex);
    return m_failures;
}

void ProtocolsFixture::SetUpTestSuite()
{
    ensureApplication();
    if (s_settings || !s_skipReason.isEmpty())
        return;
    s_settings = scratchSettings(QStringLiteral("protocols"), &s_skipReason);
    if (s_settings)
        s_setupError = recreateScratchDatabase(*s_settings);
}

void ProtocolsFixture::SetUp()
{
    if (!s_settings)
        GTEST_SKIP() << s_skipReason.toStdString();
    ASSERT_TRUE(s_setupError.isEmpty()) << s_setupError.toStdString();
    ASSERT_TRUE(m_dir.isValid());
    m_database = std::make_unique<Database>(*s_settings);
    m_storage = std::make_unique<Storage>(*m_database, m_reporter);
    for (const char* table : {"USER", "TEMPLATE", "DEPARTMENT", "SECTION", "ZONE", "SERVER", "DEVICE", "CLIENT",
                              "GENERAL_LOG", "SYSLOG", "DNS"})
        exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
    exec(QStringLiteral("DELETE FROM TZG WHERE TZG_ID > 1"));
    exec(QStringLiteral("DELETE FROM TZ WHERE TZ_ID > 5"));
    setSetting(6, QStringLiteral("0"));
    exec(QStringLiteral("INSERT INTO ZONE(ZN_ID, ZN_NAME) VALUES (1, 'zone1')"));
    exec(QStringLiteral("INSERT INTO SERVER(SVR_ID, SVR_NAME, SVR_IP, ZN_ID) VALUES (1, 'svr1', '127.0.0.1', 1)"));
    addDevice(7, QStringLiteral("127.0.0.2"), "Y");

    m_log = std::make_unique<EventLog>(m_dir.filePath(QStringLiteral("TAVO LOG")), m_observer);
    m_spool = std::make_unique<TransactionSpool>(m_dir.filePath(QStringLiteral("spool")));
    ASSERT_TRUE(m_spool->open().ok());
    m_transactions = std::make_unique<TransactionLog>(*m_storage, *m_log, *m_spool);
    // The levels of the seeded settings (1:N 6, 1:1 2), ten engine points each, as the service sets them.
    ASSERT_TRUE(m_engine.SetThreshold(60).ok());
    ASSERT_TRUE(m_engine.SetOneToOneThreshold(20).ok());
    auto cache = m_engine.OpenFPCacheDB();
    ASSERT_TRUE(cache.ok());
    m_cache = *cache;
    m_service.set({true, m_cache, QStringLiteral("1"), QStringLiteral("1")});
    m_clients = std::make_unique<ClientTracker>(*m_storage, *m_log);
    ASSERT_TRUE(m_clients->LoadValidTerminals(QStringLiteral("1")).ok());
    m_fingers = std::make_unique<FingerRegistry>(*m_storage, *m_log, m_engine, m_service);
    const TerminalContext context{*m_storage, *m_log, m_engine, m_service, *m_clients, *m_transactions, *m_fingers};
    m_terminalHandlers = std::make_unique<TerminalHandlers>(context);
    m_stationHandlers = std::make_unique<StationHandlers>(context);
    m_terminalListener = std::make_unique<TerminalListener>(*m_terminalHandlers, kTerminalReadTimeoutMs);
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
    if (m_cache > 0)
        (void)m_engine.FreeFPCacheDB(m_cache);
}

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

void ProtocolsFixture::exec(const QString& sql, const QVariantList& values)
{
    auto result = m_storage->query({sql, values});
    ASSERT_TRUE(result.ok()) << sql.toStdString() << ": " << result.error().message;
}

QString ProtocolsFixture::scalar(const QString& sql, const QVariantList& values)
{
    auto result = m_storage->query({sql, values});
    if (!result.ok()) {
        ADD_FAILURE() << sql.toStdString() << ": " << result.error().message;
        return {};
    }
    return result->next() ? result->value(0).toString() : QStringLiteral("<none>");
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

void ProtocolsFixture::setSetting(int key, const QString& value)
{
    exec(QStringLiteral("INSERT INTO SYSSETTING(SYS_ID, SYS_VALUE) VALUES (?, ?) ON DUPLICATE KEY UPDATE SYS_VALUE=?"),
         {key, value, value});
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
    while (timer.elapsed() < 15000) {
        if (socket.state() != QAbstractSocket::ConnectedState && socket.bytesAvailable() == 0) {
            answer.closed = true;
            break;
        }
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
        EXPECT_FALSE(bytes.empty()) << "image " << finger << "_" << impression;
        return bytes;
    }
    // Without the real set: a synthetic finger of a fixed identity, sent as a PGM file would be.
    static std::mutex mutex;
    static std::map<int, fp::synth::MasterPrint> masters;
    std::lock_guard lock(mutex);
    const fp::synth::Finger model = fp::synth::makeFinger(std::uint32_t(9000 + finger));
    auto master = masters.find(finger);
    if (master == masters.end())
        master = masters.emplace(finger, fp::synth::growMaster(model)).first;
    fp::synth::ImpressionOptions options;
    options.partialChance = 0; // every impression must be enrollable
    const fp::Image image = fp::synth::renderImpression(model, master->second, impression, options);
    const std::string header = "P5\n" + std::to_string(image.width) + " " + std::to_string(image.height) + "\n255\n";
    std::vector<std::uint8_t> bytes(header.begin(), header.end());
    bytes.insert(bytes.end(), image.pixels.begin(), image.pixels.end());
    return bytes;
}

std::string ProtocolsFixture::templateOf(const std::vector<std::uint8_t>& image)
{
    constexpr fp::FpEngineX::CallerKey kTestKey = 77;
    std::array<int, 2> result{};
    auto extracted = m_engine.ExtractImageFromSensor(image, int(image.size()), false, result, kTestKey);
    EXPECT_TRUE(extracted.ok() && *extracted == 0);
    auto text = m_engine.FetchTemplateStr(kTestKey);
    EXPECT_TRUE(text.ok());
    return text.ok() ? *text : std::string();
}

void ProtocolsFixture::enrollDirectly(int user, const std::vector<std::uint8_t>& image)
{
    const std::string text = templateOf(image);
    exec(QStringLiteral("INSERT INTO TEMPLATE(USER_ID, TPL_INDEX, TPL_DATA, DATE) VALUES (?, 0, ?, NOW())"),
         {user, QString::fromStdString(text)});
    ASSERT_TRUE(m_engine.AddRegTemplateStrToFPCacheDB(m_cache, user, text).ok());
}

} // namespace tavo::test
