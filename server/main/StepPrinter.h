#pragma once
// The headless server's observer: everything the log observer prints, and the service window's step
// texts too ("Loading User Data..."), so that a slow or failing start can be followed in the journal.
// Progress positions and the per-row counters of the zone load are left out: they only make noise.
#include "ServerObserver.h"

namespace tavo {

class StepPrinter final : public ServerObserver {
public:
    explicit StepPrinter(ServerObserver& inner) : m_inner(inner) {}

    void eventLine(const QString& line) override { m_inner.eventLine(line); }
    void statusLine(const QString& line) override { m_inner.statusLine(line); }
    void counterChanged(Counter counter, qint64 value) override { m_inner.counterChanged(counter, value); }
    void statusBarText(int panel, const QString& text) override { m_inner.statusBarText(panel, text); }
    void statusBarProgress(int panel, const QString& text) override { m_inner.statusBarProgress(panel, text); }
    void identifiedUser(const IdentifiedUser& user) override { m_inner.identifiedUser(user); }
    void clientList(const QStringList& clients) override { m_inner.clientList(clients); }
    void recentTransactions(const QList<TransactionRow>& rows) override { m_inner.recentTransactions(rows); }
    void serviceLabel(const QString& name, const QString& text) override;
    void serviceProgress(int position) override { m_inner.serviceProgress(position); }

private:
    ServerObserver& m_inner;
};

} // namespace tavo
