#include "DbTest.h"

#include <QSqlQuery>

namespace tavo::test {

namespace {

// Marks the running test skipped; its SetUp returns after this and the body never runs.
void skipBecause(const QString& why) { GTEST_SKIP() << why.toStdString(); }

// A fatal failure: its SetUp returns after this and the body never runs (it would find no database).
void failBecause(const QString& why) { FAIL() << why.toStdString(); }

} // namespace

const DbSettings* DbTest::scratchOrSkip(const QString& suffix)
{
    const ScratchDatabase& scratch = scratchDatabase(suffix);
    if (!scratch.settings) {
        skipBecause(scratch.skipReason);
        return nullptr;
    }
    if (!scratch.setupError.isEmpty()) {
        failBecause(scratch.setupError);
        return nullptr;
    }
    return &*scratch.settings;
}

void DbTest::exec(const QString& sql, const QVariantList& values)
{
    ASSERT_NE(m_checks, nullptr);
    auto result = m_checks->query({sql, values});
    ASSERT_TRUE(result.ok()) << sql.toStdString() << ": " << result.error().message;
}

QString DbTest::scalar(const QString& sql, const QVariantList& values)
{
    if (!m_checks) {
        ADD_FAILURE() << "no storage for checks";
        return {};
    }
    auto result = m_checks->query({sql, values});
    if (!result.ok()) {
        ADD_FAILURE() << sql.toStdString() << ": " << result.error().message;
        return {};
    }
    return result->next() ? result->value(0).toString() : QStringLiteral("<none>");
}

void DbTest::setSetting(int key, const QString& value)
{
    exec(QStringLiteral("INSERT INTO SYSSETTING(SYS_ID, SYS_VALUE) VALUES (?, ?) ON DUPLICATE KEY UPDATE SYS_VALUE=?"),
         {key, value, value});
}

void DbTest::emptyTables(std::initializer_list<const char*> tables)
{
    for (const char* table : tables)
        exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
}

} // namespace tavo::test
