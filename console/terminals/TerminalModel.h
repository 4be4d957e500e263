#pragma once
// What "Terminal Management" does, without widgets: the list of terminals, the record being shown or
// edited, the server box's zone, reading a terminal's details off the window thread and the save
// with its serial-number rule. Message boxes go through the console's seam.
#include <QObject>
#include <QList>

#include <functional>

#include "MasterDataPattern.h"
#include "TerminalDetails.h"
#include "TerminalSdk.h"
#include "TerminalStore.h"

class QWidget;

namespace tavo {
class Storage;
}

namespace tavo::console {

struct TerminalActions {
    std::function<void(const QString&)> sysLog;
    // Reloads the identification server's admitted-terminal list (Exit).
    std::function<void()> reloadAdmittedTerminals;
    // The port terminals answer on; tests move it.
    quint16 infoPort = admin::kTerminalInfoPort;
    int readTimeoutMs = 3000;
};

class TerminalModel : public QObject, public MasterDataRecord {
    Q_OBJECT
public:
    TerminalModel(Storage& storage, TerminalActions actions, QWidget* dialogParent = nullptr);

    const QList<admin::TerminalRow>& rows() const { return m_rows; }
    const QList<admin::ServerChoice>& servers() const { return m_servers; }
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    // Selects the terminal with that address ("0" or unknown: nothing changes).
    void selectIp(const QString& ip);

    // The record the panel shows: the current row in browse mode, the edited one in edit mode.
    admin::TerminalRecord& record() { return m_editing ? m_edit : m_shown; }
    QString zoneOfServer(const QString& serverId);
    QString serverName(const QString& serverId) const;
    bool reading() const { return m_reading; }

    // "Read Terminal Details".
    void readDetails();
    // Save with the detail read; finished(true) once the terminal is stored.
    void save(std::function<void(bool stored)> finished);
    // Exit: the admitted-terminal list is reloaded before the window closes.
    void exitReload() { m_actions.reloadAdmittedTerminals(); }

    // MasterDataRecord
    bool hasRecord() const override { return m_current >= 0; }
    QString recordKey() const override { return m_shown.devId; }
    void reload() override;
    void beginAdd() override;
    void beginEdit() override;
    std::optional<FieldProblem> validate() override;
    std::optional<RecordFailure> save() override;
    std::optional<RecordFailure> remove() override;
    void cancel() override;

signals:
    void listChanged();
    void recordChanged();
    void captionChanged(const QString& caption);
    void readingChanged(bool reading);

private:
    void runRead(bool interactive, std::function<void(admin::TerminalReadOutcome)> done);
    void afterSaveRead(const admin::TerminalReadOutcome& outcome, std::function<void(bool)> finished);
    void store(std::function<void(bool)> finished);

    admin::TerminalStore m_store;
    TerminalActions m_actions;
    QWidget* m_parent;
    QList<admin::TerminalRow> m_rows;
    QList<admin::ServerChoice> m_servers;
    int m_current = -1;
    admin::TerminalRecord m_shown;
    admin::TerminalRecord m_edit;
    bool m_editing = false;
    bool m_reading = false;
};

} // namespace tavo::console
