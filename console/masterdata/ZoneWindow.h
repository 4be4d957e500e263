#pragma once
// "Zone Management": the zones with their total users, the servers and departments of the zone last
// chosen, one zone added, edited, saved or deleted, and the zone-server and zone-department windows.
#include "MasterDataWindow.h"
#include "ZoneModel.h"

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace tavo::console {

class ConsoleContext;
class RemarkEdit;

class ZoneWindow : public MasterDataWindow {
    Q_OBJECT
public:
    ZoneWindow(ConsoleContext& context, QWidget* parent = nullptr);

    ZoneModel& model() { return m_model; }
    QTableView* zoneList() const { return m_zoneList; }
    QTableView* informationGrid() const { return m_information; }
    QTableView* serverList() const { return m_serverList; }
    QTableView* departmentList() const { return m_departmentList; }
    QLineEdit* nameEdit() const { return m_nameEdit; }
    RemarkEdit* remarkEdit() const { return m_remark; }
    QPushButton* serverButton() const { return m_serverButton; }
    QPushButton* departmentButton() const { return m_departmentButton; }

    // The two assignment windows for the current zone, and what follows when they close.
    void openServers();
    void openDepartments();
    // Delete: the zone of the information grid, asked first.
    void deleteZone();

protected:
    void applyMode(EditMode mode) override;

private:
    void showRecord();
    void showLists();

    ConsoleContext& m_context;
    ZoneModel m_model;
    QTableView* m_information;
    QTableView* m_zoneList;
    QTableView* m_serverList;
    QTableView* m_departmentList;
    QGroupBox* m_lists;
    QLabel* m_name;
    QLineEdit* m_nameEdit;
    RemarkEdit* m_remark;
    QLabel* m_date;
    QPushButton* m_serverButton;
    QPushButton* m_departmentButton;
    QAction* m_serverMenu;
    QAction* m_departmentMenu;
};

} // namespace tavo::console
