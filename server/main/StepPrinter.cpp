#include "StepPrinter.h"

#include <QDateTime>

#include "LogLine.h"
#include "ServiceTexts.h"

namespace tavo {

// Forwards every label change, then also logs the title, status and purge-title labels as
// timestamped status lines when their text is not empty.
void StepPrinter::serviceLabel(const QString& name, const QString& text)
{
    m_inner.serviceLabel(name, text);
    const bool step = name == QLatin1String(kTitleLabel) || name == QLatin1String(kStatusLabel)
                      || name == QLatin1String(kPurgeTitleLabel);
    if (step && !text.isEmpty())
        m_inner.statusLine(statusLogLine(QDateTime::currentDateTime(), text));
}

} // namespace tavo
