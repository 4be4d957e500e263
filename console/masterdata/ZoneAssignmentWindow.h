#pragma once
// "Zone - Server Management" and "Zone - Department Management": the servers (departments) outside
// and inside a zone, moved across one by one or all at once; the zone box chooses the zone.
#include <QDialog>

#include "ZoneAssignmentModel.h"

namespace tavo::console {

class AssignmentWidget;
class ConsoleContext;
class LookupBox;

class ZoneAssignmentWindow : public QDialog {
    Q_OBJECT
public:
    ZoneAssignmentWindow(ConsoleContext& context, ZoneAssignmentModel::Kind kind, int zone, QWidget* parent = nullptr);

    ZoneAssignmentModel& model() { return m_model; }
    AssignmentWidget* assignment() const { return m_assignment; }
    LookupBox* zoneBox() const { return m_zoneBox; }

private:
    ZoneAssignmentModel m_model;
    LookupBox* m_zoneBox;
    AssignmentWidget* m_assignment;
};

} // namespace tavo::console
