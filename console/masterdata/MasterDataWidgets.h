#pragma once
// Widgets the department, section, zone and server windows build alike: read-only grids that follow
// and show a current row, and the remark memo of at most 100 characters.
#include <QPlainTextEdit>
#include <QTableView>

#include <functional>

class QAbstractItemModel;
class QFormLayout;
class QLabel;

namespace tavo::console {

// A read-only grid over the model, whole rows selected one at a time.
QTableView* makeGrid(QAbstractItemModel* model, QWidget* parent, const QString& objectName);
// Calls onRow with the new current row when the operator moves in the grid.
void followCurrentRow(QTableView* grid, std::function<void(int)> onRow);
// Puts the grid's cursor on row (-1: none) without calling its follower.
void showCurrentRow(QTableView* grid, int row);
// The zone window's three lists: blue, font size 9.
void styleZoneList(QTableView* list);

// A memo that keeps at most maxLength characters.
class RemarkEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit RemarkEdit(int maxLength, QWidget* parent = nullptr);
    QString text() const { return toPlainText(); }
    void setText(const QString& text) { setPlainText(text.left(m_maxLength)); }

private:
    int m_maxLength;
};

} // namespace tavo::console
