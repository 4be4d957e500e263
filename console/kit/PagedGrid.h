#pragma once
// A result grid read in pages of 1000 rows: the grid (sorted by a header click), the navigation
// buttons "<<", "<", the page box, ">", ">>" and the labels "Page :", "Total Records :",
// "Current Records :", "Current Total :" and the time of the last query. The window runs the
// queries: it answers pageRequested by reading that page and calling pageShown.
#include <QWidget>

#include "PageState.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace tavo::console {

class RowTableModel;

class PagedGrid : public QWidget {
    Q_OBJECT
public:
    explicit PagedGrid(QWidget* parent = nullptr);

    // The rows to show; the grid sorts through the model's proxy.
    void setModel(RowTableModel* model);
    QTableView* view() const { return m_view; }
    PageState& state() { return m_state; }

    // After a search read its first page.
    void searched(qint64 total, int shown, qint64 elapsedMs);
    // After a page query the window ran for pageRequested.
    void pageShown(int shown, qint64 elapsedMs);
    // Off while a search is read: the page commands need its total.
    void setNavigationEnabled(bool enabled);

    QPushButton* firstButton() const { return m_first; }
    QPushButton* previousButton() const { return m_previous; }
    QPushButton* nextButton() const { return m_next; }
    QPushButton* lastButton() const { return m_last; }
    QLineEdit* pageBox() const { return m_pageBox; }
    QLabel* pageLabel() const { return m_pageLabel; }
    QLabel* totalLabel() const { return m_totalLabel; }
    QLabel* currentRecordsLabel() const { return m_currentRecords; }
    QLabel* currentTotalLabel() const { return m_currentTotal; }
    QLabel* timeLabel() const { return m_time; }

signals:
    void pageRequested(qint64 offset, int count);

private:
    void request(PageRequest page);
    void showLabels();

    PageState m_state;
    QTableView* m_view;
    QPushButton* m_first;
    QPushButton* m_previous;
    QLineEdit* m_pageBox;
    QPushButton* m_next;
    QPushButton* m_last;
    QLabel* m_pageLabel;
    QLabel* m_totalLabel;
    QLabel* m_currentRecords;
    QLabel* m_currentTotal;
    QLabel* m_time;
};

} // namespace tavo::console
