#pragma once
// The behaviour every master-data window shares: browse and edit modes, the Add / Edit / Delete /
// Save / Cancel commands with their questions and messages, the failure records for SYSLOG and the
// close guard. The window supplies its record through MasterDataRecord; this object holds no
// widgets, so tests drive it directly.
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace tavo::console {

enum class EditMode { Browse, Edit };

// A write that the database refused: the kind of error and its message.
struct RecordFailure {
    QString errorClass;
    QString message;
};

// A failed input check: the message ("Please fill in ...!") and the name of the field that gets the focus.
struct FieldProblem {
    QString message;
    QString field;
};

// What a window does with its own record.
class MasterDataRecord {
public:
    virtual ~MasterDataRecord() = default;
    virtual bool hasRecord() const = 0;
    // The key written into failure records.
    virtual QString recordKey() const = 0;
    // Re-opens the list (after show, delete and save).
    virtual void reload() = 0;
    // Appends a new record to the edit set.
    virtual void beginAdd() = 0;
    // Puts the current record into edit state.
    virtual void beginEdit() = 0;
    virtual std::optional<FieldProblem> validate() = 0;
    virtual std::optional<RecordFailure> save() = 0;
    virtual std::optional<RecordFailure> remove() = 0;
    // Discards the pending changes.
    virtual void cancel() = 0;
};

class MasterDataPattern : public QObject {
    Q_OBJECT
public:
    // logPrefix starts the SYSLOG failure records ("Department" gives "Department Delete Failed. ID:...");
    // sysLog writes one record (may be empty in tests that do not look at SYSLOG).
    MasterDataPattern(MasterDataRecord& record, QString logPrefix, std::function<void(const QString&)> sysLog,
                      QWidget* dialogParent = nullptr);

    EditMode mode() const { return m_mode; }
    bool editing() const { return m_mode == EditMode::Edit; }

    void show();
    void add();
    void edit();
    void remove();
    // True when the record was written (or the write was tried and reported).
    bool save();
    void cancel();
    // The close guard: false while editing ("Please save your changes!") or when the exit is not confirmed.
    bool canClose();

    static QString noRecordMessage() { return QStringLiteral("No Record Found! "); }

signals:
    void modeChanged(tavo::console::EditMode mode);
    // The window moves the focus: to its first edit control after Add and Edit, to a field after a failed check.
    void focusFirstField();
    void focusField(const QString& field);

private:
    void setMode(EditMode mode);
    void logFailure(const char* what, const RecordFailure& failure);

    MasterDataRecord& m_record;
    QString m_logPrefix;
    std::function<void(const QString&)> m_sysLog;
    QWidget* m_dialogParent;
    EditMode m_mode = EditMode::Browse;
};

} // namespace tavo::console
