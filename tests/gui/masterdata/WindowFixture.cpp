/*
 * Gives every window test a scratch database of its own plus a console context built over it, or
 * skips the case when none is available. Row helpers insert zones, departments, servers and users
 * with SQL and return the generated id where there is one, so cases can link rows to each other.
 * Each notice of a shared list changing is kept for changedLists, and shownTexts drains the boxes
 * recorded by MessageBox. SetUp and TearDown both drain that record so each case sees only its own
 * boxes.
 */
#include "WindowFixture.h"

#include <QCryptographicHash>

namespace tavo::console::test {

void WindowFixture::SetUp()
{
    // A short name of the case: database names are limited to 64 characters.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The suite and case name together make the key for this case's database.
    const QByteArray name = QByteArray(info->test_suite_name()) + '.' + info->name();
    const QString suffix = QStringLiteral("mdgui_")
        + QString::fromLatin1(QCryptographicHash::hash(name, QCryptographicHash::Md5).toHex().left(12));
    const DbSettings* scratch = scratchOrSkip(suffix);
    // A skipped case returns before anything is built, so m_context stays empty.
    if (!scratch)
        return;
    ASSERT_TRUE(m_dir.isValid());
    m_database = std::make_unique<Database>(*scratch);
    m_storage = std::make_unique<Storage>(*m_database, m_reporter);
    m_checks = m_storage.get();
    m_settings = std::make_unique<SettingsStore>(m_dir.filePath(QStringLiteral("settings")));
    m_log = std::make_unique<EventLog>(m_dir.filePath(QStringLiteral("TAVO LOG")), m_observer);
    m_context = std::make_unique<ConsoleContext>(*m_storage, *m_settings, *m_log);
    QObject::connect(&m_context->sharedLists(), &SharedListsNotifier::changed,
                     [this](const QString& list) { m_changedLists << list; });
    // Drops any boxes recorded before the case starts.
    MessageBox::takeShown();
}

void WindowFixture::TearDown()
{
    MessageBox::takeShown();
    m_context.reset();
    // The context is reset first, then m_checks is cleared.
    m_checks = nullptr;
}

int WindowFixture::lastId()
{
    // The id generated by the latest insert, read by the row helpers right after their insert.
    return scalar(QStringLiteral("SELECT LAST_INSERT_ID()")).toInt();
}

int WindowFixture::addZone(const QString& name)
{
    exec(QStringLiteral("INSERT INTO ZONE(ZN_NAME) VALUES (?)"), {name});
    return lastId();
}

int WindowFixture::addDepartment(const QString& name, int zone)
{
    exec(QStringLiteral("INSERT INTO DEPARTMENT(DEP_NAME, ZN_ID) VALUES (?, ?)"), {name, zone});
    return lastId();
}

int WindowFixture::addServer(const QString& name, const QString& ip, int zone)
{
    exec(QStringLiteral("INSERT INTO SERVER(SVR_NAME, SVR_IP, ZN_ID) VALUES (?, ?, ?)"), {name, ip, zone});
    return lastId();
}

void WindowFixture::addUser(int userNumber, const QString& name, int department, int ownZone)
{
    exec(QStringLiteral("INSERT INTO USER(USER_ID, USER_NAME, DEP_ID, ZN_ID) VALUES (?, ?, ?, ?)"),
         {userNumber, name, department, ownZone});
}

QStringList WindowFixture::shownTexts()
{
    QStringList texts;
    // Confirmations are left out, so questions answered through setNextAnswer never show up in the
    // texts.
    for (const MessageBox::Shown& shown : MessageBox::takeShown())
        if (shown.kind != MessageBox::Kind::Confirmation)
            texts << shown.text;
    return texts;
}

} // namespace tavo::console::test
