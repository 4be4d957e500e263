/*
 * Supplies the user-storage tests with a TemplateCache that records its calls and a fixture on the
 * scratch database. SetUp clears the tables, seeds zones North (1) and South (2) and three
 * departments, and points m_checks at the storage so exec and scalar work. The add helpers insert
 * rows directly with SQL. live() hands m_cache to the storage only when the service is said to be
 * running, so tests can compare what reached the cache in each case.
 */
#include "UsersFixture.h"

namespace tavo::test {

fp::Status RecordingCache::addText(int userId, const QString& text)
{
    // "bad" is refused with CorruptData, so tests can provoke a failed cache add.
    if (text == QLatin1String("bad"))
        return fp::makeError(fp::ErrorCode::CorruptData, "unreadable template");
    added.append({userId, text});
    return fp::Ok{};
}

fp::Result<QByteArray> RecordingCache::decode(const QString& text)
{
    if (text == QLatin1String("bad"))
        return fp::makeError(fp::ErrorCode::CorruptData, "unreadable template");
    return text.toLatin1();
}

// Bytes go back through addText, so refusal and recording behave the same as for text.
fp::Status RecordingCache::addBytes(int userId, const QByteArray& bytes) { return addText(userId, QString::fromLatin1(bytes)); }

// The user is listed in removed even when no entry matches. Walking backwards keeps removeAt from
// shifting entries not yet visited. The result is how many entries went.
fp::Result<int> RecordingCache::remove(int userId)
{
    removed.append(userId);
    int n = 0;
    for (qsizetype i = added.size() - 1; i >= 0; --i)
        if (added[i].first == userId) {
            added.removeAt(i);
            ++n;
        }
    return n;
}

fp::Status RecordingCache::count(int& countA, int& countB)
{
    // countA is always 0; countB is the number of entries held.
    countA = 0;
    countB = int(added.size());
    return fp::Ok{};
}

void UsersFixture::SetUp()
{
    // A null result means the test was skipped or failed. SetUp returns and the body never runs.
    const DbSettings* scratch = scratchOrSkip(scratchSuffix());
    if (!scratch)
        return;
    m_database = std::make_unique<Database>(*scratch);
    m_storage = std::make_unique<Storage>(*m_database, m_reporter);
    m_checks = m_storage.get();
    emptyTables({"USER", "TEMPLATE", "GENERAL_LOG", "SYSLOG", "DEPARTMENT", "SECTION", "ZONE"});
    // Tests rely on these names and zones: Sales is in North, Stores in South, and Idle has zone
    // 0.
    exec(QStringLiteral("INSERT INTO ZONE(ZN_ID, ZN_NAME) VALUES (1, 'North'), (2, 'South')"));
    exec(QStringLiteral("INSERT INTO DEPARTMENT(DEP_ID, DEP_NAME, ZN_ID) VALUES (1, 'Sales', 1), (2, 'Stores', 2), (3, 'Idle', 0)"));
}

void UsersFixture::TearDown()
{
    m_checks = nullptr;
    // m_checks goes first, then the storage, and only then the database it was built on.
    m_storage.reset();
    m_database.reset();
}

void UsersFixture::addUser(int number, const QString& name, int department, int zone)
{
    // An empty name becomes "u<number>", e.g. u41.
    exec(QStringLiteral("INSERT INTO USER(USER_ID, USER_NAME, DEP_ID, ZN_ID, REG_DATE) VALUES (?, ?, ?, ?, NOW())"),
         {number, name.isEmpty() ? QStringLiteral("u%1").arg(number) : name, department, zone});
}

void UsersFixture::addUsers(int from, int to)
{
    // The seq_<from>_to_<to> table yields one row per number, so 2500 users take one statement.
    exec(QStringLiteral("INSERT INTO USER(USER_ID, USER_NAME, REG_DATE) SELECT seq, CONCAT('u', seq), NOW() FROM seq_%1_to_%2")
             .arg(from)
             .arg(to));
}

void UsersFixture::addTemplate(int number, int slot, const QString& text)
{
    exec(QStringLiteral("INSERT INTO TEMPLATE(USER_ID, TPL_INDEX, TPL_DATA, DATE) VALUES (?, ?, ?, NOW())"),
         {number, slot, text});
}

UserLiveCache UsersFixture::live(bool running)
{
    // The live cache is for zone "1" and carries m_cache only while running; the last member is
    // always null here.
    return UserLiveCache{running, QStringLiteral("1"), running ? &m_cache : nullptr, nullptr};
}

} // namespace tavo::test
