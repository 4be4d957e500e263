/*
 * Builds the master-data dialog frame, routes tool-bar actions into the shared pattern, and
 * answers the pattern's signals by switching widget states and moving focus. Registered widgets
 * are held as QPointer, so a widget deleted later is skipped rather than touched. Every way of
 * closing the dialog passes through reject, where the pattern may refuse.
 */
#include "MasterDataWindow.h"

#include <QAction>
#include <QVBoxLayout>

namespace tavo::console {

MasterDataWindow::MasterDataWindow(MasterDataRecord& record, const QString& logPrefix,
                                   std::function<void(const QString&)> sysLog, QWidget* parent)
    : QDialog(parent), m_pattern(record, logPrefix, std::move(sysLog), this), m_toolBar(new MasterDataToolBar(this))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_toolBar);
    m_content = new QVBoxLayout;
    m_content->setContentsMargins(8, 4, 8, 8);
    outer->addLayout(m_content, 1);

    connect(m_toolBar->addAction(), &QAction::triggered, &m_pattern, &MasterDataPattern::add);
    connect(m_toolBar->editAction(), &QAction::triggered, &m_pattern, &MasterDataPattern::edit);
    connect(m_toolBar->deleteAction(), &QAction::triggered, &m_pattern, &MasterDataPattern::remove);
    connect(m_toolBar->saveAction(), &QAction::triggered, &m_pattern, [this] { m_pattern.save(); });
    connect(m_toolBar->cancelAction(), &QAction::triggered, &m_pattern, &MasterDataPattern::cancel);
    connect(m_toolBar->exitAction(), &QAction::triggered, this, &QDialog::close);
    connect(&m_pattern, &MasterDataPattern::modeChanged, this, &MasterDataWindow::applyMode);
    connect(&m_pattern, &MasterDataPattern::focusFirstField, this, [this] {
        // Focus goes to the widget named by setFirstEditWidget while it still exists. Otherwise it
        // goes to the first live edit widget in registration order. With none left, focus stays
        // where it is.
        QWidget* target = m_firstEdit ? m_firstEdit.data() : nullptr;
        for (int i = 0; !target && i < m_editWidgets.size(); ++i)
            target = m_editWidgets.at(i);
        if (target)
            target->setFocus();
    });
    connect(&m_pattern, &MasterDataPattern::focusField, this, [this](const QString& field) {
        // An unknown field name gives a null pointer from value, so no widget gets focus.
        if (QWidget* target = m_fields.value(field))
            target->setFocus();
    });
}

void MasterDataWindow::addBrowseWidget(QWidget* widget)
{
    m_browseWidgets.append(widget);
}

void MasterDataWindow::addEditWidget(QWidget* widget, const QString& field)
{
    m_editWidgets.append(widget);
    // A repeated field name replaces the earlier widget in the map. An empty name keeps the widget
    // out of focusField lookups, though it still switches with the mode.
    if (!field.isEmpty())
        m_fields.insert(field, widget);
}

void MasterDataWindow::addReadOnlyLabel(QWidget* widget)
{
    m_readOnlyLabels.append(widget);
}

void MasterDataWindow::start()
{
    m_pattern.show();
}

void MasterDataWindow::applyMode(EditMode mode)
{
    const bool browsing = mode == EditMode::Browse;
    m_toolBar->setMode(mode);
    for (QWidget* widget : std::as_const(m_browseWidgets))
        if (widget)
            widget->setEnabled(browsing);
    for (QWidget* widget : std::as_const(m_editWidgets))
        if (widget) {
            widget->setVisible(!browsing);
            widget->setEnabled(!browsing);
        }
    for (QWidget* widget : std::as_const(m_readOnlyLabels))
        if (widget)
            widget->setVisible(browsing);
}

// QDialog sends both Escape and close() through reject, and close() covers the Exit action and the
// title bar's button. Returning without calling the base keeps the dialog open.
void MasterDataWindow::reject()
{
    if (m_pattern.canClose())
        QDialog::reject();
}

} // namespace tavo::console
