#pragma once
// The console's storage on the scratch database "users", with users, templates and a recording stand-in
// for the running service's cache.
#include <QList>
#include <QPair>
#include <QStringList>

#include <memory>

#include "Database.h"
#include "DbTest.h"
#include "RecordingReporter.h"
#include "TemplateCache.h"
#include "UserLiveCache.h"

namespace tavo::test {

// Records what reaches the cache; texts "bad" are refused as an engine would refuse them.
class RecordingCache final : public TemplateCache {
public:
    fp::Status addText(int userId, const QString& text) override;
    fp::Result<QByteArray> decode(const QString& text) override;
    fp::Status addBytes(int userId, const QByteArray& bytes) override;
    fp::Result<int> remove(int userId) override;
    fp::Status count(int& countA, int& countB) override;

    QList<QPair<int, QString>> added; // (user, text) in order
    QList<int> removed;
};

class UsersFixture : public DbTest {
protected:
    // The scratch database of the program ("users"); programs that run beside this one name their own.
    virtual QString scratchSuffix() const { return QStringLiteral("users"); }
    void SetUp() override;
    void TearDown() override;

    // USER row with number, name and optional department / own zone.
    void addUser(int number, const QString& name = {}, int department = 0, int zone = 0);
    // Users from..to (names "u<n>") in one statement.
    void addUsers(int from, int to);
    void addTemplate(int number, int slot, const QString& text = QStringLiteral("x"));
    // A live cache for zone 1 (running) or none (stopped).
    UserLiveCache live(bool running);

    std::unique_ptr<Database> m_database;
    std::unique_ptr<Storage> m_storage;
    RecordingReporter m_reporter;
    RecordingCache m_cache;
};

} // namespace tavo::test
