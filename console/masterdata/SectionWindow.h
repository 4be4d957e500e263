#pragma once
// "Section Management": the sections by name, and one section added, edited, saved or deleted.
#include "MasterDataWindow.h"
#include "SectionModel.h"

class QLabel;
class QLineEdit;
class QTableView;

namespace tavo::console {

class ConsoleContext;

class SectionWindow : public MasterDataWindow {
    Q_OBJECT
public:
    SectionWindow(ConsoleContext& context, QWidget* parent = nullptr);

    SectionModel& model() { return m_model; }
    QTableView* grid() const { return m_grid; }
    QLineEdit* nameEdit() const { return m_nameEdit; }

private:
    void showRecord();

    SectionModel m_model;
    QTableView* m_grid;
    QLabel* m_name;
    QLineEdit* m_nameEdit;
    QLabel* m_date;
};

} // namespace tavo::console
