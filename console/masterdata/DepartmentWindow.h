#pragma once
// "Departments Management": the departments with zone and member count, the department that follows
// the list with its members, one department added, edited, saved or deleted, and "User " opening the
// member window for it.
#include "DepartmentModel.h"
#include "MasterDataWindow.h"

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTableView;

namespace tavo::console {

class ConsoleContext;
class ZoneLookupBox;

class DepartmentWindow : public MasterDataWindow {
    Q_OBJECT
public:
    DepartmentWindow(ConsoleContext& context, QWidget* parent = nullptr);

    DepartmentModel& model() { return m_model; }
    QTableView* grid() const { return m_grid; }
    QTableView* memberGrid() const { return m_memberGrid; }
    QLineEdit* nameEdit() const { return m_nameEdit; }
    ZoneLookupBox* zoneBox() const { return m_zoneBox; }
    QAction* userAction() const { return m_userAction; }
    QLabel* zoneLabel() const { return m_zone; }
    QLabel* totalLabel() const { return m_total; }
    QLabel* totalDepartmentsLabel() const { return m_totalDepartments; }

    // The member window for the selected department (what "User " and a double-click do).
    void openMembers();

protected:
    void applyMode(EditMode mode) override;

private:
    void showRecord();
    void updateUserCommand();

    ConsoleContext& m_context;
    DepartmentModel m_model;
    QTableView* m_grid;
    QTableView* m_memberGrid;
    QGroupBox* m_memberGroup;
    QLabel* m_name;
    QLineEdit* m_nameEdit;
    QLabel* m_date;
    QLabel* m_zone;
    ZoneLookupBox* m_zoneBox;
    QLabel* m_total;
    QLabel* m_totalDepartments;
    QAction* m_userAction;
};

} // namespace tavo::console
