#pragma once
// The two-list assignment area: the available list on the left, ">", ">>", "<", "<<" between, the
// selected list on the right. ">" and ">>" are enabled while the left list has rows, "<" and "<<"
// while the right one has, none while the lists are being loaded; a double-click moves the clicked
// row across.
#include <QWidget>

class QLabel;
class QPushButton;
class QTableView;

namespace tavo::console {

class AssignmentLists;

class AssignmentWidget : public QWidget {
    Q_OBJECT
public:
    AssignmentWidget(AssignmentLists& lists, const QString& availableTitle, const QString& selectedTitle,
                     QWidget* parent = nullptr);

    QTableView* availableView() const { return m_availableView; }
    QTableView* selectedView() const { return m_selectedView; }
    QPushButton* assignButton() const { return m_assign; }
    QPushButton* assignAllButton() const { return m_assignAll; }
    QPushButton* removeButton() const { return m_remove; }
    QPushButton* removeAllButton() const { return m_removeAll; }

    // Hides the key column (column 0) of both lists.
    void setKeyColumnHidden(bool hidden);

private:
    void updateButtons();
    static int currentRow(QTableView* view);

    AssignmentLists& m_lists;
    QTableView* m_availableView;
    QTableView* m_selectedView;
    QPushButton* m_assign;
    QPushButton* m_assignAll;
    QPushButton* m_remove;
    QPushButton* m_removeAll;
};

} // namespace tavo::console
