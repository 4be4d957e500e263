/*
 * Builds a dialog with a zone box above an `AssignmentWidget` over the model's lists; the titles
 * and headings depend on the kind. The failure connection is made first, so errors raised while
 * `open` reads the zones and fills the lists are shown. Only after the box has its entries and the
 * starting key is the key-change connection made.
 */
#include "ZoneAssignmentWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "AssignmentWidget.h"
#include "ConsoleContext.h"
#include "LookupBox.h"
#include "MasterDataSupport.h"
#include "MessageBox.h"

namespace tavo::console {

ZoneAssignmentWindow::ZoneAssignmentWindow(ConsoleContext& context, ZoneAssignmentModel::Kind kind, int zone, QWidget* parent)
    : QDialog(parent), m_model(context.storage(), kind), m_zoneBox(new LookupBox(this)),
      m_assignment(kind == ZoneAssignmentModel::Kind::Servers
                       ? new AssignmentWidget(m_model.lists(), QStringLiteral(" Available Server "),
                                              QStringLiteral(" Selected Server "), this)
                       : new AssignmentWidget(m_model.lists(), QStringLiteral(" Available Department"),
                                              QStringLiteral(" Selected Department"), this))
{
    setWindowTitle(kind == ZoneAssignmentModel::Kind::Servers ? QStringLiteral("Zone - Server Management")
                                                              : QStringLiteral("Zone - Department Management"));
    resize(820, 520);
    m_zoneBox->setObjectName(QStringLiteral("dblZone"));
    // The id column stays in the rows as the key the assignments use, but it is not shown.
    m_assignment->setKeyColumnHidden(true);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Zone :"), this));
    top->addWidget(m_zoneBox, 1);
    top->addStretch(2);
    layout->addLayout(top);
    layout->addWidget(m_assignment, 1);

    connect(&m_model, &ZoneAssignmentModel::failed, this, [this](const QString& text) { MessageBox::error(this, text); });
    m_model.open(zone);
    m_zoneBox->setEntries(lookupEntries(m_model.zones()));
    m_zoneBox->setKey(zone);
    // Connected last, so the initial `setKey` above cannot call `chooseZone` a second time. Keys
    // are narrowed to `int`.
    connect(m_zoneBox, &LookupBox::keyChanged, this, [this](qint64 key) { m_model.chooseZone(static_cast<int>(key)); });
}

} // namespace tavo::console
