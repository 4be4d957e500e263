#include "DbFixture.h"

#include <QSqlError>

namespace tavo::test {

std::optional<DbSettings> DbFixture::s_settings;
QString DbFixture::s_skipReason;
QString DbFixture::s_setupError;

namespace {

// Leaves no scratch database behind once the whole program has run.
class ScratchCleanup final : public ::testing::Environment {
public:
    void TearDown() override;
};

} // namespace

void ScratchCleanup::TearDown()
{
    if (DbFixture::scratchInUse())
        dropScratchDatabase(*DbFixture::scratchInUse());
}

[[maybe_unused]] static ::testing::Environment* const g_cleanup = ::testing::AddGlobalTestEnvironment(new ScratchCleanup);

void DbFixture::SetUpTestSuite()
{
    ensureApplication();
    if (s_settings || !s_skipReason.isEmpty())
        return;
    s_settings = scratchSettings(QStringLiteral("server"), &s_skipReason);
    if (s_settings)
        s_setupError = recreateScratchDatabase(*s_settings);
}

void DbFixture::SetUp()
{
    if (!s_settings)
        GTEST_SKIP() << s_skipReason.toStdString();
    ASSERT_TRUE(s_setupError.isEmpty()) << s_setupError.toStdString();
    m_database = std::make_unique<Database>(*s_settings);
    m_storage = std::make_unique<Storage>(*m_database, m_reporter);
    for (const char* table : {"USER", "TEMPLATE", "DEVICE", "CLIENT", "SERVER", "SYSLOG", "ZONE"})
        exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
}

void DbFixture::TearDown()
{
    m_storage.reset();
    m_database.reset();
}

void DbFixture::exec(const QString& sql, const QVariantList& values)
{
    auto result = m_storage->query({sql, values});
    ASSERT_TRUE(result.ok()) << sql.toStdString() << ": " << result.error().message;
}

QString DbFixture::scalar(const QString& sql, const QVariantList& values)
{
    auto result = m_storage->query({sql, values});
    if (!result.ok()) {
        ADD_FAILURE() << sql.toStdString() << ": " << result.error().message;
        return {};
    }
    return result->next() ? result->value(0).toString() : QStringLiteral("<none>");
}

void DbFixture::addUser(int userNumber)
{
    exec(QStringLiteral("INSERT INTO USER(USER_ID, USER_NAME) VALUES (?, ?)"),
         {userNumber, QStringLiteral("u%1").arg(userNumber)});
}

void DbFixture::addTemplate(int userNumber, int slot)
{
    exec(QStringLiteral("INSERT INTO TEMPLATE(USER_ID, TPL_INDEX, TPL_DATA, DATE) VALUES (?, ?, 'x', NOW())"),
         {userNumber, slot});
}

} // namespace tavo::test
