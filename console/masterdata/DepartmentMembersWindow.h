#pragma once
// "Department - User Management": the users outside and inside a department, moved across one by one
// or all at once, with a search box over each list.
#include <QDialog>

#include "DepartmentMembersModel.h"

class QLabel;
class QLineEdit;
class QRadioButton;
class QTableView;

namespace tavo::console {

class AssignmentWidget;
class ConsoleContext;
class LookupBox;

class DepartmentMembersWindow : public QDialog {
    Q_OBJECT
public:
    DepartmentMembersWindow(ConsoleContext& context, int department, const QString& zoneName, QWidget* parent = nullptr);

    DepartmentMembersModel& model() { return m_model; }
    AssignmentWidget* assignment() const { return m_assignment; }
    LookupBox* departmentBox() const { return m_departmentBox; }
    QLabel* zoneLabel() const { return m_zone; }
    QLabel* availableCount() const { return m_availableCount; }
    QLabel* selectedCount() const { return m_selectedCount; }
    QLineEdit* availableSearch() const { return m_availableSearch; }
    QLineEdit* selectedSearch() const { return m_selectedSearch; }
    QRadioButton* availableByName() const { return m_availableByName; }

private:
    // Type-ahead: the first row of the list whose number (or name) begins with the typed text.
    void search(QLineEdit* box, QTableView* view, bool byName, QString& previous);

    DepartmentMembersModel m_model;
    LookupBox* m_departmentBox;
    QLabel* m_zone;
    AssignmentWidget* m_assignment;
    QLabel* m_availableCount;
    QLabel* m_selectedCount;
    QLineEdit* m_availableSearch;
    QLineEdit* m_selectedSearch;
    QRadioButton* m_availableByName;
    QRadioButton* m_selectedByName;
    QString m_availableTyped;
    QString m_selectedTyped;
};

} // namespace tavo::console
