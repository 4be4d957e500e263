/*
 * Builds the core Database and Storage on the scratch database for server tests, and adds USER and
 * TEMPLATE rows for them. SetUp leaves everything null when scratchOrSkip gives no settings;
 * otherwise it empties the listed tables.
 */
#include "DbFixture.h"

namespace tavo::test {

void DbFixture::SetUp()
{
    const DbSettings* scratch = scratchOrSkip(QStringLiteral("server"));
    if (!scratch)
        return;
    m_database = std::make_unique<Database>(*scratch);
    m_storage = std::make_unique<Storage>(*m_database, m_reporter);
    m_checks = m_storage.get();
    emptyTables({"USER", "TEMPLATE", "DEVICE", "CLIENT", "SERVER", "SYSLOG", "ZONE"});
}

void DbFixture::TearDown()
{
    m_checks = nullptr;
    // Storage goes before the Database it was built on.
    m_storage.reset();
    m_database.reset();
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
