/*
 * Turns each paging command into the offset and count of the page to read, and keeps the page
 * number, the page count and the label texts. searched resets to page one. Each command stores its
 * page, offset and label through go.
 */
#include "PageState.h"

#include <QTime>

#include <algorithm>

namespace tavo::console {

void PageState::searched(qint64 total, int shown)
{
    m_total = std::max<qint64>(total, 0);
    // Rounds up, with at least one page: a total of 2500 gives (2500 + 999) / 1000 = 3 pages, and
    // a total of 0 gives 1.
    m_pageCount = std::max<qint64>((m_total + kPageSize - 1) / kPageSize, 1);
    m_page = 1;
    m_offset = 0;
    m_currentTotal = shown;
    m_currentRecords = m_total == 0 ? QStringLiteral("0 - 0")
                                    : QStringLiteral("1 - ") + QString::number(std::min<qint64>(m_total, kPageSize));
}

PageRequest PageState::go(qint64 page, qint64 offset, QString currentRecords)
{
    m_page = page;
    m_offset = offset;
    m_currentRecords = std::move(currentRecords);
    return {offset, kPageSize};
}

QString PageState::from(qint64 offset)
{
    return QString::number(offset == 0 ? 1 : offset) + QStringLiteral(" - ");
}

PageRequest PageState::first()
{
    return go(1, 0, QStringLiteral("1 - ") + QString::number(std::min<qint64>(m_total, kPageSize)));
}

PageRequest PageState::previous()
{
    const qint64 page = m_page - 1;
    if (page < 2)
        return first();
    const qint64 offset = (page - 1) * kPageSize;
    return go(page, offset, QString::number(offset) + QStringLiteral(" - ") + QString::number(page * kPageSize));
}

PageRequest PageState::next()
{
    const qint64 page = m_page + 1;
    // The final page is reached through last() so that its label ends at the total. From page 2 of
    // 3 with 2500 rows, page 3 gives offset 2000 and "2000 - 2500".
    if (page >= m_pageCount)
        return last();
    const qint64 offset = (page - 1) * kPageSize;
    return go(page, offset, from(offset) + QString::number(page * kPageSize));
}

PageRequest PageState::last()
{
    const qint64 offset = m_total < kPageSize ? 0 : (m_pageCount - 1) * kPageSize;
    return go(m_pageCount, offset, from(offset) + QString::number(m_total));
}

PageRequest PageState::goTo(qint64 typed)
{
    // Zero, negative and past-the-end numbers are clamped: with 3 pages, 0 gives page 1 and 99
    // gives page 3.
    const qint64 page = std::clamp<qint64>(typed <= 0 ? 1 : typed, 1, m_pageCount);
    const qint64 offset = m_total < kPageSize ? 0 : (page - 1) * kPageSize;
    const qint64 until = page == m_pageCount ? m_total : offset + kPageSize;
    return go(page, offset, from(offset) + QString::number(until));
}

QString PageState::pageLabel() const
{
    return QString::number(m_page) + QStringLiteral(" / ") + QString::number(m_pageCount);
}

QString PageState::pageBoxText() const
{
    return QString::number(m_page);
}

QString PageState::elapsedLabel(qint64 milliseconds)
{
    // The clamp keeps the value under one minute, so "ss" never wraps: 1234 gives "01:234" and
    // 75000 gives "59:999".
    return QTime(0, 0).addMSecs(static_cast<int>(std::clamp<qint64>(milliseconds, 0, 59999))).toString(QStringLiteral("ss:zzz"));
}

} // namespace tavo::console
