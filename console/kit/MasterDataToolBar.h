#pragma once
// The master-data tool bar: "Add", "Edit", "Delete", the window's own commands, "Save", "Cancel",
// "Exit". Browse mode enables Add, Edit, Delete and the window's own commands; edit mode enables
// Save and Cancel. Exit is always enabled (the close guard decides).
#include <QList>
#include <QToolBar>

#include "MasterDataPattern.h"

class QAction;

namespace tavo::console {

class MasterDataToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit MasterDataToolBar(QWidget* parent = nullptr);

    QAction* addAction() const { return m_add; }
    QAction* editAction() const { return m_edit; }
    QAction* deleteAction() const { return m_delete; }
    QAction* saveAction() const { return m_save; }
    QAction* cancelAction() const { return m_cancel; }
    QAction* exitAction() const { return m_exit; }

    // A window's own browse-mode command ("Template"), placed before Exit.
    QAction* addBrowseCommand(const QString& caption, const QString& objectName);

    void setMode(EditMode mode);

private:
    QAction* make(const QString& caption, const QString& objectName);

    QAction* m_add;
    QAction* m_edit;
    QAction* m_delete;
    QAction* m_save;
    QAction* m_cancel;
    QAction* m_exitSeparator;
    QAction* m_exit;
    QList<QAction*> m_browseCommands;
};

} // namespace tavo::console
