#pragma once
// Page arithmetic of the user list: which rows each navigation command reads and what the page and
// record labels say. Pure: the window runs the query for offset()/count() and shows the labels.
#include <QString>

namespace tavo {

class UserPaging {
public:
    // After a search that found `total` rows (its first page is on screen).
    void searched(qint64 total);
    void first();
    void previous();
    void next();
    void last();
    // Enter in the page box: 0 means 1, more than the page count means the last page.
    void jumpTo(qint64 page);

    qint64 total() const { return m_total; }
    qint64 page() const { return m_page; }
    qint64 pageCount() const { return m_pageCount; }
    int offset() const { return int(m_offset); }
    int count() const;
    QString pageLabel() const;           // "2 / 3"
    QString currentRecordsLabel() const; // "1001 - 2000"

private:
    qint64 m_total = 0;
    qint64 m_page = 1;
    qint64 m_pageCount = 1;
    qint64 m_offset = 0;
    QString m_records = QStringLiteral("0 - 0");
};

} // namespace tavo
