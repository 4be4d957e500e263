#pragma once
// What the server showed, kept for the tests to read back; calls come from any thread. Event and
// status lines are kept without their time stamps.
#include <QList>
#include <QMap>
#include <QStringList>

#include <mutex>

#include "ServerObserver.h"

namespace tavo::test {

class RecordingObserver final : public ServerObserver {
public:
    void eventLine(const QString& line) override;
    void statusLine(const QString& line) override;
    void counterChanged(Counter counter, qint64 value) override;
    void counterAdded(Counter counter, qint64 delta) override;
    void statusBarText(int panel, const QString& text) override;
    void identifiedUser(const IdentifiedUser& user) override;
    void recentTransactions(const QList<TransactionRow>& rows) override;
    void serviceLabel(const QString& name, const QString& text) override;
    void serviceProgress(int position) override;

    QStringList events();
    QStringList statuses();
    QMap<Counter, qint64> counters();
    // The sum of the deltas per counter.
    QMap<Counter, qint64> added();
    QMap<int, QString> panels();
    // The padded user numbers shown in the identified-user panel, in order.
    QStringList identified();
    QList<TransactionRow> recent();
    // Every text a service label was given, in order, as "name=text".
    QStringList labels();
    // The text the label was given last (empty when never).
    QString lastLabel(const QString& name);
    QList<int> progress();
    void clear();

private:
    template <class T>
    T copy(const T& value)
    {
        std::lock_guard lock(m_mutex);
        return value;
    }

    std::mutex m_mutex;
    QStringList m_events;
    QStringList m_statuses;
    QMap<Counter, qint64> m_counters;
    QMap<Counter, qint64> m_added;
    QMap<int, QString> m_panels;
    QStringList m_identified;
    QList<TransactionRow> m_recent;
    QStringList m_labels;
    QList<int> m_progress;
};

} // namespace tavo::test
