#pragma once
// The reads and writes of the template window for one user: the user's name, the templates by
// finger slot, the checking mode, storing a new finger in the lowest free slot, replacing and
// deleting one, and the count written back when the window closes. While the service runs the
// zone cache follows every change (the user's fingers are re-added after a replace or delete).
#include <QDateTime>
#include <QList>
#include <QString>

#include "UserLiveCache.h"
#include "core/Result.h"

namespace tavo {

class Storage;

inline constexpr int kMaxTemplatesPerUser = 10;

struct TemplateRow {
    qint64 tplId = 0;
    int index = 0;
    QString data;
    QDateTime date;
    QString valid;
};

// The checking mode's caption (SYSSETTING 6).
QString checkModeLabel(int mode); // "Off", "Check In User", "Check All"

class TemplateStore {
public:
    explicit TemplateStore(Storage& storage) : m_storage(storage) {}

    fp::Result<QString> userName(const QString& userId);
    fp::Result<QList<TemplateRow>> templates(const QString& userId);
    fp::Result<int> checkMode();

    // Stores the finger in the lowest free slot; false (lastError() says why) with ten already.
    // A cache failure leaves the row stored: the next refresh or load picks it up.
    bool insert(const QString& userId, const QString& text, const UserLiveCache& live);
    // New text for one finger; slot and date stay.
    bool replace(qint64 tplId, const QString& userId, const QString& text, const UserLiveCache& live);
    bool remove(qint64 tplId, const QString& userId, const UserLiveCache& live);
    // USER_ITPL := count, when the window closes with templates left.
    bool writeCount(const QString& userId, int count);

    QString lastError() const { return m_lastError; }

private:
    bool recache(const QString& userId, const UserLiveCache& live);

    Storage& m_storage;
    QString m_lastError;
};

} // namespace tavo
