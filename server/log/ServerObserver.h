#pragma once
// Everything the server core shows while it works, in one interface: the console implements it on
// its main window, the headless server on standard output. Calls come from any thread (connection
// threads log too); an implementation that owns widgets marshals to its own thread itself.
// Only the two line kinds are required; the rest default to "nobody is looking".
#include <QList>
#include <QString>
#include <QStringList>

namespace tavo {

// The counters of the main window, each with its label text.
enum class Counter { FingerPrints, BadFingerPrint, Users, Logs, Terminals, OnlineClients };

QString counterLabel(Counter counter);

struct IdentifiedUser {
    QString userId; // padded, "00012"
    QString userName;
    QString department;
    QString section;
    QString photoPath;
};

// One row of the recent-transactions grid, as the grid's query names its columns.
struct TransactionRow {
    qint64 glogId = 0;
    QString date; // "yyyy-mm-dd"
    QString time; // "hh:mm:ss AM"
    QString userId;
    QString userName;
    QString devIp;
    QString devId;
    QString depName;
    QString secName;
    QString svrName;
    QString zoneName;
};

class ServerObserver {
public:
    virtual ~ServerObserver() = default;

    // A whole event-log line, time stamp included ("2026-01-31  08:00:00:000   message").
    virtual void eventLine(const QString& line) = 0;
    // A whole status line, time stamp included ("2026-01-31  08:00:00   message").
    virtual void statusLine(const QString& line) = 0;

    virtual void counterChanged(Counter /*counter*/, qint64 /*value*/) {}
    // A counter moved by delta from what it shows (a recorded transaction, a stored or a bad template):
    // the server does not count again on its hot path what only a window shows.
    virtual void counterAdded(Counter /*counter*/, qint64 /*delta*/) {}
    // Text of a status-bar panel (panel 3 carries the refresh rate).
    virtual void statusBarText(int /*panel*/, const QString& /*text*/) {}
    // A panel text that only shows progress and is replaced soon ("  Refresh Rate : 120 / 7"); a
    // window shows it like any other, a log may leave it out.
    virtual void statusBarProgress(int panel, const QString& text) { statusBarText(panel, text); }
    // Whether anything shows the identified user, the recent transactions and the client list: without
    // a window the queries behind them are left out of every identification.
    virtual bool showsDetails() const { return true; }
    virtual void identifiedUser(const IdentifiedUser& /*user*/) {}
    virtual void clientList(const QStringList& /*clients*/) {}
    virtual void recentTransactions(const QList<TransactionRow>& /*rows*/) {}
    // The service window: a named label's text (empty hides it) and the progress bar position.
    virtual void serviceLabel(const QString& /*name*/, const QString& /*text*/) {}
    virtual void serviceProgress(int /*position*/) {}
};

} // namespace tavo
