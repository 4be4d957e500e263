#pragma once
// "Users Management": the search area, the paged list, the detail with its edit controls and photo,
// and the commands Add, Edit, Delete (with the delete options), Save, Cancel, Template and Exit.
#include <QPixmap>

#include "MasterDataWindow.h"
#include "UserWindowModel.h"

class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavo::console {

class ConsoleContext;
class LookupBox;
class PagedGrid;
class RowTableModel;

class UserWindow : public MasterDataWindow {
    Q_OBJECT
public:
    UserWindow(ConsoleContext& context, QWidget* parent = nullptr);
    ~UserWindow() override;

    UserWindowModel& model() { return m_model; }
    PagedGrid& grid() { return *m_grid; }

    // The commands, as the tool bar runs them (tests call them too).
    void runSearch();
    void resetSearch();
    void deleteWithOptions();
    void openTemplates();
    void loadPhoto(const QString& path);
    void clearPhoto();

    // Controls by their names, for tests.
    QLineEdit* searchBox(const QString& name) const;
    QLineEdit* editBox(const QString& name) const;
    LookupBox* departmentBox() const { return m_dep; }
    QLabel* zoneLabel() const { return m_zoneLabel; }
    QLabel* photo() const { return m_photo; }

protected:
    void applyMode(EditMode mode) override;

private:
    QWidget* buildSearch();
    QWidget* buildDetail();
    void fillLookups();
    void showDetail();
    void showList();
    void fillEdits();
    void readEdits();
    void typeAhead(QLineEdit* box, const QString& column, const QString& text);
    void departmentChosen(qint64 key);

    ConsoleContext& m_context;
    UserWindowModel m_model;
    RowTableModel* m_rows;
    PagedGrid* m_grid;
    QLineEdit* m_sUserId;
    QLineEdit* m_sName;
    QLineEdit* m_sFullName;
    QLineEdit* m_sEmpNo;
    LookupBox* m_sDep;
    LookupBox* m_sSect;
    LookupBox* m_sZone;
    QComboBox* m_sValid;
    QDateEdit* m_sDate;
    QLineEdit* m_userId;
    QLineEdit* m_name;
    QLineEdit* m_fullName;
    QLineEdit* m_empNo;
    LookupBox* m_dep;
    LookupBox* m_sect;
    QComboBox* m_valid;
    QDateTimeEdit* m_regDate;
    QLabel* m_zoneLabel;
    QLabel* m_photo;
    QPushButton* m_load;
    QPushButton* m_clear;
    QList<QLabel*> m_values; // the eight read-only values
    QString m_photoFolder;
    QHash<QLineEdit*, QString> m_lastTyped;
    bool m_searchPending = false; // the next first page is a new search (labels start over)
};

} // namespace tavo::console
