/*
 * Builds the three-tab time-zone dialog. The group and time-zone tabs each run a MasterDataPattern
 * over their page object, and wirePage connects the toolbar, list and pattern of both in the same
 * way. Mode changes swap edit widgets against their labels and redraw the list. The showX and
 * takeX methods copy records to and from the widgets. The third tab assigns users to a chosen
 * group through AssignmentLists, whose operations call the shared store. A tab in edit mode locks
 * the other tabs, and closing asks for confirmation and is refused while editing.
 */
#include "TimeZoneWindow.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "AssignmentWidget.h"
#include "ConsoleContext.h"
#include "LookupBox.h"
#include "MasterDataToolBar.h"
#include "MessageBox.h"
#include "RowTableModel.h"

namespace tavo::console {
namespace {

// Captions run Sunday first. Day d owns editor indexes 2d (in) and 2d+1 (out).
constexpr const char* kDayCaptions[7] = {"Sunday :", "Monday :", "Tuesday :", "Wednesday :", "Thursday :", "Friday :",
                                         "Saturday :"};

// Both record pages share this list setup. Its context menu reuses the bar's Add, Edit and Delete
// actions.
QTableView* makeList(QWidget* parent, RowTableModel* rows, MasterDataToolBar* bar)
{
    auto* list = new QTableView(parent);
    list->setModel(rows);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->verticalHeader()->hide();
    list->horizontalHeader()->setStretchLastSection(true);
    list->setContextMenuPolicy(Qt::ActionsContextMenu);
    list->addActions({bar->addAction(), bar->editAction(), bar->deleteAction()});
    return list;
}

QLabel* valueLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setMinimumWidth(120);
    label->setFrameShape(QFrame::StyledPanel);
    return label;
}

// Converts id/name choices into LookupBox entries. An id that is not a number becomes key 0.
QList<QPair<qint64, QString>> entries(const QList<admin::Choice>& choices)
{
    QList<QPair<qint64, QString>> out;
    for (const admin::Choice& c : choices)
        out.append({c.first.toLongLong(), c.second});
    return out;
}

} // namespace

// Both page objects receive the same store by reference.
TimeZoneWindow::TimeZoneWindow(ConsoleContext& context, QWidget* parent)
    : QDialog(parent), m_store(context.storage()), m_groupPage(m_store), m_zonePage(m_store)
{
    build([&context](const QString& line) { context.writeSysLog(line); });
}

TimeZoneWindow::TimeZoneWindow(Storage& storage, std::function<void(const QString&)> sysLog, QWidget* parent)
    : QDialog(parent), m_store(storage), m_groupPage(m_store), m_zonePage(m_store)
{
    build(std::move(sysLog));
}

TimeZoneWindow::~TimeZoneWindow() = default;

// The tab handler below relies on the tab order: 0 is groups, 1 is time zones and anything else is
// users. The group pattern is shown at the end because the first tab starts current.
void TimeZoneWindow::build(std::function<void(const QString&)> sysLog)
{
    setWindowTitle(QStringLiteral("frmTimeZone"));
    resize(960, 600);
    auto* layout = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    m_pages->addTab(buildGroupPage(sysLog), QStringLiteral("Time Zone Group"));
    m_pages->addTab(buildZonePage(sysLog), QStringLiteral("Time Zone"));
    m_pages->addTab(buildUserPage(), QStringLiteral("User Time Zone"));
    layout->addWidget(m_pages);
    // Each time a tab becomes current it is refreshed: the record pages through their pattern, the
    // user page by re-reading its groups and filters.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 0)
            m_groupPattern->show();
        else if (page == 1)
            m_zonePattern->show();
        else
            enterUserPage();
    });
    m_groupPattern->show();
}

// groupPage picks the show and take methods for the page. Both focus signals go to the name box,
// because that is the only field these pages' validation names.
template <class Page>
void TimeZoneWindow::wirePage(Page& page, MasterDataPattern& pattern, MasterDataToolBar* bar, QTableView* list,
                              QLineEdit* name, bool groupPage)
{
    auto showRecord = [this, groupPage] { groupPage ? showGroupRecord() : showZoneRecord(); };
    // The form is redrawn from the page's record right after add, so it shows the fresh record.
    connect(bar->addAction(), &QAction::triggered, this, [&pattern, showRecord] {
        pattern.add();
        showRecord();
    });
    connect(bar->editAction(), &QAction::triggered, &pattern, &MasterDataPattern::edit);
    // The defaults are refused before any question.
    connect(bar->deleteAction(), &QAction::triggered, this, [this, &page, &pattern] {
        // The refusal is checked before pattern.remove, so a default record gets only the error
        // and no confirmation. With no current row, the refusal is not consulted.
        if (page.hasRecord() && !page.deleteRefusal().isEmpty()) {
            MessageBox::error(this, page.deleteRefusal());
            return;
        }
        pattern.remove();
    });
    connect(bar->saveAction(), &QAction::triggered, this, [this, &pattern, groupPage] {
        // The widget values reach the page's record before save, so validation and the store write
        // see what was typed.
        groupPage ? takeGroupEdits() : takeZoneEdits();
        pattern.save();
    });
    connect(bar->cancelAction(), &QAction::triggered, &pattern, &MasterDataPattern::cancel);
    connect(bar->exitAction(), &QAction::triggered, this, &QDialog::close);
    // Each mode change switches the widgets and toolbar first, then redraws the list, which also
    // re-shows the current record.
    connect(&pattern, &MasterDataPattern::modeChanged, this, [this, groupPage](EditMode mode) {
        applyMode(groupPage, mode);
        groupPage ? showGroups() : showZones();
    });
    connect(&pattern, &MasterDataPattern::focusFirstField, name, qOverload<>(&QWidget::setFocus));
    connect(&pattern, &MasterDataPattern::focusField, name, qOverload<>(&QWidget::setFocus));
    connect(list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, &page, showRecord](const QModelIndex& index) {
                // Only the operator's clicks pass this guard. They read that row's record from the
                // store through setCurrentRow and redraw the form.
                if (m_showing)
                    return;
                page.setCurrentRow(index.row());
                showRecord();
            });
}

QWidget* TimeZoneWindow::buildGroupPage(std::function<void(const QString&)> sysLog)
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    // The pattern drives m_groupPage under the key "TZG" and logs through sysLog.
    m_groupPattern = std::make_unique<MasterDataPattern>(m_groupPage, QStringLiteral("TZG"), sysLog, this);
    m_groupBar = new MasterDataToolBar(page);
    layout->addWidget(m_groupBar);
    auto* form = new QGridLayout;
    m_groupName = new QLineEdit(page);
    m_groupName->setObjectName(QStringLiteral("dbTZG"));
    m_groupName->setMaxLength(50);
    m_groupNameText = valueLabel(page);
    form->addWidget(new QLabel(QStringLiteral("Time Zone Group Name :"), page), 0, 0);
    form->addWidget(m_groupName, 0, 1);
    form->addWidget(m_groupNameText, 0, 2);
    // Box n, labelled "Time Zone n+1", maps to zones[n] of the record and zoneNames[n] of the row.
    for (int n = 0; n < 5; ++n) {
        auto* box = new LookupBox(page);
        box->setObjectName(QStringLiteral("dbTZ%1").arg(n + 1));
        auto* text = valueLabel(page);
        form->addWidget(new QLabel(QStringLiteral("Time Zone %1 :").arg(n + 1), page), n + 1, 0);
        form->addWidget(box, n + 1, 1);
        form->addWidget(text, n + 1, 2);
        m_groupZones[static_cast<std::size_t>(n)] = box;
        m_groupZoneTexts[static_cast<std::size_t>(n)] = text;
    }
    form->setColumnStretch(3, 1);
    layout->addLayout(form);
    m_groupRows = new RowTableModel({QStringLiteral("TZ Group"), QStringLiteral("Time Zone 1"), QStringLiteral("Time Zone 2"),
                                     QStringLiteral("Time Zone 3"), QStringLiteral("Time Zone 4"),
                                     QStringLiteral("Time Zone 5")},
                                    this);
    m_groupList = makeList(page, m_groupRows, m_groupBar);
    m_groupList->setObjectName(QStringLiteral("dbgTZG"));
    layout->addWidget(m_groupList, 1);

    wirePage(m_groupPage, *m_groupPattern, m_groupBar, m_groupList, m_groupName, true);
    return page;
}

// Editors go in grid rows 1 to 7 below the name.
QWidget* TimeZoneWindow::buildZonePage(std::function<void(const QString&)> sysLog)
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    m_zonePattern = std::make_unique<MasterDataPattern>(m_zonePage, QStringLiteral("TZ"), sysLog, this);
    m_zoneBar = new MasterDataToolBar(page);
    layout->addWidget(m_zoneBar);
    auto* form = new QGridLayout;
    m_zoneName = new QLineEdit(page);
    m_zoneName->setObjectName(QStringLiteral("dbedtTZID"));
    m_zoneName->setMaxLength(20);
    m_zoneNameText = valueLabel(page);
    form->addWidget(new QLabel(QStringLiteral("Time Zone Name :"), page), 0, 0);
    form->addWidget(m_zoneName, 0, 1, 1, 3);
    form->addWidget(m_zoneNameText, 0, 4, 1, 3);
    for (int d = 0; d < 7; ++d) {
        form->addWidget(new QLabel(QString::fromLatin1(kDayCaptions[d]), page), d + 1, 0);
        for (int side = 0; side < 2; ++side) {
            // Side 0 uses columns 1 and 2, "To" sits in column 3, and side 1 uses columns 4 and 5.
            // For example, Wednesday out is d=3, side=1, so index 7 goes in row 4, column 4.
            const auto i = static_cast<std::size_t>(2 * d + side);
            m_times[i] = new QTimeEdit(page);
            m_times[i]->setDisplayFormat(QStringLiteral("HH:mm"));
            m_timeTexts[i] = valueLabel(page);
            m_timeTexts[i]->setMinimumWidth(60);
            form->addWidget(m_times[i], d + 1, 1 + 3 * side);
            form->addWidget(m_timeTexts[i], d + 1, 2 + 3 * side);
        }
        form->addWidget(new QLabel(QStringLiteral("To"), page), d + 1, 3);
    }
    form->setColumnStretch(7, 1);
    layout->addLayout(form);
    m_zoneRows = new RowTableModel({QStringLiteral("TZ Name"), QStringLiteral("Sunday"), QStringLiteral("Monday"),
                                    QStringLiteral("Tuesday"), QStringLiteral("Wednesday"), QStringLiteral("Thursday"),
                                    QStringLiteral("Friday"), QStringLiteral("Saturday")},
                                   this);
    m_zoneList = makeList(page, m_zoneRows, m_zoneBar);
    m_zoneList->setObjectName(QStringLiteral("dbgTZ"));
    layout->addWidget(m_zoneList, 1);

    wirePage(m_zonePage, *m_zonePattern, m_zoneBar, m_zoneList, m_zoneName, false);
    return page;
}

QWidget* TimeZoneWindow::buildUserPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    m_userGroup = new QComboBox(page);
    m_userGroup->setObjectName(QStringLiteral("dblTZG"));
    m_userGroup->setMinimumWidth(200);
    m_groupZonesLabel = new QLabel(page);
    m_groupZonesLabel->setObjectName(QStringLiteral("lblTZ"));
    top->addWidget(new QLabel(QStringLiteral("Time Zone Group :"), page));
    top->addWidget(m_userGroup);
    top->addWidget(m_groupZonesLabel, 1);
    layout->addLayout(top);

    auto* searchBox = new QGroupBox(QStringLiteral(" Available User "), page);
    auto* search = new QGridLayout(searchBox);
    m_searchText = new QLineEdit(searchBox);
    m_searchText->setObjectName(QStringLiteral("edtName"));
    auto* byId = new QRadioButton(QStringLiteral("User ID"), searchBox);
    byId->setChecked(true);
    m_searchByName = new QRadioButton(QStringLiteral("User Name"), searchBox);
    m_department = new LookupBox(searchBox);
    m_section = new LookupBox(searchBox);
    auto* searchButton = new QPushButton(QStringLiteral("Search"), searchBox);
    searchButton->setObjectName(QStringLiteral("btnSearch"));
    m_availableTotal = new QLabel(searchBox);
    search->addWidget(m_searchText, 0, 0);
    search->addWidget(byId, 0, 1);
    search->addWidget(m_searchByName, 0, 2);
    search->addWidget(new QLabel(QStringLiteral("Depart.:"), searchBox), 1, 0);
    search->addWidget(m_department, 1, 1, 1, 2);
    search->addWidget(new QLabel(QStringLiteral("Sect. :"), searchBox), 2, 0);
    search->addWidget(m_section, 2, 1, 1, 2);
    search->addWidget(searchButton, 3, 1);
    search->addWidget(m_availableTotal, 3, 2);

    auto* findBox = new QGroupBox(QStringLiteral("Selected User "), page);
    auto* find = new QGridLayout(findBox);
    m_quickFind = new QLineEdit(findBox);
    m_quickFind->setObjectName(QStringLiteral("edtName2"));
    auto* quickById = new QRadioButton(QStringLiteral("User ID"), findBox);
    quickById->setChecked(true);
    m_quickByName = new QRadioButton(QStringLiteral("User Name"), findBox);
    m_selectedTotal = new QLabel(findBox);
    find->addWidget(m_quickFind, 0, 0);
    find->addWidget(quickById, 0, 1);
    find->addWidget(m_quickByName, 0, 2);
    find->addWidget(m_selectedTotal, 1, 0);
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(searchBox, 1);
    boxes->addWidget(findBox, 1);
    layout->addLayout(boxes);

    AssignmentLists::Operations ops;
    // The available list applies m_filter, which Search sets, and not what is currently typed. The
    // selected list ignores the filter.
    ops.readAvailable = [this] {
        QList<QVariantList> rows;
        if (auto users = m_store.availableUsers(chosenGroup(), m_filter))
            for (const admin::GroupUser& u : *users)
                rows.append({u.userId, u.userName, u.department, u.section, u.groupName});
        return rows;
    };
    ops.readSelected = [this] {
        QList<QVariantList> rows;
        if (auto users = m_store.selectedUsers(chosenGroup()))
            for (const admin::GroupUser& u : *users)
                rows.append({u.userId, u.userName, u.department, u.section});
        return rows;
    };
    ops.assign = [this](const QVariant& key) { return m_store.assign(key.toString(), chosenGroup()); };
    // Unassigning takes only the user key. Assign and assign-all also pass the chosen group.
    ops.remove = [this](const QVariant& key) { return m_store.unassign(key.toString()); };
    // Assign-all uses the filter fields as they are now, even if Search has not been pressed since
    // they changed.
    ops.assignAll = [this] { return m_store.assignAll(chosenGroup(), filterNow()); };
    ops.removeAll = [this] { return m_store.unassignAll(chosenGroup()); };
    m_userLists = std::make_unique<AssignmentLists>(
        QStringList{QStringLiteral("User ID"), QStringLiteral("User Name"), QStringLiteral("Department"),
                    QStringLiteral("Section"), QStringLiteral("TZ Group")},
        QStringList{QStringLiteral("User ID"), QStringLiteral("User Name"), QStringLiteral("Department"),
                    QStringLiteral("Section")},
        ops, this);
    m_assignment = new AssignmentWidget(*m_userLists, QStringLiteral("Available User"), QStringLiteral("Selected User"), page);
    layout->addWidget(m_assignment, 1);

    // After every refresh the two totals show the row counts of the lists.
    connect(m_userLists.get(), &AssignmentLists::refreshed, this, [this] {
        m_availableTotal->setText(QString::number(m_userLists->available().rowCount()));
        m_selectedTotal->setText(QString::number(m_userLists->selected().rowCount()));
    });
    connect(searchButton, &QPushButton::clicked, this, &TimeZoneWindow::search);
    // activated fires only on the operator's choice, so enterUserPage calls chooseGroup itself
    // after refilling the box.
    connect(m_userGroup, &QComboBox::activated, this, &TimeZoneWindow::chooseGroup);
    connect(m_quickFind, &QLineEdit::textEdited, this, &TimeZoneWindow::quickFindEdited);
    return page;
}

void TimeZoneWindow::applyMode(bool groupPage, EditMode mode)
{
    // While editing, edit widgets are shown and enabled and labels hidden; browse mode does the
    // reverse. The list is disabled while editing so the record cannot change underneath.
    const bool editing = mode == EditMode::Edit;
    (groupPage ? m_groupBar : m_zoneBar)->setMode(mode);
    (groupPage ? m_groupList : m_zoneList)->setEnabled(!editing);
    QList<QWidget*> edits;
    QList<QWidget*> texts;
    if (groupPage) {
        edits << m_groupName;
        texts << m_groupNameText;
        for (std::size_t n = 0; n < 5; ++n) {
            edits << m_groupZones[n];
            texts << m_groupZoneTexts[n];
        }
    } else {
        edits << m_zoneName;
        texts << m_zoneNameText;
        for (std::size_t i = 0; i < m_times.size(); ++i) {
            edits << m_times[i];
            texts << m_timeTexts[i];
        }
    }
    for (QWidget* w : edits) {
        w->setVisible(editing);
        w->setEnabled(editing);
    }
    for (QWidget* w : texts)
        w->setVisible(!editing);
    // A page that edits cannot be left.
    for (int i = 0; i < m_pages->count(); ++i)
        if (i != m_pages->currentIndex())
            m_pages->setTabEnabled(i, !editing);
}

void TimeZoneWindow::showGroups()
{
    QList<QVariantList> rows;
    for (const admin::TimeZoneGroupRow& g : m_groupPage.rows())
        rows.append({g.name, g.zoneNames[0], g.zoneNames[1], g.zoneNames[2], g.zoneNames[3], g.zoneNames[4]});
    // m_showing covers setRows, the zone boxes' entries and selectRow, so none of them fires a row
    // change.
    m_showing = true;
    m_groupRows->setRows(rows);
    for (LookupBox* box : m_groupZones)
        box->setEntries(entries(m_groupPage.zoneChoices()));
    if (m_groupPage.currentRow() >= 0)
        m_groupList->selectRow(m_groupPage.currentRow());
    m_showing = false;
    showGroupRecord();
}

void TimeZoneWindow::showGroupRecord()
{
    const admin::TimeZoneGroupRecord& r = m_groupPage.record();
    m_groupName->setText(r.name);
    m_groupNameText->setText(r.name);
    const int row = m_groupPage.currentRow();
    for (std::size_t n = 0; n < 5; ++n) {
        m_groupZones[n]->setKey(r.zones[n]);
        // In browse mode the labels take the zone names from the current list row. While editing
        // they are hidden and cleared.
        m_groupZoneTexts[n]->setText(row >= 0 && !m_groupPattern->editing() ? m_groupPage.rows()[row].zoneNames[n] : QString());
    }
}

void TimeZoneWindow::takeGroupEdits()
{
    admin::TimeZoneGroupRecord& r = m_groupPage.record();
    r.name = m_groupName->text().trimmed();
    for (std::size_t n = 0; n < 5; ++n)
        r.zones[n] = qMax<qint64>(0, m_groupZones[n]->key()); // an empty box stores '0'
}

void TimeZoneWindow::showZones()
{
    QList<QVariantList> rows;
    for (const admin::TimeZoneRow& z : m_zonePage.rows()) {
        // Each row is the name followed by the day texts, matching the header's Sunday-to-Saturday
        // columns.
        QVariantList row{z.name};
        for (const QString& day : z.days)
            row.append(day);
        rows.append(row);
    }
    m_showing = true;
    m_zoneRows->setRows(rows);
    if (m_zonePage.currentRow() >= 0)
        m_zoneList->selectRow(m_zonePage.currentRow());
    m_showing = false;
    showZoneRecord();
}

void TimeZoneWindow::showZoneRecord()
{
    const admin::TimeZoneRecord& r = m_zonePage.record();
    m_zoneName->setText(r.name);
    m_zoneNameText->setText(r.name);
    for (std::size_t d = 0; d < 7; ++d) {
        for (std::size_t side = 0; side < 2; ++side) {
            const QTime t = side == 0 ? r.in[d] : r.out[d];
            // An empty (invalid) time shows 00:00 in its editor and a blank label. 08:30 shows in
            // both.
            m_times[2 * d + side]->setTime(t.isValid() ? t : QTime(0, 0));
            m_timeTexts[2 * d + side]->setText(t.isValid() ? t.toString(QStringLiteral("HH:mm")) : QString());
        }
    }
}

void TimeZoneWindow::takeZoneEdits()
{
    admin::TimeZoneRecord& r = m_zonePage.record();
    r.name = m_zoneName->text().trimmed();
    for (std::size_t d = 0; d < 7; ++d) {
        // Even indexes hold in-times and odd indexes out-times. A day whose stored time was empty
        // comes back from its editor as 00:00.
        r.in[d] = m_times[2 * d]->time();
        r.out[d] = m_times[2 * d + 1]->time();
    }
}

void TimeZoneWindow::enterUserPage()
{
    // The chosen group's id is kept across the refill. Item data is [id, zones text].
    const qint64 keep = chosenGroup();
    m_userGroup->clear();
    if (auto groups = m_store.groups())
        for (const admin::TimeZoneGroupRow& g : *groups)
            m_userGroup->addItem(g.name, QVariantList{g.id, g.zonesText()});
    for (int i = 0; i < m_userGroup->count(); ++i)
        if (m_userGroup->itemData(i).toList().value(0).toLongLong() == keep)
            m_userGroup->setCurrentIndex(i);
    if (auto deps = m_store.departments())
        m_department->setEntries(entries(*deps));
    if (auto secs = m_store.sections())
        m_section->setEntries(entries(*secs));
    chooseGroup();
}

qint64 TimeZoneWindow::chosenGroup() const
{
    // Returns 0 when the box is not built yet or holds no group.
    return m_userGroup && m_userGroup->currentIndex() >= 0 ? m_userGroup->currentData().toList().value(0).toLongLong() : 0;
}

void TimeZoneWindow::chooseGroup()
{
    // The label shows element 1 of the item data, the group's zones text.
    m_groupZonesLabel->setText(m_userGroup->currentIndex() >= 0 ? m_userGroup->currentData().toList().value(1).toString()
                                                                 : QString());
    // Choosing a group clears the search, so the available list is read unfiltered.
    m_filter = {};
    m_searchText->clear();
    m_department->reset();
    m_section->reset();
    m_userLists->refresh();
}

admin::GroupUserFilter TimeZoneWindow::filterNow() const
{
    admin::GroupUserFilter f;
    f.text = m_searchText->text().trimmed();
    f.byName = m_searchByName->isChecked();
    // Department and section are set only for a key above 0. Otherwise the filter leaves them at
    // their defaults.
    if (m_department->key() > 0)
        f.departmentId = QString::number(m_department->key());
    if (m_section->key() > 0)
        f.sectionId = QString::number(m_section->key());
    return f;
}

void TimeZoneWindow::search()
{
    m_filter = filterNow();
    m_userLists->refresh();
}

void TimeZoneWindow::quickFindEdited(const QString& text)
{
    // A shorter text means the operator deleted a character. No completion is done then, or the
    // deleted text would come straight back.
    const bool backspace = text.size() < m_lastQuick.size();
    m_lastQuick = text;
    if (backspace || text.isEmpty())
        return;
    // Column 0 is the user ID and column 1 the user name.
    const int column = m_quickByName->isChecked() ? 1 : 0;
    const RowTableModel& rows = m_userLists->selected();
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QString value = rows.row(r).value(column).toString();
        // The first selected-list row whose value starts with the typed text, ignoring case, is
        // selected. Its full value fills the box with the untyped tail selected, so the next
        // keystroke replaces it. For example, "ab" against "Abel" shows "Abel" with "el" selected.
        if (value.startsWith(text, Qt::CaseInsensitive)) {
            m_assignment->selectedView()->selectRow(r);
            m_quickFind->setText(value);
            m_quickFind->setSelection(text.size(), value.size() - text.size());
            // m_lastQuick keeps the typed prefix, not the completed value, so the next keystroke
            // is compared against the prefix length. The programmatic setText does not emit
            // textEdited.
            m_lastQuick = text;
            return;
        }
    }
}

void TimeZoneWindow::reject()
{
    // Escape, the title-bar close button and the Exit action's close all reach reject. While
    // either page edits, the warning keeps the dialog open; otherwise the operator must confirm.
    if (m_groupPattern->editing() || m_zonePattern->editing()) {
        MessageBox::warning(this, QStringLiteral("Please save your changes!"));
        return;
    }
    if (MessageBox::confirm(this, QStringLiteral("\r\nAre you sure you want to exit ?")))
        QDialog::reject();
}

} // namespace tavo::console
