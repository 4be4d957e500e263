/*
 * Drives a window's MasterDataRecord through the Add, Edit, Delete, Save and Cancel commands,
 * asking and reporting through MessageBox and announcing each mode switch with modeChanged.
 * Commands that need a current record refuse without one. Writes are confirmed first, and a
 * refused write is logged through sysLog and shown. Afterwards the list is reloaded, whether or
 * not the write succeeded.
 */
#include "MasterDataPattern.h"

#include "MessageBox.h"

namespace tavo::console {

MasterDataPattern::MasterDataPattern(MasterDataRecord& record, QString logPrefix,
                                     std::function<void(const QString&)> sysLog, QWidget* dialogParent)
    : m_record(record), m_logPrefix(std::move(logPrefix)), m_sysLog(std::move(sysLog)), m_dialogParent(dialogParent)
{
}

void MasterDataPattern::setMode(EditMode mode)
{
    m_mode = mode;
    emit modeChanged(mode);
}

void MasterDataPattern::show()
{
    m_record.reload();
    setMode(EditMode::Browse);
}

void MasterDataPattern::add()
{
    setMode(EditMode::Edit);
    m_record.beginAdd();
    emit focusFirstField();
}

void MasterDataPattern::edit()
{
    if (!m_record.hasRecord()) {
        MessageBox::error(m_dialogParent, noRecordMessage());
        return;
    }
    setMode(EditMode::Edit);
    m_record.beginEdit();
    emit focusFirstField();
}

void MasterDataPattern::remove()
{
    if (!m_record.hasRecord()) {
        MessageBox::error(m_dialogParent, noRecordMessage());
        return;
    }
    // Declining returns without a reload.
    if (!MessageBox::confirm(m_dialogParent, QStringLiteral("\r\nDo you want to delete ?")))
        return;
    if (auto failure = m_record.remove()) {
        logFailure(" Delete Failed. ID:", *failure);
        MessageBox::error(m_dialogParent, QStringLiteral("Delete Data Failed\n\rError : ") + failure->message);
    }
    // The list is reloaded after a failed delete too, so it shows what the database holds.
    m_record.reload();
}

bool MasterDataPattern::save()
{
    // A failed check keeps edit mode and sends the focus to the named field.
    if (auto problem = m_record.validate()) {
        MessageBox::warning(m_dialogParent, problem->message);
        emit focusField(problem->field);
        return false;
    }
    if (!MessageBox::confirm(m_dialogParent, QStringLiteral("\r\nDo you want to save the changes ?")))
        return false;
    // Browse mode is set before the write, so a refused save still leaves edit mode and save()
    // returns true.
    setMode(EditMode::Browse);
    if (auto failure = m_record.save()) {
        logFailure(" Save Failed. ID:", *failure);
        MessageBox::error(m_dialogParent, QStringLiteral("Save Data Failed\n\rError : ") + failure->message);
    }
    m_record.reload();
    return true;
}

void MasterDataPattern::cancel()
{
    setMode(EditMode::Browse);
    m_record.cancel();
}

bool MasterDataPattern::canClose()
{
    // While editing the exit is refused without asking; otherwise the user confirms.
    if (editing()) {
        MessageBox::warning(m_dialogParent, QStringLiteral("Please save your changes!"));
        return false;
    }
    return MessageBox::confirm(m_dialogParent, QStringLiteral("\r\nAre you sure you want to exit ?"));
}

void MasterDataPattern::logFailure(const char* what, const RecordFailure& failure)
{
    // Prefix "Department" and key "7" give "Department Delete Failed. ID:7Error:" followed by the
    // error class, "-" and the message; with no sysLog nothing is written.
    if (m_sysLog)
        m_sysLog(m_logPrefix + QLatin1String(what) + m_record.recordKey() + QStringLiteral("Error:")
                 + failure.errorClass + QLatin1Char('-') + failure.message);
}

} // namespace tavo::console
