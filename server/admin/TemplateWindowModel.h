#pragma once
// What the template window of one user does, without widgets: the user's templates, the checking
// mode, Enroll New / Replace / Import ISO through the duplicate check, Delete, and the close rule.
// The enrollment program and the duplicate check run without blocking the window's thread; their
// outcome comes back as signals. Questions to the operator are the window's; errors arrive through
// failed() with the text of the error box.
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

#include "TemplateEnrollment.h"
#include "TemplateStore.h"
#include "UserLiveCache.h"

class QThread;

namespace tavo {

class DuplicateFingerCheck;
class Storage;

class TemplateWindowModel : public QObject {
    Q_OBJECT
public:
    // The running service as it is at the moment of a change.
    using LiveCacheSource = std::function<UserLiveCache()>;

    TemplateWindowModel(Storage& storage, DuplicateFingerCheck& check, LiveCacheSource live, QString userId,
                        QString settingsFolder = {}, QObject* parent = nullptr);
    ~TemplateWindowModel() override;

    // Reads the user, its templates and the checking mode; false (failed() raised) when the
    // database did not answer.
    bool show();

    QString userId() const { return m_userId; }
    QString userName() const { return m_userName; }
    int checkMode() const { return m_mode; }
    const QList<TemplateRow>& rows() const { return m_rows; }
    int templateCount() const { return int(m_rows.size()); }
    bool busy() const { return m_action != Action::None; }
    TemplateEnrollment& enrollment() { return m_enrollment; }

    void enrollNew();
    void replace(int row);
    void importIso(const QString& path);
    // After the operator confirmed.
    bool remove(int row);

    // Closing: with templates the count is written and the window may close (true); without, the
    // window must ask whether to enroll now (false).
    bool closeAllowed();
    // The operator declined to enroll: the window closes and the caller deletes the user.
    void declineEnroll() { m_deleteUser = true; }
    bool deleteUserRequested() const { return m_deleteUser; }

signals:
    void rowsChanged();
    void busyChanged(bool busy);
    // The progress area: shown with a status text ("Loading User Fingerprint...") or hidden.
    void progressShown(bool visible, const QString& status);
    void progressChanged(int percent);
    void failed(const QString& text);

private:
    enum class Action { None, Enroll, Replace, Import };
    void begin(Action action);
    void end();
    void programEnded();
    void checkAndStore(const QString& text);
    void store(const QString& text);
    bool reload();

    Storage& m_storage;
    DuplicateFingerCheck& m_check;
    LiveCacheSource m_live;
    TemplateStore m_store;
    TemplateEnrollment m_enrollment;
    QString m_userId;
    QString m_userName;
    int m_mode = 0;
    QList<TemplateRow> m_rows;
    Action m_action = Action::None;
    qint64 m_replaceTplId = 0;
    bool m_deleteUser = false;
    QThread* m_worker = nullptr;
};

} // namespace tavo
