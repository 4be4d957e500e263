#include "ServiceFixture.h"

#include <QRegularExpression>
#include <QSqlQuery>

#include "integration/server/TestDatabase.h"
#include "synth/Synth.h"

namespace tavo::test {

std::optional<DbSettings> ServiceFixture::s_settings;
QString ServiceFixture::s_skipReason;
QString ServiceFixture::s_setupError;

namespace {

class ScratchCleanup final : public ::testing::Environment {
public:
    void TearDown() override
    {
        QString why;
        if (auto settings = scratchSettings(QStringLiteral("service"), &why))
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

void WindowObserver::eventLine(const QString& line)
{
    std::lock_guard lock(m_mutex);
    m_events << withoutStamp(line);
}

void WindowObserver::statusLine(const QString& line)
{
    std::lock_guard lock(m_mutex);
    m_statuses << withoutStamp(line);
}

void WindowObserver::serviceLabel(const QString& name, const QString& text)
{
    std::lock_guard lock(m_mutex);
    m_labels << name + QLatin1Char('=') + text;
}

void WindowObserver::serviceProgress(int position)
{
    std::lock_guard lock(m_mutex);
    m_progress << position;
}

QStringList WindowObserver::events()
{
    std::lock_guard lock(m_mutex);
    return m_events;
}

QStringList WindowObserver::statuses()
{
    std::lock_guard lock(m_mutex);
    return m_statuses;
}

QStringList WindowObserver::labels()
{
    std::lock_guard lock(m_mutex);
    return m_labels;
}

QList<int> WindowObserver::progress()
{
    std::lock_guard lock(m_mutex);
    return m_progress;
}

void WindowObserver::clear()
{
    std::lock_guard lock(m_mutex);
    m_events.clear();
    m_statuses.clear();
    m_labels.clear();
    m_progress.clear();
}

void DialogRecorder::reportFailure(const QString& text)
{
    std::lock_guard lock(m_mutex);
    m_dialogs << text;
}

QStringList DialogRecorder::dialogs()
{
    std::lock_guard lock(m_mutex);
    return m_dialogs;
}

void ServiceFixture::SetUpTestSuite()
{
    ensureApplication();
    if (s_settings || !s_skipReason.isEmpty())
        return;
    s_settings = scratchSettings(QStringLiteral("service"), &s_skipReason);
    if (s_settings)
        s_setupError = recreateScratchDatabase(*s_settings);
}

void ServiceFixture::SetUp()
{
    if (!s_settings)
        GTEST_SKIP() << s_skipReason.toStdString();
    ASSERT_TRUE(s_setupError.isEmpty()) << s_setupError.toStdString();
    ASSERT_TRUE(m_dir.isValid());
    m_directDatabase = std::make_unique<Database>(*s_settings);
    m_direct = std::make_unique<Storage>(*m_directDatabase, m_dialogs);
    m_proxy = std::make_unique<TcpProxy>(static_cast<std::uint16_t>(s_settings->port));
    ASSERT_TRUE(m_proxy->start());
    DbSettings relayed = *s_settings;
    relayed.server = QStringLiteral("127.0.0.1");
    relayed.port = m_proxy->port();
    m_database = std::make_unique<Database>(relayed);
    m_storage = std::make_unique<Storage>(*m_database, m_dialogs);
    for (const char* table : {"USER", "TEMPLATE", "ZONE", "SERVER", "DEVICE", "CLIENT", "GENERAL_LOG", "SYSLOG"})
        exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
    setSetting(7, QStringLiteral("0"));
    exec(QStringLiteral("INSERT INTO ZONE(ZN_ID, ZN_NAME) VALUES (3, 'zone3')"));
    exec(QStringLiteral("INSERT INTO SERVER(SVR_ID, SVR_NAME, SVR_IP, ZN_ID) VALUES (5, 'svr5', '127.0.0.1', 3)"));

    m_log = std::make_unique<EventLog>(m_dir.filePath(QStringLiteral("TAVO LOG")), m_observer);
    m_spool = std::make_unique<TransactionSpool>(m_dir.filePath(QStringLiteral("spool")));
    ASSERT_TRUE(m_spool->open().ok());
    m_transactions = std::make_unique<TransactionLog>(*m_storage, *m_log, *m_spool);
    m_clients = std::make_unique<ClientTracker>(*m_storage, *m_log);
    m_fingers = std::make_unique<FingerRegistry>(*m_storage, *m_log, m_engine, m_state);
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
}

void ServiceFixture::exec(const QString& sql, const QVariantList& values)
{
    auto result = m_direct->query({sql, values});
    ASSERT_TRUE(result.ok()) << sql.toStdString() << ": " << result.error().message;
}

QString ServiceFixture::scalar(const QString& sql, const QVariantList& values)
{
    auto result = m_direct->query({sql, values});
    if (!result.ok()) {
        ADD_FAILURE() << sql.toStdString() << ": " << result.error().message;
        return {};
    }
    return result->next() ? result->value(0).toString() : QStringLiteral("<none>");
}

void ServiceFixture::setSetting(int key, const QString& value)
{
    exec(QStringLiteral("INSERT INTO SYSSETTING(SYS_ID, SYS_VALUE) VALUES (?, ?) ON DUPLICATE KEY UPDATE SYS_VALUE=?"),
         {key, value, value});
}

void ServiceFixture::addUser(int user)
{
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
    const fp::synth::Finger model = fp::synth::makeFinger(std::uint32_t(7000 + finger));
    fp::synth::ImpressionOptions options;
    options.partialChance = 0;
    const fp::Image image = fp::synth::renderImpression(model, fp::synth::growMaster(model), impression, options);
    const std::string header = "P5\n" + std::to_string(image.width) + " " + std::to_string(image.height) + "\n255\n";
    std::vector<std::uint8_t> bytes(header.begin(), header.end());
    bytes.insert(bytes.end(), image.pixels.begin(), image.pixels.end());
    return bytes;
}

QString ServiceFixture::fingerTemplate(int finger)
{
    const std::vector<std::uint8_t> bytes = fingerImage(finger, 1);
    constexpr fp::FpEngineX::CallerKey kKey = 91;
    std::array<int, 2> result{};
    auto extracted = m_engine.ExtractImageFromSensor(bytes, int(bytes.size()), false, result, kKey);
    EXPECT_TRUE(extracted.ok() && *extracted == 0);
    auto text = m_engine.FetchTemplateStr(kKey);
    EXPECT_TRUE(text.ok());
    m_engine.ForgetCaller(kKey);
    return text.ok() ? QString::fromStdString(*text) : QString();
}

} // namespace tavo::test
