#pragma once
// Diagnostic messages for table SYSLOG. Written straight to the database, not through ExecDB:
// a failing diagnostic write must not raise another failure report.
#include <QDateTime>
#include <QString>

namespace tavo {

class Storage;

bool WriteSysLog(Storage& storage, const QString& message, const QDateTime& when = QDateTime::currentDateTime());

} // namespace tavo
