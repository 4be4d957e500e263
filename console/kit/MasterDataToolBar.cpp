/*
 * Builds the tool bar's actions in display order and keeps the browse-mode commands in a list, so
 * setMode can enable those in Browse mode and Save and Cancel in Edit mode; setMode never touches
 * Exit.
 */
#include "MasterDataToolBar.h"

#include <QAction>

namespace tavo::console {

MasterDataToolBar::MasterDataToolBar(QWidget* parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("ToolBar1"));
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setMovable(false);
    m_add = make(QStringLiteral("Add"), QStringLiteral("tBtnAdd"));
    m_edit = make(QStringLiteral("Edit"), QStringLiteral("tBtnEdit"));
    m_delete = make(QStringLiteral("Delete"), QStringLiteral("tBtnDelete"));
    addSeparator();
    m_save = make(QStringLiteral("Save"), QStringLiteral("tBtnSave"));
    m_cancel = make(QStringLiteral("Cancel"), QStringLiteral("tBtnCancel"));
    // The separator is kept so addBrowseCommand can insert before it, placing window commands
    // after Cancel and ahead of Exit.
    m_exitSeparator = addSeparator();
    m_exit = make(QStringLiteral("Exit"), QStringLiteral("tBtnExit"));
    m_browseCommands = {m_add, m_edit, m_delete};
    setMode(EditMode::Browse);
}

QAction* MasterDataToolBar::make(const QString& caption, const QString& objectName)
{
    QAction* action = QToolBar::addAction(caption);
    action->setObjectName(objectName);
    return action;
}

QAction* MasterDataToolBar::addBrowseCommand(const QString& caption, const QString& objectName)
{
    auto* action = new QAction(caption, this);
    action->setObjectName(objectName);
    insertAction(m_exitSeparator, action);
    m_browseCommands.append(action);
    // A command added later takes the current mode: it is enabled exactly when Save is disabled,
    // which means while browsing.
    action->setEnabled(m_save->isEnabled() == false);
    return action;
}

void MasterDataToolBar::setMode(EditMode mode)
{
    const bool browsing = mode == EditMode::Browse;
    for (QAction* action : m_browseCommands)
        action->setEnabled(browsing);
    m_save->setEnabled(!browsing);
    m_cancel->setEnabled(!browsing);
}

} // namespace tavo::console
