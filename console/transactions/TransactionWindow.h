#pragma once
// "Transactions Management": the calendar's day, the search boxes, the paged grid, the row's details
// with the photo, and the boxes for a row added or corrected by hand (terminal and server narrowed
// to the chosen user's zone). The user list behind the user box is loaded in the background.
#include <QPointer>

#include "MasterDataWindow.h"
#include "TransactionModel.h"

class QCalendarWidget;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTimeEdit;

namespace tavo::console {

class ConsoleContext;
class LookupBox;
class PagedGrid;
class RowTableModel;

class TransactionWindow : public MasterDataWindow {
    Q_OBJECT
public:
    TransactionWindow(ConsoleContext& context, QWidget* parent = nullptr);
    TransactionWindow(Storage& storage, TransactionActions actions, QWidget* parent = nullptr);
    ~TransactionWindow() override;

    TransactionModel& model() { return m_model; }
    PagedGrid* grid() const { return m_grid; }
    QCalendarWidget* calendar() const { return m_calendar; }
    QLineEdit* userIdBox() const { return m_userId; }
    QLineEdit* userNameBox() const { return m_userName; }
    QDateEdit* dateFrom() const { return m_from; }
    QDateEdit* dateTo() const { return m_to; }
    QAction* exportAction() const { return m_export; }
    QComboBox* editUser() const { return m_editUser; }
    QComboBox* editServer() const { return m_editServer; }
    QComboBox* editDevice() const { return m_editDevice; }
    QLabel* detail(const QString& name) const;
    // The user list has been loaded into the user box.
    bool usersLoaded() const { return m_usersLoaded; }
    void search();
    // "RESET": empties every search box.
    void clearSearch();
    // Export to path (the file chooser's answer); runs in the background, exportFinished tells.
    void exportTo(const QString& path);
    // When set, Export writes here instead of asking (tests).
    void setExportPathForTests(const QString& path) { m_exportPath = path; }

signals:
    void exportFinished(const QString& error);
    void usersLoadedChanged();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    void dayClicked(const QDate& day);
    void showRows(bool newView);
    void showCurrent();
    void chooseUser();
    void takeEdits();
    void loadUsers();
    admin::TransactionCriteria criteria() const;

    TransactionModel m_model;
    std::function<void()> m_closed;
    RowTableModel* m_rows = nullptr;
    PagedGrid* m_grid = nullptr;
    QCalendarWidget* m_calendar = nullptr;
    QLineEdit* m_userId = nullptr;
    QLineEdit* m_userName = nullptr;
    LookupBox* m_dep = nullptr;
    LookupBox* m_section = nullptr;
    LookupBox* m_server = nullptr;
    LookupBox* m_zone = nullptr;
    LookupBox* m_deviceIp = nullptr;
    QLineEdit* m_deviceId = nullptr;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QComboBox* m_editUser = nullptr;
    QComboBox* m_editDevice = nullptr;
    QDateEdit* m_editDate = nullptr;
    QTimeEdit* m_editTime = nullptr;
    QComboBox* m_editServer = nullptr;
    QHash<QString, QLabel*> m_details;
    QLabel* m_photo = nullptr;
    QAction* m_export = nullptr;
    bool m_userLoadRunning = false;
    bool m_usersLoaded = false;
    QString m_exportPath;
};

} // namespace tavo::console
