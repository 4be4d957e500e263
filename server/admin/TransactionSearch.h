#pragma once
// The transaction browser's two views and their statements: a calendar day, or the search boxes.
// Conditions keep their order and shape; every value is bound.
#include <QDate>
#include <QString>

#include "Statement.h"

namespace tavo::admin {

struct TransactionCriteria {
    QString userId;
    QString userName;
    QString departmentId; // chosen ids; empty: not chosen
    QString sectionId;
    QString serverId;
    QString zoneId;
    QString deviceChosen; // "Dev. IP :" (keeps DEV_ID)
    QString deviceText;   // "Dev. ID :" digits
    QDate from;
    QDate to;

    bool empty() const;
};

struct TransactionView {
    bool dayView = true;
    QDate day;                     // the browse date of the day view
    TransactionCriteria criteria;  // the search view's boxes

    static TransactionView ofDay(const QDate& day);
    static TransactionView ofSearch(const TransactionCriteria& criteria);
};

// The rows of a view, newest first, from offset; withTotal makes FOUND_ROWS() answer the full count.
Statement transactionPage(const TransactionView& view, qint64 offset, qint64 count, bool withTotal);
// Where each page of a view starts: the id of every pageSize-th row (newest first) with the view's
// total ("LID", "TOTAL"). One walk over the view, made once per search.
Statement transactionPageStarts(const TransactionView& view, qint64 pageSize);
// The page that starts at the row with id `first`, ending before the row with id `nextFirst` (the next
// page's start; 0 for the last page). The bounded id range keeps the read to the page's own rows.
Statement transactionPageAt(const TransactionView& view, qint64 first, qint64 nextFirst, qint64 count);
// The ids of the rows a view lists (all pages), for the listed delete and its count.
Statement listedTransactionIds(const TransactionView& view);

} // namespace tavo::admin
