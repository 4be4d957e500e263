/*
 * Builds the section window: a detail area with name and date above the section grid. Moving in
 * the grid calls SectionModel::select, whose recordChanged refills the detail labels. While
 * editing, the name edit writes into the pending record. Each system-log line from the pattern
 * first passes through sectionLogLine. A save or delete announces "qrySection" so other windows'
 * lookup lists can follow.
 */
#include "SectionWindow.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

#include "ConsoleContext.h"
#include "MasterDataSupport.h"
#include "MasterDataWidgets.h"
#include "MessageBox.h"

namespace tavo::console {
namespace {

// The section window's failure records say "Save Data Failed" and "Delete Data Failed".
QString sectionLogLine(QString line)
{
    // E.g. "Section Save Failed. ID:7" becomes "Section Save Data Failed. ID:7". Lines containing
    // neither text pass through unchanged.
    line.replace(QStringLiteral("Section Save Failed. ID:"), QStringLiteral("Section Save Data Failed. ID:"));
    line.replace(QStringLiteral("Section Delete Failed. ID:"), QStringLiteral("Section Delete Data Failed. ID:"));
    return line;
}

} // namespace

SectionWindow::SectionWindow(ConsoleContext& context, QWidget* parent)
    : MasterDataWindow(m_model, QStringLiteral("Section"),
                       [&context](const QString& line) { context.writeSysLog(sectionLogLine(line)); }, parent),
      m_model(context.storage()), m_grid(makeGrid(&m_model.list(), this, QStringLiteral("grdSection"))),
      m_name(new QLabel(this)), m_nameEdit(new QLineEdit(this)), m_date(new QLabel(this))
{
    setWindowTitle(QStringLiteral("Section Management"));
    resize(520, 460);
    m_nameEdit->setObjectName(QStringLiteral("dbSection"));
    m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_grid->addActions({toolBar().addAction(), toolBar().editAction(), toolBar().deleteAction()});

    auto* detail = new QGridLayout;
    detail->addWidget(new QLabel(QStringLiteral("Section :"), this), 0, 0);
    detail->addWidget(m_name, 0, 1);
    // Label and edit share one cell; below they are registered as the read-only label and the edit
    // widget.
    detail->addWidget(m_nameEdit, 0, 1);
    detail->addWidget(new QLabel(QStringLiteral("Mod. Date :"), this), 1, 0);
    detail->addWidget(m_date, 1, 1);
    detail->setColumnStretch(1, 1);
    contentLayout()->addLayout(detail);
    contentLayout()->addWidget(m_grid, 1);

    addBrowseWidget(m_grid);
    addEditWidget(m_nameEdit, QStringLiteral("name"));
    addReadOnlyLabel(m_name);

    connect(m_nameEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Only edit-mode text reaches the pending record, so a text change in browse mode leaves
        // it alone.
        if (pattern().editing())
            m_model.pending().name = text;
    });
    connect(&m_model, &SectionModel::recordChanged, this, &SectionWindow::showRecord);
    // Only the cursor moves here. The recordChanged that reload emits next refreshes the labels.
    connect(&m_model, &SectionModel::listChanged, this, [this] { showCurrentRow(m_grid, m_model.currentRow()); });
    connect(&m_model, &SectionModel::failed, this, [this](const QString& text) { MessageBox::error(this, text); });
    connect(&m_model, &SectionModel::sectionsChanged, this,
            [&context] { emit context.sharedLists().changed(QStringLiteral("qrySection")); });
    followCurrentRow(m_grid, [this](int row) { m_model.select(row); });
    start();
}

void SectionWindow::showRecord()
{
    // In edit mode only the name edit is refilled; the date label keeps its browse value.
    if (pattern().editing()) {
        m_nameEdit->setText(m_model.pending().name);
        return;
    }
    const auto record = m_model.record();
    m_name->setText(record ? record->name : QString());
    m_date->setText(record ? gridDate(record->date).toString() : QString());
}

} // namespace tavo::console
