#pragma once
// The main window's recent-transactions grid: today's 30 newest transactions of this server's zone.
#include <QDate>
#include <QList>
#include <QString>

#include "ServerObserver.h"
#include "core/Result.h"

namespace tavo {

class EventLog;
class Storage;

fp::Result<QList<TransactionRow>> recentTransactions(Storage& storage, const QString& zoneId,
                                                     const QDate& today = QDate::currentDate());

// Reads the grid and hands it to the observer; on failure the SYSLOG entry
// "ActMainDispLog Failed.Error:<class>-<message>" and the grid stays as it was.
bool ShowRecentTransactions(Storage& storage, ServerObserver& observer, const QString& zoneId,
                            const QDate& today = QDate::currentDate());

} // namespace tavo
