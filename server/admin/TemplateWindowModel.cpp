/*
 * Drives the template window for one user. show loads the name and checking mode, then the rows.
 * enrollNew, replace and importIso each open an action with begin; enrollment waits for the
 * program's finished signal, which reaches programEnded, while import goes straight to
 * checkAndStore. checkAndStore runs the duplicate check on a worker thread unless the mode is 0.
 * store then writes through TemplateStore, reloads the rows and calls end, which clears the
 * action. The entry points return at once while busy() holds.
 */
#include "TemplateWindowModel.h"

#include <QPointer>
#include <QThread>

#include <memory>

#include "Database.h"
#include "DuplicateFingerCheck.h"
#include "Helpers.h"
#include "Storage.h"
#include "TemplateImport.h"

namespace tavo {

TemplateWindowModel::TemplateWindowModel(Storage& storage, DuplicateFingerCheck& check, LiveCacheSource live,
                                         QString userId, QString settingsFolder, QObject* parent)
    : QObject(parent),
      m_storage(storage),
      m_check(check),
      m_live(std::move(live)),
      m_store(storage),
      m_enrollment(storage, std::move(settingsFolder)),
      m_userId(PadUserId(userId))
{
    connect(&m_enrollment, &TemplateEnrollment::finished, this, &TemplateWindowModel::programEnded);
}

TemplateWindowModel::~TemplateWindowModel()
{
    // If a check is still running, this blocks until it ends. The finished handler never ran, so
    // the thread object is deleted here.
    if (m_worker) {
        m_worker->wait();
        delete m_worker;
    }
}

bool TemplateWindowModel::show()
{
    auto name = m_store.userName(m_userId);
    auto mode = m_store.checkMode();
    if (!name || !mode) {
        // Only the first failing read of the two is reported.
        emit failed(raisedFailure(QStringLiteral("Template Loading Failed.\n\r"), !name ? name.error() : mode.error()));
        return false;
    }
    m_userName = *name;
    m_mode = *mode;
    // Clears any progress display before the rows load.
    emit progressShown(false, {});
    return reload();
}

bool TemplateWindowModel::reload()
{
    auto rows = m_store.templates(m_userId);
    if (!rows) {
        emit failed(raisedFailure(QStringLiteral("Template Loading Failed.\n\r"), rows.error()));
        return false;
    }
    m_rows = *rows;
    emit rowsChanged();
    return true;
}

void TemplateWindowModel::begin(Action action)
{
    m_action = action;
    emit busyChanged(true);
}

void TemplateWindowModel::end()
{
    m_action = Action::None;
    // Clearing the id keeps a later enroll from passing a stale replaced key to the duplicate
    // check.
    m_replaceTplId = 0;
    emit progressShown(false, {});
    emit busyChanged(false);
}

void TemplateWindowModel::enrollNew()
{
    if (busy())
        return;
    // An early refusal from the shown rows; insert checks again against the table.
    if (templateCount() >= kMaxTemplatesPerUser) {
        emit failed(QStringLiteral("Only 10 fingerprints per user is allowed !"));
        return;
    }
    begin(Action::Enroll);
    if (!m_enrollment.start()) {
        emit failed(m_enrollment.lastError());
        end();
    }
}

void TemplateWindowModel::replace(int row)
{
    if (busy() || row < 0 || row >= m_rows.size())
        return;
    begin(Action::Replace);
    // The row's key is kept, not its index, since the rows may be reloaded before the program
    // ends.
    m_replaceTplId = m_rows[row].tplId;
    if (!m_enrollment.start()) {
        emit failed(m_enrollment.lastError());
        end();
    }
}

void TemplateWindowModel::importIso(const QString& path)
{
    if (busy())
        return;
    if (templateCount() >= kMaxTemplatesPerUser) {
        emit failed(QStringLiteral("Only 10 fingerprints per user is allowed !"));
        return;
    }
    auto text = templateFromIsoFile(path);
    if (!text) {
        emit failed(QStringLiteral("Import ISO Failed.\n\r") + path + QStringLiteral("\n\r")
                    + QString::fromStdString(text.error().message));
        return;
    }
    begin(Action::Import);
    // Import has no program to wait for, so the check starts at once.
    checkAndStore(*text);
}

void TemplateWindowModel::programEnded()
{
    const QString text = m_enrollment.readTemplate();
    // "0" means the program left nothing or the read failed.
    if (text == QLatin1String("0")) {
        // Replace ends quietly when the program left nothing.
        if (m_action == Action::Enroll)
            emit failed(QStringLiteral("Read Template Failed !"));
        end();
        return;
    }
    // The action stays open; end is reached through checkAndStore or store.
    checkAndStore(text);
}

void TemplateWindowModel::checkAndStore(const QString& text)
{
    // Mode 0 ("Off") skips the check and stores at once on this thread.
    if (m_mode == 0)
        return store(text);
    emit progressShown(true, QStringLiteral("Loading User Fingerprint..."));
    emit progressChanged(0);
    // The worker and the finished handler share the result through the shared_ptr. It starts as
    // "0", meaning no match. Mode, user and replaced key are copied so the worker never reads the
    // model's fields.
    auto answer = std::make_shared<fp::Result<QString>>(QStringLiteral("0"));
    const int mode = m_mode;
    const QString user = m_userId;
    const qint64 replaced = m_replaceTplId;
    QPointer<TemplateWindowModel> self(this);
    DuplicateFingerCheck& check = m_check;
    Database& database = m_storage.database();
    m_worker = QThread::create([=, &check, &database] {
        *answer = check.check(mode, user, text, replaced, [self](int percent) {
            QMetaObject::invokeMethod(self, [self, percent] {
                if (self)
                    emit self->progressChanged(percent);
            }, Qt::QueuedConnection);
        });
        // Called on the worker thread after the check, before the thread exits.
        database.closeThisThread();
    });
    // With this as context, the handler runs on the model's thread. An error is shown as a
    // failure, and any answer other than "0" means a matching finger already exists, so the
    // template is refused.
    connect(m_worker, &QThread::finished, this, [this, answer, text] {
        // deleteLater because the signal comes from this same thread object.
        m_worker->deleteLater();
        m_worker = nullptr;
        if (!*answer) {
            emit failed(raisedFailure(QStringLiteral("Enrollment Failed.\n\r"), answer->error()));
            end();
        } else if (**answer != QLatin1String("0")) {
            emit failed(QStringLiteral("User Fingerprint exists !"));
            end();
        } else {
            store(text);
        }
    });
    m_worker->start();
}

void TemplateWindowModel::store(const QString& text)
{
    // The live cache state is fetched at store time; without a source the default UserLiveCache is
    // used.
    const UserLiveCache live = m_live ? m_live() : UserLiveCache{};
    const bool stored = m_action == Action::Replace ? m_store.replace(m_replaceTplId, m_userId, text, live)
                                                    : m_store.insert(m_userId, text, live);
    // A failure with an empty lastError emits nothing here.
    if (!stored && !m_store.lastError().isEmpty())
        emit failed(m_store.lastError());
    // Reloads even after a failure, so the list matches the table.
    reload();
    end();
}

bool TemplateWindowModel::remove(int row)
{
    if (busy() || row < 0 || row >= m_rows.size())
        return false;
    const UserLiveCache live = m_live ? m_live() : UserLiveCache{};
    const bool removed = m_store.remove(m_rows[row].tplId, m_userId, live);
    if (!removed && !m_store.lastError().isEmpty())
        emit failed(m_store.lastError());
    reload();
    return removed;
}

bool TemplateWindowModel::closeAllowed()
{
    if (busy())
        return false;
    // Closing is refused while busy or with no templates left. Otherwise the count is written and
    // its result ignored.
    if (templateCount() == 0)
        return false;
    (void)m_store.writeCount(m_userId, templateCount());
    return true;
}

} // namespace tavo
