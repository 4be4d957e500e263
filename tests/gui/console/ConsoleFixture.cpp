/*
 * Prepares each console test: message boxes switch to test mode, then a scratch database is taken
 * or the case skipped, and a Database with a Storage over it is built. TearDown closes this
 * thread's connection, and the password helpers leave at most one SYSSETTING row 9.
 */
#include "ConsoleFixture.h"

#include "ConsolePassword.h"
#include "MessageBox.h"

namespace tavo::test {

void ConsoleFixture::SetUp()
{
    console::MessageBox::setTestMode(true);
    m_settings = scratchOrSkip(QStringLiteral("console"));
    if (!m_settings)
        return;
    m_database = std::make_unique<Database>(*m_settings);
    m_storage = std::make_unique<Storage>(*m_database, m_reporter);
    m_checks = m_storage.get();
}

void ConsoleFixture::TearDown()
{
    if (m_database)
        m_database->closeThisThread();
}

void ConsoleFixture::setConsolePassword(const QString& password)
{
    removeConsolePassword();
    exec(QStringLiteral("INSERT INTO SYSSETTING(SYS_ID, SYS_VALUE) VALUES ('9', ?)"),
         {ConsolePassword::hash(password, 1000)});
}

void ConsoleFixture::removeConsolePassword()
{
    exec(QStringLiteral("DELETE FROM SYSSETTING WHERE SYS_ID = '9'"));
}

} // namespace tavo::test
