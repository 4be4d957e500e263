/*
 * Builds the user master-data window on top of MasterDataWindow, driven by a UserWindowModel. A
 * search group turns its boxes into UserCriteria. A PagedGrid lists the results with an extra
 * hidden Zone column. A detail panel pairs each field's read-only label with an edit control
 * registered with the base class. listChanged refills the grid and reselects the shown user,
 * detailChanged fills the labels and photo, editStarted loads the edited record into the controls,
 * and pageRead reports counts to the grid. While editing, the controls write straight into the
 * model's edited() record. Delete is rerouted to an options dialog, and Template opens a modal
 * TemplateWindow whose result decides between deleting and reloading the user.
 */
#include "UserWindow.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

#include "ConsoleContext.h"
#include "DeleteOptionsDialog.h"
#include "Helpers.h"
#include "LookupBox.h"
#include "MessageBox.h"
#include "PagedGrid.h"
#include "RowTableModel.h"
#include "TemplateWindow.h"

namespace tavo::console {

namespace {

// Used as the date box's minimum, which the special value text shows as blank. runSearch turns it
// into a null QDate, so no issued-date filter is sent.
const QDate kNoDate(2000, 1, 1);
const QString kDateTime = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// Object names set here are what searchBox and editBox look up.
QLineEdit* named(QLineEdit* box, const char* name)
{
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// Keeps the lookups' order; an empty list gives an empty list.
QList<QPair<qint64, QString>> entries(const QList<Lookup>& lookups)
{
    QList<QPair<qint64, QString>> list;
    for (const Lookup& l : lookups)
        list.append({l.id, l.name});
    return list;
}

} // namespace

// The base receives a reference to m_model, which is constructed after the base, so the base
// constructor may only store that reference. The log lambda keeps the context by reference.
UserWindow::UserWindow(ConsoleContext& context, QWidget* parent)
    : MasterDataWindow(m_model, QStringLiteral("User"), [&context](const QString& line) { context.writeSysLog(line); }, parent),
      m_context(context),
      m_model(context)
{
    setWindowTitle(QStringLiteral("Users Management"));
    setObjectName(QStringLiteral("TfrmUser"));
    resize(1100, 720);
    // This is the starting folder of the photo dialog; loadPhoto moves it to the folder of the
    // last loaded file.
    m_photoFolder = QCoreApplication::applicationDirPath();

    QWidget* search = buildSearch();
    contentLayout()->addWidget(search);
    addBrowseWidget(search);

    auto* middle = new QHBoxLayout;
    // Zone is appended after kUserListColumns and hidden at index kUserListColumns.size(). For
    // example, 8 list columns put Zone at column 8.
    m_rows = new RowTableModel(kUserListColumns + QStringList{QStringLiteral("Zone")}, this);
    m_grid = new PagedGrid(this);
    m_grid->setModel(m_rows);
    m_grid->view()->setColumnHidden(int(kUserListColumns.size()), true);
    m_grid->view()->setContextMenuPolicy(Qt::ActionsContextMenu);
    middle->addWidget(m_grid, 3);
    addBrowseWidget(m_grid);
    middle->addWidget(buildDetail(), 2);
    contentLayout()->addLayout(middle, 1);

    QAction* templates = toolBar().addBrowseCommand(QStringLiteral("Template"), QStringLiteral("tbtnZENT"));
    connect(templates, &QAction::triggered, this, &UserWindow::openTemplates);
    // The grid's context menu: the same handlers.
    for (QAction* action : {toolBar().addAction(), toolBar().editAction(), toolBar().deleteAction(), templates})
        m_grid->view()->addAction(action);
    // The base pattern's delete handler must be cut before connecting the new one; otherwise one
    // click would run both deletes.
    disconnect(toolBar().deleteAction(), nullptr, &pattern(), nullptr);
    connect(toolBar().deleteAction(), &QAction::triggered, this, &UserWindow::deleteWithOptions);

    connect(&m_model, &UserWindowModel::listChanged, this, &UserWindow::showList);
    connect(&m_model, &UserWindowModel::detailChanged, this, &UserWindow::showDetail);
    connect(&m_model, &UserWindowModel::editStarted, this, &UserWindow::fillEdits);
    // Edit starts in the user-number box, Add in the user-name box.
    connect(&pattern(), &MasterDataPattern::focusFirstField, this, [this] {
        // For any id other than "0", focus moves to the user-number box. For "0" it stays on the
        // first edit widget, m_name.
        if (m_model.idAtEditStart() != QLatin1String("0"))
            m_userId->setFocus();
    });
    connect(&m_model, &UserWindowModel::failed, this, [this](const QString& text) { MessageBox::error(this, text); });
    connect(m_grid, &PagedGrid::pageRequested, &m_model, &UserWindowModel::readPage);
    // Only the first page after a search is reported as a search, with total, row count and time.
    // Clearing the flag afterwards makes later pages plain page reports.
    connect(&m_model, &UserWindowModel::pageRead, this, [this](bool firstPage) {
        if (firstPage && m_searchPending)
            m_grid->searched(m_model.total(), int(m_model.rows().size()), m_model.lastElapsedMs());
        else
            m_grid->pageShown(int(m_model.rows().size()), m_model.lastElapsedMs());
        m_searchPending = false;
    });
    connect(m_grid->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Ignored while editing, so moving in the grid cannot replace the record being
                // edited.
                if (!current.isValid() || pattern().editing())
                    return;
                // The view shows the sortable proxy, so the row is mapped back to the source
                // before column 0's user id is read.
                const QModelIndex source = m_rows->sortable()->mapToSource(current);
                const QString id = m_rows->row(source.row()).front().toString();
                // Skipping an unchanged id avoids reloading when showList reselects the user
                // already shown.
                if (!m_model.detail() || m_model.detail()->userId != id)
                    m_model.select(id);
            });

    // Lookups are filled before start() so the first search and any edit already have their
    // entries.
    fillLookups();
    m_searchPending = true;
    start(); // searches with empty criteria (the first 1000 users) and enters browse mode
}

// User and template counts may have changed here or in TemplateWindow, so the host refreshes both.
UserWindow::~UserWindow()
{
    m_context.host().refreshUserCount();
    m_context.host().refreshTemplateCount();
}

QWidget* UserWindow::buildSearch()
{
    auto* box = new QGroupBox(QStringLiteral(" Searching "), this);
    auto* grid = new QGridLayout(box);
    m_sUserId = named(new QLineEdit(box), "edtUserID");
    // Accepts up to five digits, including an empty box.
    m_sUserId->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,5}")), m_sUserId));
    m_sName = named(new QLineEdit(box), "edtName");
    m_sFullName = named(new QLineEdit(box), "edtFullName");
    m_sEmpNo = named(new QLineEdit(box), "edtEmpNo");
    m_sDep = new LookupBox(box);
    m_sSect = new LookupBox(box);
    m_sZone = new LookupBox(box);
    m_sValid = new QComboBox(box);
    // The empty first entry means no Valid filter; resetSearch returns to it.
    m_sValid->addItems({QString(), QStringLiteral("Y"), QStringLiteral("N")});
    m_sDate = new QDateEdit(box);
    m_sDate->setCalendarPopup(true);
    m_sDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_sDate->setMinimumDate(kNoDate);
    m_sDate->setSpecialValueText(QStringLiteral(" "));
    m_sDate->setDate(kNoDate);
    auto* searchButton = new QPushButton(QStringLiteral("Search"), box);
    searchButton->setObjectName(QStringLiteral("btnSearch"));
    auto* reset = new QPushButton(QStringLiteral("RESET"), box);
    reset->setObjectName(QStringLiteral("lblClear"));
    reset->setFlat(true);

    const QList<QPair<const char*, QWidget*>> cells{{"User ID :", m_sUserId}, {"UserName :", m_sName},
                                                    {"Name :", m_sFullName},  {"Emp. No. :", m_sEmpNo},
                                                    {"Department :", m_sDep}, {"Section :", m_sSect},
                                                    {"Zone :", m_sZone},      {"Valid :", m_sValid},
                                                    {"Issued :", m_sDate}};
    // Cells go three to a row, each label at an even column with its box to its right. For
    // example, i = 4 (Department) lands in row 1, with the label in column 2 and the box in column
    // 3. Buttons take column 6.
    for (int i = 0; i < cells.size(); ++i) {
        grid->addWidget(new QLabel(QString::fromLatin1(cells[i].first), box), i / 3, (i % 3) * 2);
        grid->addWidget(cells[i].second, i / 3, (i % 3) * 2 + 1);
    }
    grid->addWidget(searchButton, 0, 6);
    grid->addWidget(reset, 1, 6);
    connect(searchButton, &QPushButton::clicked, this, &UserWindow::runSearch);
    connect(reset, &QPushButton::clicked, this, &UserWindow::resetSearch);
    const QList<QPair<QLineEdit*, QString>> typed{{m_sUserId, QStringLiteral("USER_ID")},
                                                  {m_sName, QStringLiteral("USER_NAME")},
                                                  {m_sEmpNo, QStringLiteral("USER_EMPNO")}};
    for (const auto& [edit, column] : typed) {
        // Each lambda keeps its own box and column by value, so every box completes against its
        // own column.
        connect(edit, &QLineEdit::textEdited, this, [this, edit = edit, column = column](const QString& text) {
            typeAhead(edit, column, text);
        });
    }
    // Enter moves on to the next box; in the last one it searches.
    for (QLineEdit* edit : {m_sUserId, m_sName, m_sFullName, m_sEmpNo})
        connect(edit, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
    return box;
}

QWidget* UserWindow::buildDetail()
{
    auto* box = new QGroupBox(this);
    auto* form = new QFormLayout(box);
    m_userId = named(new QLineEdit(box), "dbUserID");
    m_userId->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,5}")), m_userId));
    m_name = named(new QLineEdit(box), "dbName");
    // Matches nothing else here; the edit box simply refuses an eleventh character.
    m_name->setMaxLength(10);
    m_fullName = named(new QLineEdit(box), "dbFullName");
    m_empNo = named(new QLineEdit(box), "dbEmpNo");
    m_dep = new LookupBox(box);
    m_dep->setObjectName(QStringLiteral("dbDep"));
    m_sect = new LookupBox(box);
    m_sect->setObjectName(QStringLiteral("dbSect"));
    m_valid = new QComboBox(box);
    m_valid->setObjectName(QStringLiteral("dbValid"));
    m_valid->addItems({QStringLiteral("Y"), QStringLiteral("N")});
    m_regDate = new QDateTimeEdit(box);
    m_regDate->setObjectName(QStringLiteral("dbRegDate"));
    m_regDate->setDisplayFormat(kDateTime);
    m_regDate->setCalendarPopup(true);
    m_zoneLabel = new QLabel(box);
    m_zoneLabel->setObjectName(QStringLiteral("lblZone"));

    const QList<QPair<const char*, QWidget*>> rows{{"User ID :", m_userId},       {"UserName :", m_name},
                                                   {"Name :", m_fullName},        {"Emp. No. :", m_empNo},
                                                   {"Issued :", m_regDate},       {"Department :", m_dep},
                                                   {"Section :", m_sect},         {"Valid :", m_valid}};
    // Parallel to rows. Only the user id, user name and valid controls are registered with a field
    // name; the rest get an empty string.
    const QStringList fields{QStringLiteral("userId"), QStringLiteral("userName"), {}, {}, {}, {}, {}, QStringLiteral("valid")};
    // Each cell holds a browse label and its edit control side by side. The labels go into
    // m_values in row order, which showDetail's eight values must follow.
    for (int i = 0; i < rows.size(); ++i) {
        auto* cell = new QWidget(box);
        auto* stack = new QHBoxLayout(cell);
        stack->setContentsMargins(0, 0, 0, 0);
        auto* value = new QLabel(cell);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_values << value;
        stack->addWidget(value);
        stack->addWidget(rows[i].second);
        addReadOnlyLabel(value);
        addEditWidget(rows[i].second, fields[i]);
        form->addRow(QString::fromLatin1(rows[i].first), cell);
    }
    setFirstEditWidget(m_name);
    form->addRow(QStringLiteral("Zone :"), m_zoneLabel);

    auto* photoBox = new QGroupBox(QStringLiteral(" Photo "), box);
    auto* photoLayout = new QVBoxLayout(photoBox);
    m_photo = new QLabel(photoBox);
    m_photo->setObjectName(QStringLiteral("imgPhoto"));
    m_photo->setFixedSize(160, 180);
    m_photo->setAlignment(Qt::AlignCenter);
    m_photo->setFrameShape(QFrame::StyledPanel);
    m_load = new QPushButton(QStringLiteral("Load"), photoBox);
    m_load->setObjectName(QStringLiteral("btnLoad"));
    m_clear = new QPushButton(QStringLiteral("Clear"), photoBox);
    m_clear->setObjectName(QStringLiteral("btnClear"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_load);
    buttons->addWidget(m_clear);
    photoLayout->addWidget(m_photo, 0, Qt::AlignHCenter);
    photoLayout->addLayout(buttons);
    form->addRow(photoBox);

    connect(m_load, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(
            this, QStringLiteral("Load"), m_photoFolder,
            QStringLiteral("All (*.gif *.jpg *.jpeg *.bmp);;GIF Image (*.gif);;JPEG Image File (*.jpg);;"
                           "JPEG Image File (*.jpeg);;Bitmaps (*.bmp)"));
        if (!path.isEmpty())
            loadPhoto(path);
    });
    connect(m_clear, &QPushButton::clicked, this, &UserWindow::clearPhoto);
    connect(m_dep, &LookupBox::keyChanged, this, &UserWindow::departmentChosen);
    // The edit controls write straight into the record being edited.
    connect(m_userId, &QLineEdit::textChanged, this, [this](const QString& t) { m_model.edited().userId = t; });
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString& t) { m_model.edited().userName = t; });
    connect(m_fullName, &QLineEdit::textChanged, this, [this](const QString& t) { m_model.edited().fullName = t; });
    connect(m_empNo, &QLineEdit::textChanged, this, [this](const QString& t) { m_model.edited().empNo = t; });
    connect(m_valid, &QComboBox::currentTextChanged, this, [this](const QString& t) { m_model.edited().valid = t; });
    connect(m_regDate, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime& t) { m_model.edited().issued = t; });
    // A negative key (no section chosen) is stored as 0. For example, -1 becomes 0.
    connect(m_sect, &LookupBox::keyChanged, this, [this](qint64 key) { m_model.edited().sectionId = int(std::max<qint64>(key, 0)); });
    return box;
}

void UserWindow::fillLookups()
{
    UserStore& store = m_model.store();
    auto all = store.lookups(QStringLiteral("DEPARTMENT"));
    auto sections = store.lookups(QStringLiteral("SECTION"));
    auto zones = store.lookups(QStringLiteral("ZONE"));
    auto zoned = store.departmentsWithZone();
    // All four lists must be readable. If any one fails, one error is shown and no box is filled.
    if (!all || !sections || !zones || !zoned) {
        MessageBox::error(this, QStringLiteral("Searching Failed.\n\rStatementError error raised, with message : lookup lists unreadable"));
        return;
    }
    m_sDep->setEntries(entries(*all));
    m_sSect->setEntries(entries(*sections));
    m_sZone->setEntries(entries(*zones));
    // The detail department box lists only departments that have a zone, while the search box
    // lists all departments.
    m_dep->setEntries(entries(*zoned));
    m_sect->setEntries(entries(*sections));
    m_sDep->reset();
    m_sSect->reset();
    m_sZone->reset();
}

// Lookup keys are narrowed to int. The flag is set before search() so that a pageRead emitted
// during the call is reported as a search.
void UserWindow::runSearch()
{
    UserCriteria c;
    c.userId = m_sUserId->text();
    c.userName = m_sName->text();
    c.fullName = m_sFullName->text();
    c.empNo = m_sEmpNo->text();
    c.departmentId = int(m_sDep->key());
    c.sectionId = int(m_sSect->key());
    c.zoneId = int(m_sZone->key());
    c.valid = m_sValid->currentText();
    c.issued = m_sDate->date() == kNoDate ? QDate() : m_sDate->date();
    m_model.setCriteria(c);
    m_searchPending = true;
    m_model.search();
}

void UserWindow::resetSearch()
{
    for (QLineEdit* edit : {m_sUserId, m_sName, m_sFullName, m_sEmpNo})
        edit->clear();
    m_sDep->reset();
    m_sSect->reset();
    m_sZone->reset();
    m_sValid->setCurrentIndex(0);
    m_sDate->setDate(kNoDate);
}

void UserWindow::typeAhead(QLineEdit* box, const QString& column, const QString& text)
{
    const QString before = m_lastTyped.value(box);
    // Stores the typed text, not the completed text, so the next keystroke is compared with what
    // the user actually typed.
    m_lastTyped[box] = text;
    // Backspace (a shorter text) only edits; an empty box closes the lookup.
    if (text.trimmed().isEmpty() || text.size() < before.size())
        return;
    // Completes only when the store returns a longer text that starts with the typed one, ignoring
    // case. For example, "ab" and "abcde" give "abcde" with characters 2 to 4 selected, so the
    // next key replaces the suggested tail. setText does not emit textEdited, so this does not
    // re-enter.
    auto match = m_model.store().typeAhead(column, text);
    if (!match || match->size() <= text.size() || !match->startsWith(text, Qt::CaseInsensitive))
        return;
    box->setText(*match);
    box->setSelection(int(text.size()), int(match->size() - text.size()));
}

void UserWindow::showList()
{
    // After refilling, the shown user is found in source column 0 and mapped to the proxy row.
    // This makes the current row follow that user after sorting.
    m_rows->setRows(m_model.rows());
    if (const auto& detail = m_model.detail()) {
        const int row = m_rows->find(0, detail->userId);
        if (row >= 0) {
            const QModelIndex at = m_rows->sortable()->mapFromSource(m_rows->index(row, 0));
            m_grid->view()->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
    }
}

void UserWindow::showDetail()
{
    const auto& detail = m_model.detail();
    // With no detail, an empty record is used. The user id and valid fields are shown blank
    // explicitly rather than from its defaults.
    const UserRecord shown = detail.value_or(UserRecord{});
    const QStringList values{detail ? shown.userId : QString(), shown.userName, shown.fullName, shown.empNo,
                             shown.issued.isValid() ? shown.issued.toString(kDateTime) : QString(),
                             shown.departmentName, shown.sectionName, detail ? shown.valid : QString()};
    for (int i = 0; i < m_values.size(); ++i)
        m_values[i]->setText(values[i]);
    // While editing, the zone label belongs to departmentChosen and fillEdits, so it is left
    // alone.
    if (!pattern().editing())
        m_zoneLabel->setText(shown.zoneName);
    const QFileInfo file(shown.photo);
    QPixmap picture;
    // The photo is shown only when the path is non-empty, names an existing file and loads as an
    // image; otherwise the picture is cleared.
    if (!shown.photo.isEmpty() && file.isFile() && picture.load(shown.photo))
        m_photo->setPixmap(picture.scaled(m_photo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        m_photo->clear();
    const bool hasUser = detail.has_value();
    // The Template action is found among the grid's actions by object name. It is the same QAction
    // as the toolbar's, so both are enabled together.
    for (QAction* action : m_grid->view()->actions())
        if (action->objectName() == QLatin1String("tbtnZENT"))
            action->setEnabled(hasUser && !pattern().editing());
}

void UserWindow::applyMode(EditMode mode)
{
    MasterDataWindow::applyMode(mode);
    // Load and Clear work only in EditMode::Edit. Leaving it redraws the browse labels from the
    // model.
    const bool editing = mode == EditMode::Edit;
    m_load->setEnabled(editing);
    m_clear->setEnabled(editing);
    if (!editing)
        showDetail();
}

void UserWindow::fillEdits()
{
    const UserRecord r = m_model.edited(); // copied: filling the controls writes back into it
    m_userId->setText(r.userId);
    m_name->setText(r.userName);
    m_fullName->setText(r.fullName);
    m_empNo->setText(r.empNo);
    // A new record shows "Y" and the current time until the user changes them.
    m_valid->setCurrentText(r.valid.isEmpty() ? QStringLiteral("Y") : r.valid);
    m_regDate->setDateTime(r.issued.isValid() ? r.issued : QDateTime::currentDateTime());
    if (r.departmentId > 0)
        m_dep->setKey(r.departmentId);
    else
        m_dep->reset();
    if (r.sectionId > 0)
        m_sect->setKey(r.sectionId);
    else
        m_sect->reset();
    // Setting the controls fires their change handlers, and setKey also fires departmentChosen.
    // These writes are undone by restoring the copy.
    m_model.edited() = r;
    m_zoneLabel->clear();
}

void UserWindow::departmentChosen(qint64 key)
{
    // Stored as 0 when no department is chosen, before the zone is looked up.
    m_model.edited().departmentId = int(std::max<qint64>(key, 0));
    if (key <= 0) {
        m_zoneLabel->clear();
        return;
    }
    auto zone = m_model.store().zoneOfDepartment(int(key));
    // A department with no zone found shows "-".
    m_zoneLabel->setText(zone ? *zone : QStringLiteral("-"));
}

void UserWindow::loadPhoto(const QString& path)
{
    m_photoFolder = QFileInfo(path).absolutePath();
    // The path is stored even when the image fails to load; the preview changes only on a
    // successful load.
    m_model.edited().photo = path;
    QPixmap picture;
    if (picture.load(path))
        m_photo->setPixmap(picture.scaled(m_photo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void UserWindow::clearPhoto()
{
    m_photo->clear();
    // The photo field is set to the literal "nil" rather than left empty.
    m_model.edited().photo = QStringLiteral("nil");
}

void UserWindow::deleteWithOptions()
{
    const bool running = m_context.serviceRunning();
    // The restart note is added only to the listed and all-records prompts, the two cases that
    // restart a running service.
    const QString restart = running ? QStringLiteral("\n\rService will be restarted after deletion.") : QString();
    const DeleteChoice choice = DeleteOptionsDialog::ask(m_model.hasRecord(), this);
    // The flag is set before the confirmations for any choice except Cancel.
    m_searchPending = choice != DeleteChoice::Cancel; // each deletion searches again
    switch (choice) {
    case DeleteChoice::Current:
        if (MessageBox::confirm(this, QStringLiteral("Do you want do delete current record ?")))
            m_model.deleteCurrent();
        break;
    case DeleteChoice::Listed:
        if (!MessageBox::confirm(this, QStringLiteral("Do you want to delete listed records ?") + restart))
            return;
        m_model.deleteListed();
        // The service state is read before the dialog, so only a service that was running then is
        // restarted.
        if (running)
            m_context.host().restartService(this);
        break;
    case DeleteChoice::All:
        if (!MessageBox::confirm(this, QStringLiteral("Do you want to delete all records ?") + restart))
            return;
        m_model.deleteAll();
        if (running)
            m_context.host().restartService(this);
        break;
    case DeleteChoice::Cancel:
        return;
    }
}

void UserWindow::openTemplates()
{
    // Without a current record there is no user id to open templates for.
    if (!m_model.hasRecord()) {
        MessageBox::warning(this, QStringLiteral("Please insert at least one user!"));
        return;
    }
    const QString userId = m_model.detail()->userId;
    bool deleteUser = false;
    {
        TemplateWindow window(m_context, userId, this);
        window.exec();
        deleteUser = window.model().deleteUserRequested();
    }
    if (deleteUser) {
        m_searchPending = true;
        // The user is deleted when TemplateWindow recorded that enrollment was declined. Otherwise
        // the reload picks up template changes.
        m_model.deleteCurrent(true);
    } else {
        m_model.reload();
    }
}

// Both helpers search the whole window by object name, for example "edtUserID" or "dbName", so
// either one finds any named line edit.
QLineEdit* UserWindow::searchBox(const QString& name) const { return findChild<QLineEdit*>(name); }

QLineEdit* UserWindow::editBox(const QString& name) const { return findChild<QLineEdit*>(name); }

} // namespace tavo::console
