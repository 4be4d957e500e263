/*
 * Records each ServerObserver callback into its own list or map under one mutex, so server threads
 * can report while a test reads back through getters that return copies taken under that same
 * lock. Event and status lines lose their leading time stamp on the way in. Counters keep either
 * the last value or a running sum of deltas, and labels are stored as "name=text" so that
 * lastLabel can search them from the end.
 */
#include "RecordingObserver.h"

#include <QRegularExpression>

namespace tavo::test {

namespace {

// Removes a stamp only at the very start of the line: four-digit year, two-digit month and day,
// two spaces, hh:mm:ss with optional :mmm milliseconds, then three spaces; with any other spacing
// the line is kept whole.
QString withoutStamp(QString line)
{
    // Static, so the pattern is built once and not on every line.
    static const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d  \\d\\d:\\d\\d:\\d\\d(:\\d{3})?   "));
    return line.remove(stamp);
}

} // namespace

void RecordingObserver::eventLine(const QString& line)
{
    std::lock_guard lock(m_mutex);
    m_events << withoutStamp(line);
}

void RecordingObserver::statusLine(const QString& line)
{
    std::lock_guard lock(m_mutex);
    m_statuses << withoutStamp(line);
}

void RecordingObserver::counterChanged(Counter counter, qint64 value)
{
    std::lock_guard lock(m_mutex);
    // Overwrites, so only the latest value of each counter is kept.
    m_counters[counter] = value;
}

void RecordingObserver::counterAdded(Counter counter, qint64 delta)
{
    std::lock_guard lock(m_mutex);
    // QMap's operator[] inserts 0 for a counter not yet seen, so deltas 2 then 3 give 5.
    m_added[counter] += delta;
}

void RecordingObserver::statusBarText(int panel, const QString& text)
{
    std::lock_guard lock(m_mutex);
    m_panels[panel] = text;
}

void RecordingObserver::identifiedUser(const IdentifiedUser& user)
{
    std::lock_guard lock(m_mutex);
    m_identified << user.userId;
}

void RecordingObserver::recentTransactions(const QList<TransactionRow>& rows)
{
    std::lock_guard lock(m_mutex);
    m_recent = rows;
}

void RecordingObserver::serviceLabel(const QString& name, const QString& text)
{
    std::lock_guard lock(m_mutex);
    m_labels << name + QLatin1Char('=') + text;
}

void RecordingObserver::serviceProgress(int position)
{
    std::lock_guard lock(m_mutex);
    m_progress << position;
}

// Each getter goes through copy(), which holds the lock only while the container is copied.
QStringList RecordingObserver::events() { return copy(m_events); }
QStringList RecordingObserver::statuses() { return copy(m_statuses); }
QMap<Counter, qint64> RecordingObserver::counters() { return copy(m_counters); }
QMap<Counter, qint64> RecordingObserver::added() { return copy(m_added); }
QMap<int, QString> RecordingObserver::panels() { return copy(m_panels); }
QStringList RecordingObserver::identified() { return copy(m_identified); }
QList<TransactionRow> RecordingObserver::recent() { return copy(m_recent); }
QStringList RecordingObserver::labels() { return copy(m_labels); }
QList<int> RecordingObserver::progress() { return copy(m_progress); }

QString RecordingObserver::lastLabel(const QString& name)
{
    const QString prefix = name + QLatin1Char('=');
    // Searches a copy taken under the lock, so the mutex is not held during the search.
    const QStringList all = labels();
    // Walks from the newest entry: after "mode=a" and "mode=b" it returns "b". The '=' in the
    // prefix keeps a label named "modeX" from matching "mode".
    for (auto it = all.crbegin(); it != all.crend(); ++it)
        if (it->startsWith(prefix))
            return it->mid(prefix.size());
    return {};
}

// All containers are cleared under a single lock, so a reader sees either everything cleared or
// nothing.
void RecordingObserver::clear()
{
    std::lock_guard lock(m_mutex);
    m_events.clear();
    m_statuses.clear();
    m_counters.clear();
    m_added.clear();
    m_panels.clear();
    m_identified.clear();
    m_recent.clear();
    m_labels.clear();
    m_progress.clear();
}

} // namespace tavo::test
