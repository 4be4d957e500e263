/*
 * Splits an error message into its class and text, and formats the error box text of a guarded
 * step.
 */
#include "ServiceTexts.h"

#include <QRegularExpression>

namespace tavo {

FailureParts failureParts(const fp::Error& error)
{
    // The class needs letters before "Error", so "Error: x" does not match and stays a plain
    // "Error" with the whole text; DotMatchesEverything keeps multi-line messages whole.
    static const QRegularExpression kind(QStringLiteral("^([A-Za-z]+Error): (.*)$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    const QString message = QString::fromStdString(error.message);
    const auto match = kind.match(message);
    if (match.hasMatch())
        return {match.captured(1), match.captured(2)};
    return {QStringLiteral("Error"), message};
}

QString raisedText(const QString& context, const FailureParts& failure)
{
    return context + failure.errorClass + QStringLiteral(" error raised, with message : ") + failure.message;
}

} // namespace tavo
