#include "LogsFixture.h"

#include <QRegularExpression>

#include "integration/server/TestDatabase.h"

namespace tavo::test {

std::optional<DbSettings> LogsFixture::s_settings;
QString LogsFixture::s_skipReason;
QString LogsFixture::s_setupError;

namespace {

class ScratchCleanup final : public ::testing::Environment {
public:
    void TearDown() override
    {
        if (LogsFixture::scratchInUse())
            dropScratchDatabase(*LogsFixture::scratchInUse());
    }
};

[[maybe_unused]] ::testing::Environment* const g_cleanup = ::testing::AddGlobalTestEnvironment(new ScratchCleanup);

} // namespace

QStringList RecordingObserver::eventMessages()
{
    static const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d  \\d\\d:\\d\\d:\\d\\d:\\d{3}   "));
    QStringList messages;
    for (QString line : events())
        messages << line.remove(stamp);
    return messages;
}

void LogsFixture::SetUpTestSuite()
{
    ensureApplication();
    if (s_settings || !s_skipReason.isEmpty())
        return;
    s_settings = scratchSettings(QStringLiteral("logs"), &s_skipReason);
    if (s_settings)
        s_setupError = recreateScratchDatabase(*s_settings);
}

void LogsFixture::SetUp()
{
    if (!s_settings)
        GTEST_SKIP() << s_skipReason.toStdString();
    ASSERT_TRUE(s_setupError.isEmpty()) << s_setupError.toStdString();
    m_database = std::make_unique<Database>(*s_settings);
    m_storage = std::make_unique<Storage>(*m_database, m_reporter);
    for (const char* table : {"USER", "TEMPLATE", "DEPARTMENT", "ZONE", "SERVER", "DEVICE", "GENERAL_LOG", "SYSLOG"})
        exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
    exec(QStringLiteral("DELETE FROM TZG WHERE TZG_ID > 1"));
    exec(QStringLiteral("DELETE FROM TZ WHERE TZ_ID > 5"));
    exec(QStringLiteral("INSERT INTO SYSSETTING(SYS_ID, SYS_VALUE) VALUES (8, '60') ON DUPLICATE KEY UPDATE SYS_VALUE='60'"));
    ASSERT_TRUE(m_logRoot.isValid());
    m_log = std::make_unique<EventLog>(m_logRoot.filePath(QStringLiteral("TAVO LOG")), m_observer);
}

void LogsFixture::TearDown()
{
    m_log.reset();
    m_storage.reset();
    m_database.reset();
}

void LogsFixture::exec(const QString& sql, const QVariantList& values)
{
    auto result = m_storage->query({sql, values});
    ASSERT_TRUE(result.ok()) << sql.toStdString() << ": " << result.error().message;
}

QString LogsFixture::scalar(const QString& sql, const QVariantList& values)
{
    auto result = m_storage->query({sql, values});
    if (!result.ok()) {
        ADD_FAILURE() << sql.toStdString() << ": " << result.error().message;
        return {};
    }
    return result->next() ? result->value(0).toString() : QStringLiteral("<none>");
}

void LogsFixture::addUser(int user, int department, int zone, int tzg, const char* valid)
{
    exec(QStringLiteral("INSERT INTO USER(USER_ID, USER_NAME, DEP_ID, ZN_ID, TZG_ID, USER_VALID) VALUES (?, ?, ?, ?, ?, ?)"),
         {user, QStringLiteral("user%1").arg(user), department, zone, tzg, QString::fromLatin1(valid)});
}

void LogsFixture::addDepartment(int department, int zone)
{
    exec(QStringLiteral("INSERT INTO DEPARTMENT(DEP_ID, DEP_NAME, ZN_ID) VALUES (?, ?, ?)"),
         {department, QStringLiteral("dep%1").arg(department), zone});
}

void LogsFixture::addZone(int zone)
{
    exec(QStringLiteral("INSERT INTO ZONE(ZN_ID, ZN_NAME) VALUES (?, ?)"), {zone, QStringLiteral("zone%1").arg(zone)});
}

void LogsFixture::addServer(int server, int zone, const QString& ip)
{
    exec(QStringLiteral("INSERT INTO SERVER(SVR_ID, SVR_NAME, SVR_IP, ZN_ID) VALUES (?, ?, ?, ?)"),
         {server, QStringLiteral("svr%1").arg(server), ip, zone});
}

} // namespace tavo::test
