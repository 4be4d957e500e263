#pragma once
// The server core's observer for the console: every call, from whichever thread it comes, becomes a
// signal. Windows connect to the signals; a call from a worker thread reaches them as a queued call
// on the window thread, so no widget is ever touched from a worker.
#include <QObject>

#include "ServerObserver.h"

namespace tavo::console {

class ConsoleObserver : public QObject, public ServerObserver {
    Q_OBJECT
public:
    using QObject::QObject;

    void eventLine(const QString& line) override { emit eventLineAdded(line); }
    void statusLine(const QString& line) override { emit statusLineAdded(line); }
    void counterChanged(Counter counter, qint64 value) override { emit counterValue(static_cast<int>(counter), value); }
    void counterAdded(Counter counter, qint64 delta) override { emit counterIncrement(static_cast<int>(counter), delta); }
    void statusBarText(int panel, const QString& text) override { emit statusBarTextChanged(panel, text); }
    void identifiedUser(const IdentifiedUser& user) override { emit userIdentified(user); }
    void clientList(const QStringList& clients) override { emit clientsChanged(clients); }
    void recentTransactions(const QList<TransactionRow>& rows) override { emit transactionsChanged(rows); }
    void serviceLabel(const QString& name, const QString& text) override { emit serviceLabelChanged(name, text); }
    void serviceProgress(int position) override { emit serviceProgressChanged(position); }

signals:
    void eventLineAdded(const QString& line);
    void statusLineAdded(const QString& line);
    void counterValue(int counter, qint64 value);
    void counterIncrement(int counter, qint64 delta);
    void statusBarTextChanged(int panel, const QString& text);
    void userIdentified(const tavo::IdentifiedUser& user);
    void clientsChanged(const QStringList& clients);
    void transactionsChanged(const QList<tavo::TransactionRow>& rows);
    void serviceLabelChanged(const QString& name, const QString& text);
    void serviceProgressChanged(int position);
};

} // namespace tavo::console

Q_DECLARE_METATYPE(tavo::IdentifiedUser)
Q_DECLARE_METATYPE(tavo::TransactionRow)
