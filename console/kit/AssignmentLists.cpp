/*
 * Keeps the available and selected row models in step with the Operations callbacks. Each command
 * checks its input, makes one write by the key in column 0, then calls refresh(). refresh() either
 * reads both lists at once and emits refreshed(), or, when a loader is set, marks the lists as
 * loading and leaves the answer to loaded(). loaded() fills the models, clears the flag and emits
 * loadingChanged(false) and then refreshed().
 */
#include "AssignmentLists.h"

namespace tavo::console {

AssignmentLists::AssignmentLists(QStringList availableCaptions, QStringList selectedCaptions, Operations operations,
                                 QObject* parent)
    : QObject(parent),
      m_available(std::move(availableCaptions)),
      m_selected(std::move(selectedCaptions)),
      m_ops(std::move(operations))
{
}

void AssignmentLists::refresh()
{
    if (m_load) {
        // The signal fires only on the transition, so a second refresh during a load calls the
        // loader again without a second loadingChanged(true).
        if (!m_loading) {
            m_loading = true;
            emit loadingChanged(true);
        }
        m_load();
        return;
    }
    // A missing read callback leaves that list empty.
    m_available.setRows(m_ops.readAvailable ? m_ops.readAvailable() : QList<QVariantList>{});
    m_selected.setRows(m_ops.readSelected ? m_ops.readSelected() : QList<QVariantList>{});
    emit refreshed();
}

void AssignmentLists::loaded(QList<QVariantList> available, QList<QVariantList> selected)
{
    m_available.setRows(std::move(available));
    m_selected.setRows(std::move(selected));
    m_loading = false;
    emit loadingChanged(false);
    emit refreshed();
}

void AssignmentLists::assignRow(int row)
{
    // Nothing happens during a load, for a row out of range (such as -1 from an empty view), for a
    // row without columns, or without an assign callback.
    if (m_loading || row < 0 || row >= m_available.rowCount() || m_available.row(row).isEmpty() || !m_ops.assign)
        return;
    // The write's bool result is ignored; both lists are reread either way.
    m_ops.assign(m_available.row(row).at(0));
    refresh();
}

void AssignmentLists::removeRow(int row)
{
    if (m_loading || row < 0 || row >= m_selected.rowCount() || m_selected.row(row).isEmpty() || !m_ops.remove)
        return;
    m_ops.remove(m_selected.row(row).at(0));
    refresh();
}

void AssignmentLists::assignEvery()
{
    if (!canAssign() || !m_ops.assignAll)
        return;
    m_ops.assignAll();
    refresh();
}

void AssignmentLists::removeEvery()
{
    if (!canRemove() || !m_ops.removeAll)
        return;
    m_ops.removeAll();
    refresh();
}

} // namespace tavo::console
