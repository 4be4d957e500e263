#pragma once
// The two lists of an assignment window (department members, departments and servers of a zone):
// the candidates not assigned to the chosen owner ("available") and those assigned ("selected").
// Each command is one write, after which both lists are read again. Column 0 of each row is its key.
// Lists too long to read on the window thread are loaded: refresh() hands over to the loader (setLoader),
// which reads in the background and answers with loaded(); the commands wait until then.
#include <QObject>

#include <functional>

#include "RowTableModel.h"

namespace tavo::console {

class AssignmentLists : public QObject {
    Q_OBJECT
public:
    // The window's reads and writes for the owner it has chosen; a write answers whether it succeeded
    // (a failing one has reported itself).
    struct Operations {
        std::function<QList<QVariantList>()> readAvailable;
        std::function<QList<QVariantList>()> readSelected;
        std::function<bool(const QVariant& key)> assign;
        std::function<bool(const QVariant& key)> remove;
        std::function<bool()> assignAll;
        std::function<bool()> removeAll;
    };

    AssignmentLists(QStringList availableCaptions, QStringList selectedCaptions, Operations operations,
                    QObject* parent = nullptr);

    RowTableModel& available() { return m_available; }
    RowTableModel& selected() { return m_selected; }

    // Instead of the two reads of Operations, refresh() calls load, which answers later with loaded().
    void setLoader(std::function<void()> load) { m_load = std::move(load); }

    // Reads both lists (after the owner changed), or asks for them to be loaded.
    void refresh();
    // The lists a load read (on the window thread).
    void loaded(QList<QVariantList> available, QList<QVariantList> selected);
    bool loading() const { return m_loading; }
    // ">" and a double-click on the available list: the row of the available model.
    void assignRow(int row);
    // "<" and a double-click on the selected list.
    void removeRow(int row);
    void assignEvery();
    void removeEvery();

    bool canAssign() const { return !m_loading && m_available.rowCount() > 0; }
    bool canRemove() const { return !m_loading && m_selected.rowCount() > 0; }

signals:
    // Both lists were read again; the enablement of the four commands may have changed.
    void refreshed();
    // A load began or ended; the four commands are off while it runs.
    void loadingChanged(bool loading);

private:
    RowTableModel m_available;
    RowTableModel m_selected;
    Operations m_ops;
    std::function<void()> m_load;
    bool m_loading = false;
};

} // namespace tavo::console
