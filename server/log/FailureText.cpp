#include "FailureText.h"

#include <QRegularExpression>

namespace tavo {

QString failureText(const QString& errorClass, const QString& message)
{
    return errorClass + QLatin1Char('-') + message;
}

QString failureText(const fp::Error& error)
{
    // Storage names the kind of error first ("ConnectionError: ..."); other errors have no kind.
    static const QRegularExpression kind(QStringLiteral("^([A-Za-z]+Error): (.*)$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    const QString message = QString::fromStdString(error.message);
    const auto match = kind.match(message);
    if (match.hasMatch())
        return failureText(match.captured(1), match.captured(2));
    return failureText(QStringLiteral("Error"), message);
}

} // namespace tavo
