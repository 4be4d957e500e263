/*
 * Holds the terminal list and the record shown or edited in the terminal window, and runs device
 * reads off the window thread. reload() fetches servers and rows and reselects the record that was
 * shown or edited; setCurrentRow() sets the shown record and signals. beginAdd() and beginEdit()
 * fill the edit copy and set the editing flag, which readDetails() and save() require. A save
 * first reads the terminal; afterSaveRead() then asks, checks the serial number, and store()
 * writes the row and reloads. m_reading blocks a second read meanwhile.
 */
#include "TerminalModel.h"

#include <QPointer>

#include "BackgroundTask.h"
#include "MessageBox.h"
#include "TerminalSdk.h"

namespace tavo::console {

TerminalModel::TerminalModel(Storage& storage, TerminalActions actions, QWidget* dialogParent)
    : m_store(storage), m_actions(std::move(actions)), m_parent(dialogParent)
{
}

void TerminalModel::reload()
{
    // The id to keep is taken before editing is cleared: the edited record's id while editing,
    // otherwise the shown one.
    const qint64 keep = m_editing ? m_edit.id : m_shown.id;
    m_editing = false;
    // A failed server read keeps the old server list. A failed list read empties the rows and is
    // reported.
    if (auto servers = m_store.servers())
        m_servers = *servers;
    auto rows = m_store.list();
    m_rows = rows ? *rows : QList<admin::TerminalRow>{};
    if (!rows)
        MessageBox::error(m_parent, QStringLiteral("RefreshDB Failed\n\rError : ") + QString::fromStdString(rows.error().message));
    // Worked case: with keep 12 and rows with ids 5, 9, 12, row 2 is chosen; with no id 12, row 0;
    // with no rows, -1.
    int row = m_rows.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].record.id == keep)
            row = i;
    // listChanged goes first, so views already hold the new rows when setCurrentRow() emits
    // recordChanged.
    emit listChanged();
    setCurrentRow(row);
}

void TerminalModel::setCurrentRow(int row)
{
    // Any index out of range, including -1, clears the selection and shows an empty record.
    m_current = row >= 0 && row < m_rows.size() ? row : -1;
    m_shown = m_current >= 0 ? m_rows[m_current].record : admin::TerminalRecord{};
    emit recordChanged();
}

void TerminalModel::selectIp(const QString& ip)
{
    // The IP "0" selects nothing. An IP not in the list leaves the current row as it was.
    if (ip == QLatin1String("0"))
        return;
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].record.ip == ip) {
            setCurrentRow(i);
            return;
        }
}

// Non-const because it queries the store. An unknown server or a failed zone read gives an empty
// name.
QString TerminalModel::zoneOfServer(const QString& serverId)
{
    for (const admin::ServerChoice& s : m_servers)
        if (s.id == serverId) {
            auto name = m_store.zoneName(s.zoneId);
            return name ? *name : QString();
        }
    return {};
}

QString TerminalModel::serverName(const QString& serverId) const
{
    for (const admin::ServerChoice& s : m_servers)
        if (s.id == serverId)
            return s.name;
    return {};
}

void TerminalModel::beginAdd()
{
    // A new record starts from default values and disabled, with valid "N".
    m_edit = admin::TerminalRecord{};
    m_edit.valid = QStringLiteral("N");
    m_editing = true;
    emit recordChanged();
}

void TerminalModel::beginEdit()
{
    // Edits go to a copy, so cancel() only clears the flag and the shown record stays untouched.
    m_edit = m_shown;
    m_editing = true;
    emit recordChanged();
}

std::optional<FieldProblem> TerminalModel::validate()
{
    if (m_edit.ip.trimmed().isEmpty())
        return FieldProblem{QStringLiteral("Please fill in Dev. IP!"), QStringLiteral("ip")};
    if (m_edit.devId.trimmed().isEmpty())
        return FieldProblem{QStringLiteral("Please fill in Dev. ID!"), QStringLiteral("id")};
    return std::nullopt;
}

std::optional<RecordFailure> TerminalModel::save()
{
    // Stores the edit copy as it stands, without the read, the questions or the serial-number
    // check of the callback save.
    if (!m_store.save(m_edit))
        return RecordFailure{QStringLiteral("StatementError"), QStringLiteral("PostDB failed")};
    return std::nullopt;
}

std::optional<RecordFailure> TerminalModel::remove()
{
    // Deletes the shown record, not the edit copy.
    if (!m_store.remove(m_shown.id))
        return RecordFailure{QStringLiteral("StatementError"), QStringLiteral("the row could not be deleted")};
    return std::nullopt;
}

void TerminalModel::cancel()
{
    m_editing = false;
    emit recordChanged();
}

void TerminalModel::runRead(bool interactive, std::function<void(admin::TerminalReadOutcome)> done)
{
    // Set and signalled before the task starts; the completion callback clears it.
    m_reading = true;
    emit readingChanged(true);
    // The task works on its own copy of the edited record, which comes back with the outcome.
    admin::TerminalRecord record = m_edit;
    const int timeout = m_actions.readTimeoutMs;
    const quint16 port = m_actions.infoPort;
    // Progress captions are queued from the worker to the model's thread. The QPointer lets them
    // be skipped once the model is gone.
    QPointer<TerminalModel> self(this);
    using Read = std::pair<admin::TerminalReadOutcome, admin::TerminalRecord>;
    runInBackground<Read>(
        this,
        [record, interactive, timeout, port, self]() mutable {
            admin::TerminalSdk sdk(timeout, port);
            auto outcome = admin::ConnectTerminal(sdk, record, interactive, [self](const QString& caption) {
                QMetaObject::invokeMethod(self, [self, caption] {
                    if (self)
                        emit self->captionChanged(caption);
                }, Qt::QueuedConnection);
            });
            return Read{outcome, record};
        },
        [this, done = std::move(done)](Read read) {
            // The values read land in the edited row; Save stores them.
            m_edit = read.second;
            m_reading = false;
            emit readingChanged(false);
            emit recordChanged();
            // Log, error and information are each handled only when their text is not empty, and
            // done runs last.
            if (!read.first.sysLogText.isEmpty())
                m_actions.sysLog(read.first.sysLogText);
            if (!read.first.errorText.isEmpty())
                MessageBox::error(m_parent, read.first.errorText);
            if (!read.first.infoText.isEmpty())
                MessageBox::information(m_parent, read.first.infoText);
            done(read.first);
        });
}

void TerminalModel::readDetails()
{
    // Ignored unless a record is being edited and no read is running.
    if (!m_editing || m_reading)
        return;
    if (m_edit.ip.trimmed().isEmpty()) {
        MessageBox::error(m_parent, QStringLiteral("Please fill in IP Address !"));
        return;
    }
    if (m_edit.devId.trimmed().isEmpty()) {
        MessageBox::error(m_parent, QStringLiteral("Please fill in ID !"));
        return;
    }
    // An interactive read with nothing to do afterwards: the updated edit copy and the messages
    // are the whole result.
    runRead(true, [](const admin::TerminalReadOutcome&) {});
}

void TerminalModel::save(std::function<void(bool)> finished)
{
    if (!m_editing || m_reading)
        return;
    // A field problem is shown and reported as not saved, and no read is made.
    if (auto problem = validate()) {
        MessageBox::error(m_parent, problem->message);
        finished(false);
        return;
    }
    // The non-interactive read comes first; the save decision continues in afterSaveRead() once
    // the read returns.
    runRead(false, [this, finished = std::move(finished)](const admin::TerminalReadOutcome& outcome) {
        afterSaveRead(outcome, finished);
    });
}

void TerminalModel::afterSaveRead(const admin::TerminalReadOutcome& outcome, std::function<void(bool)> finished)
{
    // If the terminal could not be read, the operator may still save it, but only as disabled.
    if (!outcome.read) {
        if (!MessageBox::confirm(m_parent, QStringLiteral("The terminal details could not be read.\r\n"
                                                          "Do you want to save the terminal disabled ?"))) {
            finished(false);
            return;
        }
        m_edit.valid = QStringLiteral("N");
        store(std::move(finished));
        return;
    }
    if (admin::serialNumberMustBeUnique(outcome, m_edit)) {
        auto taken = m_store.serialNumberTaken(m_edit.serialNumber, m_edit.id);
        // A check that cannot be made refuses the save.
        if (!taken || *taken) {
            // taken holds a value only when the check ran, so the message tells an existing
            // terminal apart from a failed check.
            MessageBox::error(m_parent, taken ? QStringLiteral("Fingerprint Terminal Exists!")
                                              : QStringLiteral("Save Data Failed\n\rError : ") +
                                                    QString::fromStdString(taken.error().message));
            finished(false);
            return;
        }
    }
    if (!MessageBox::confirm(m_parent, QStringLiteral("\r\nDo you want to save the changes ?"))) {
        finished(false);
        return;
    }
    store(std::move(finished));
}

void TerminalModel::store(std::function<void(bool)> finished)
{
    if (m_edit.serverId.isEmpty())
        m_edit.serverId = QStringLiteral("0");
    const bool stored = m_store.save(m_edit);
    // Only a stored row reloads. The reload also ends editing and reselects the saved record by
    // its id. finished learns the outcome either way.
    if (stored)
        reload();
    finished(stored);
}

} // namespace tavo::console
