#pragma once
// Base of the master-data windows: a dialog with the master-data tool bar at the top, the shared
// pattern wired to it, the mode switching of the window's widgets and the close guard (Exit, the
// title bar's close button and Escape all ask the pattern first). A window registers its widgets:
// browse widgets (list, search area) are enabled in browse mode only; edit widgets are shown and
// enabled in edit mode only; read-only labels are shown exactly when the edit widgets are hidden.
#include <QDialog>
#include <QHash>
#include <QList>
#include <QPointer>

#include "MasterDataPattern.h"
#include "MasterDataToolBar.h"

class QVBoxLayout;

namespace tavo::console {

class MasterDataWindow : public QDialog {
    Q_OBJECT
public:
    MasterDataWindow(MasterDataRecord& record, const QString& logPrefix, std::function<void(const QString&)> sysLog,
                     QWidget* parent = nullptr);

    MasterDataPattern& pattern() { return m_pattern; }
    MasterDataToolBar& toolBar() { return *m_toolBar; }
    // Where the window puts its own content, below the tool bar.
    QVBoxLayout* contentLayout() { return m_content; }

    void addBrowseWidget(QWidget* widget);
    // field names the control for failed checks; the first edit widget gets the focus after Add and Edit
    // unless setFirstEditWidget names another.
    void addEditWidget(QWidget* widget, const QString& field = {});
    void addReadOnlyLabel(QWidget* widget);
    void setFirstEditWidget(QWidget* widget) { m_firstEdit = widget; }

    // Opens the list and enters browse mode; call once the window's widgets are registered.
    void start();

public slots:
    void reject() override;

protected:
    virtual void applyMode(EditMode mode);

private:
    MasterDataPattern m_pattern;
    MasterDataToolBar* m_toolBar;
    QVBoxLayout* m_content;
    QList<QPointer<QWidget>> m_browseWidgets;
    QList<QPointer<QWidget>> m_editWidgets;
    QList<QPointer<QWidget>> m_readOnlyLabels;
    QHash<QString, QPointer<QWidget>> m_fields;
    QPointer<QWidget> m_firstEdit;
};

} // namespace tavo::console
