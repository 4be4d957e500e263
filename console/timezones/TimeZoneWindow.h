/*
 * Declares the dialog for time-zone groups, time zones and the users of each group. It owns one
 * time-zone store, a page object and a master-data pattern for each of the two editable pages, and
 * the assignment lists for the users page. Building is split into one builder per page, and one
 * template wires the commands of either master-data page, with a flag saying which page it is. The
 * public accessors hand out the pages, patterns, tool bars and individual widgets as they are
 * held.
 */
#pragma once
// "frmTimeZone": time-zone groups, time zones and the users of each group, on three pages. The first
// two pages follow the master-data pattern each with its own tool bar; a page that edits cannot be
// left and the window cannot be closed meanwhile.
#include <QDialog>

#include <array>
#include <memory>

#include "AssignmentLists.h"
#include "TimeZonePages.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class QTableView;
class QTimeEdit;

namespace tavo {
class Storage;
}

namespace tavo::console {

class AssignmentWidget;
class ConsoleContext;
class LookupBox;
class MasterDataPattern;
class MasterDataToolBar;

class TimeZoneWindow : public QDialog {
    Q_OBJECT
public:
    TimeZoneWindow(ConsoleContext& context, QWidget* parent = nullptr);
    // Takes the storage and the log callback directly instead of reading them from a console
    // context.
    TimeZoneWindow(Storage& storage, std::function<void(const QString&)> sysLog, QWidget* parent = nullptr);
    ~TimeZoneWindow() override;

    QTabWidget* pages() const { return m_pages; }
    MasterDataPattern& groupPattern() { return *m_groupPattern; }
    MasterDataPattern& zonePattern() { return *m_zonePattern; }
    MasterDataToolBar* groupBar() const { return m_groupBar; }
    MasterDataToolBar* zoneBar() const { return m_zoneBar; }
    TimeZoneGroupPage& groupPage() { return m_groupPage; }
    TimeZonePage& zonePage() { return m_zonePage; }
    QTableView* groupList() const { return m_groupList; }
    QTableView* zoneList() const { return m_zoneList; }
    QLineEdit* groupName() const { return m_groupName; }
    // The slot must be 0 to 4: it indexes the five-element array through operator[], which does no
    // bounds check.
    LookupBox* groupZone(int slot) const { return m_groupZones[static_cast<std::size_t>(slot)]; }
    QLineEdit* zoneName() const { return m_zoneName; }
    QComboBox* userGroup() const { return m_userGroup; }
    QLabel* groupZonesLabel() const { return m_groupZonesLabel; }
    QLineEdit* searchText() const { return m_searchText; }
    QRadioButton* searchByName() const { return m_searchByName; }
    LookupBox* department() const { return m_department; }
    LookupBox* section() const { return m_section; }
    AssignmentWidget* assignment() const { return m_assignment; }
    AssignmentLists& userLists() { return *m_userLists; }
    QLineEdit* quickFind() const { return m_quickFind; }
    void search();

public slots:
    void reject() override;

private:
    void build(std::function<void(const QString&)> sysLog);
    QWidget* buildGroupPage(std::function<void(const QString&)> sysLog);
    QWidget* buildZonePage(std::function<void(const QString&)> sysLog);
    // Unlike the other two builders, this one is given no log callback.
    QWidget* buildUserPage();
    // The commands, mode switch and list of one of the two master-data pages.
    template <class Page>
    void wirePage(Page& page, MasterDataPattern& pattern, MasterDataToolBar* bar, QTableView* list, QLineEdit* name,
                  bool groupPage);
    void showGroups();
    void showGroupRecord();
    void takeGroupEdits();
    void showZones();
    void showZoneRecord();
    void takeZoneEdits();
    void enterUserPage();
    void chooseGroup();
    void applyMode(bool groupPage, EditMode mode);
    void quickFindEdited(const QString& text);
    qint64 chosenGroup() const;
    admin::GroupUserFilter filterNow() const;

    // Declared ahead of the pages and patterns, so it is constructed before them and destroyed
    // after them.
    admin::TimeZoneStore m_store;
    TimeZoneGroupPage m_groupPage;
    TimeZonePage m_zonePage;
    // The window owns these, and the matching accessors dereference them with no null check.
    std::unique_ptr<MasterDataPattern> m_groupPattern;
    std::unique_ptr<MasterDataPattern> m_zonePattern;
    std::unique_ptr<AssignmentLists> m_userLists;
    admin::GroupUserFilter m_filter;
    // Every widget pointer starts null, and the accessors return it as held without checking.
    QTabWidget* m_pages = nullptr;
    MasterDataToolBar* m_groupBar = nullptr;
    MasterDataToolBar* m_zoneBar = nullptr;
    RowTableModel* m_groupRows = nullptr;
    RowTableModel* m_zoneRows = nullptr;
    QTableView* m_groupList = nullptr;
    QTableView* m_zoneList = nullptr;
    QLineEdit* m_groupName = nullptr;
    QLabel* m_groupNameText = nullptr;
    // Five zone lookups per group, each paired with the label at the same index in the next array.
    std::array<LookupBox*, 5> m_groupZones{};
    std::array<QLabel*, 5> m_groupZoneTexts{};
    QLineEdit* m_zoneName = nullptr;
    QLabel* m_zoneNameText = nullptr;
    // Fourteen time boxes, each paired with the label at the same index in the next array.
    std::array<QTimeEdit*, 14> m_times{};
    std::array<QLabel*, 14> m_timeTexts{};
    QComboBox* m_userGroup = nullptr;
    QLabel* m_groupZonesLabel = nullptr;
    QLineEdit* m_searchText = nullptr;
    QRadioButton* m_searchByName = nullptr;
    LookupBox* m_department = nullptr;
    LookupBox* m_section = nullptr;
    QLabel* m_availableTotal = nullptr;
    QLabel* m_selectedTotal = nullptr;
    AssignmentWidget* m_assignment = nullptr;
    QLineEdit* m_quickFind = nullptr;
    QRadioButton* m_quickByName = nullptr;
    QString m_lastQuick;
    bool m_showing = false;
};

} // namespace tavo::console
