#pragma once
// Paging of a search result in pages of 1000 rows: which rows the next page query reads and what the
// page labels say. A search reads the first page; the navigation commands give the offset and count
// of the page to read and set the labels as the operator knows them.
#include <QString>

namespace tavo::console {

struct PageRequest {
    qint64 offset = 0;
    int count = 0;
    bool operator==(const PageRequest&) const = default;
};

class PageState {
public:
    static constexpr int kPageSize = 1000;

    // After a search: total = FOUND_ROWS(); shown = rows on the first page.
    void searched(qint64 total, int shown);
    // After a page query: the rows it gave.
    void pageShown(int shown) { m_currentTotal = shown; }

    PageRequest first();    // "<<"
    PageRequest previous(); // "<"
    PageRequest next();     // ">"
    PageRequest last();     // ">>"
    // Enter in the page box with its number.
    PageRequest goTo(qint64 typed);

    qint64 total() const { return m_total; }
    qint64 pageCount() const { return m_pageCount; }
    qint64 currentPage() const { return m_page; }
    qint64 listedOffset() const { return m_offset; }
    int listedCount() const { return kPageSize; }

    QString pageLabel() const;              // "2 / 3"
    QString pageBoxText() const;            // "2"
    QString currentRecordsLabel() const { return m_currentRecords; }
    QString totalLabel() const { return QString::number(m_total); }
    QString currentTotalLabel() const { return QString::number(m_currentTotal); }
    // The time label: a duration in milliseconds as "ss:zzz".
    static QString elapsedLabel(qint64 milliseconds);

private:
    PageRequest go(qint64 page, qint64 offset, QString currentRecords);
    static QString from(qint64 offset);

    qint64 m_total = 0;
    qint64 m_pageCount = 1;
    qint64 m_page = 1;
    qint64 m_offset = 0;
    int m_currentTotal = 0;
    QString m_currentRecords = QStringLiteral("0 - 0");
};

} // namespace tavo::console
