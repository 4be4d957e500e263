#include "HeadlessReporter.h"

#include <QDateTime>
#include <QDebug>

namespace tavo {

void HeadlessReporter::reportFailure(const QString& text)
{
    // The dialog text keeps its "\n\r" line break; one log line reads better.
    QString line = text;
    line.replace(QStringLiteral("\n\r"), QStringLiteral(" "));
    qWarning().noquote() << line;
}

void HeadlessReporter::reportStatus(const QString& line)
{
    qInfo().noquote() << QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd  hh:mm:ss   ")) + line;
}

} // namespace tavo
