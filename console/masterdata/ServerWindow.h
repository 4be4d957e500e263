#pragma once
// "Server Management": the identification servers with zone and terminal count, and one server added
// (with this machine's address proposed), edited, saved or deleted.
#include "MasterDataWindow.h"
#include "ServerModel.h"

class QLabel;
class QLineEdit;
class QTableView;

namespace tavo::console {

class ConsoleContext;
class RemarkEdit;
class ZoneLookupBox;

class ServerWindow : public MasterDataWindow {
    Q_OBJECT
public:
    // proposedIp: the address Add proposes; empty for this machine's (the LocalIp setting, else its
    // first non-loopback IPv4 address).
    ServerWindow(ConsoleContext& context, QWidget* parent = nullptr, const QString& proposedIp = {});

    ServerModel& model() { return m_model; }
    QTableView* grid() const { return m_grid; }
    QLineEdit* ipEdit() const { return m_ipEdit; }
    QLineEdit* nameEdit() const { return m_nameEdit; }
    ZoneLookupBox* zoneBox() const { return m_zoneBox; }
    RemarkEdit* remarkEdit() const { return m_remark; }
    QLabel* zoneLabel() const { return m_zone; }

protected:
    void applyMode(EditMode mode) override;

private:
    void showRecord();

    ServerModel m_model;
    QTableView* m_grid;
    QLabel* m_ip;
    QLineEdit* m_ipEdit;
    QLabel* m_name;
    QLineEdit* m_nameEdit;
    QLabel* m_zone;
    ZoneLookupBox* m_zoneBox;
    RemarkEdit* m_remark;
    QLabel* m_date;
};

} // namespace tavo::console
