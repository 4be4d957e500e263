/*
 * Keeps the user list's page, page count, offset and records label. searched() resets them for a
 * new result, and each navigation command recomputes all of them from the total and the page size.
 */
#include "UserPaging.h"

#include "UserSearch.h"

#include <algorithm>

namespace tavo {

namespace {
constexpr qint64 kPage = kUserPageSize;
// Offset 0 is shown as 1, so the first row reads as record 1.
QString shownOffset(qint64 offset) { return QString::number(offset == 0 ? 1 : offset); }
} // namespace

int UserPaging::count() const { return kUserPageSize; }

QString UserPaging::pageLabel() const { return QString::number(m_page) + QStringLiteral(" / ") + QString::number(m_pageCount); }

QString UserPaging::currentRecordsLabel() const { return m_records; }

void UserPaging::searched(qint64 total)
{
    m_total = std::max<qint64>(total, 0);
    // Ceiling division with at least one page: with pages of 1000 rows, 2500 rows give 3 pages,
    // and 0 rows give 1.
    m_pageCount = std::max<qint64>(1, (m_total + kPage - 1) / kPage);
    m_page = 1;
    m_offset = 0;
    m_records = m_total == 0 ? QStringLiteral("0 - 0") : QStringLiteral("1 - ") + QString::number(std::min(m_total, kPage));
}

void UserPaging::first()
{
    m_page = 1;
    m_offset = 0;
    m_records = QStringLiteral("1 - ") + QString::number(std::min(m_total, kPage));
}

void UserPaging::previous()
{
    const qint64 page = m_page - 1;
    // From page 2 or below, previous() goes to first().
    if (page < 2)
        return first();
    m_page = page;
    m_offset = (page - 1) * kPage;
    m_records = QString::number(m_offset) + QStringLiteral(" - ") + QString::number(page * kPage);
}

void UserPaging::next()
{
    const qint64 page = m_page + 1;
    // Stepping onto the last page delegates to last(), so the label ends at the total rather than
    // a full page.
    if (page >= m_pageCount)
        return last();
    m_page = page;
    m_offset = (page - 1) * kPage;
    m_records = shownOffset(m_offset) + QStringLiteral(" - ") + QString::number(page * kPage);
}

void UserPaging::last()
{
    m_page = m_pageCount;
    // With 2500 rows in pages of 1000, the offset is 2000 and the label is "2000 - 2500"; a total
    // under one page keeps offset 0.
    m_offset = m_total < kPage ? 0 : (m_pageCount - 1) * kPage;
    m_records = shownOffset(m_offset) + QStringLiteral(" - ") + QString::number(m_total);
}

void UserPaging::jumpTo(qint64 page)
{
    // 0 is read as 1, then the page is held between 1 and the page count.
    m_page = std::clamp<qint64>(page == 0 ? 1 : page, 1, m_pageCount);
    m_offset = m_total < kPage ? 0 : (m_page - 1) * kPage;
    const bool lastPage = m_page == m_pageCount;
    m_records = shownOffset(m_offset) + QStringLiteral(" - ")
        + QString::number(lastPage ? m_total : m_offset + kPage);
}

} // namespace tavo
