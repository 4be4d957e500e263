/*
 * Reads SYSSETTING rows 1 to 4 into a ServiceParameters, and row 5 as the flag to start with the
 * program. Rows 3 and 4 must be whole numbers within their operating-point levels. A refused value
 * keeps the level already in the struct and adds one line to the caller's refusal list. The engine
 * thresholds are always derived again from whichever level stands.
 */
#include "ServiceParameters.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QVariant>

#include <map>

#include "Storage.h"

namespace tavo {
namespace {

constexpr int kIdentificationRow = 3;
constexpr int kVerificationRow = 4;

// Whole numbers only: "6.5", "1e3" or " 6x" are no level.
std::optional<int> wholeNumber(const QString& text)
{
    // An optional minus and one to nine digits, so toInt can never overflow: "-5" passes, but
    // "1234567890" and "+5" do not.
    static const QRegularExpression digits(QStringLiteral("^-?[0-9]{1,9}$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    return text.toInt();
}

// A value that is present is shown in quotes and an absent row as missing; `kept` is the level
// left in place.
QString refusal(const char* name, int row, const std::optional<QString>& value, int first, int last, int kept)
{
    const QString shown = value ? QStringLiteral("\"") + *value + QStringLiteral("\"") : QStringLiteral("missing");
    return QStringLiteral("%1 (SYSSETTING %2) %3 is not a level %4 to %5: level %6 kept")
        .arg(QString::fromLatin1(name))
        .arg(row)
        .arg(shown)
        .arg(first)
        .arg(last)
        .arg(kept);
}

} // namespace

fp::Status readServiceParameters(Storage& storage, ServiceParameters& parameters, QStringList* refusals)
{
    using Levels = fp::OperatingPoints;
    // A read failure returns before any field of `parameters` is touched.
    auto rows = storage.query({QStringLiteral("SELECT SYS_ID, SYS_VALUE FROM SYSSETTING WHERE SYS_ID BETWEEN 1 AND 4"), {}});
    if (!rows)
        return rows.error();
    std::map<int, QString> values;
    // Keyed by SYS_ID, so a repeated id keeps its last row; values are trimmed before any check.
    while (rows->next())
        values[rows->value(0).toInt()] = rows->value(1).toString().trimmed();
    const auto valueOf = [&](int id) -> std::optional<QString> {
        const auto found = values.find(id);
        return found == values.end() ? std::nullopt : std::optional<QString>(found->second);
    };

    if (const auto count = valueOf(1))
        parameters.enrollCount = *count;
    // A row 2 that is no whole number is ignored without a refusal line, unlike rows 3 and 4.
    if (const auto connections = valueOf(2))
        if (const auto number = wholeNumber(*connections))
            parameters.maxConnections = *number;

    const auto identification = valueOf(kIdentificationRow);
    const auto identificationLevel = identification ? wholeNumber(*identification) : std::nullopt;
    if (identificationLevel && Levels::isIdentificationLevel(*identificationLevel)) {
        parameters.identificationLevel = *identificationLevel;
    } else if (refusals) {
        refusals->append(refusal("1:N Thresold", kIdentificationRow, identification, Levels::kFirstIdentificationLevel,
                                 Levels::kLastIdentificationLevel, parameters.identificationLevel));
    }
    // Recomputed even when the row was refused, so the threshold always matches the level that
    // stands.
    parameters.threshold = Levels::identificationThreshold(parameters.identificationLevel);

    const auto verification = valueOf(kVerificationRow);
    const auto verificationLevel = verification ? wholeNumber(*verification) : std::nullopt;
    if (verificationLevel && Levels::isVerificationLevel(*verificationLevel)) {
        parameters.verificationLevel = *verificationLevel;
    } else if (refusals) {
        refusals->append(refusal("1:1 Thresold", kVerificationRow, verification, Levels::kFirstVerificationLevel,
                                 Levels::kLastVerificationLevel, parameters.verificationLevel));
    }
    // Derived from the level that stands: a read or kept level of 3 gives a oneToOneLevel of 5.
    parameters.oneToOneLevel = parameters.verificationLevel + 2;
    parameters.oneToOneThreshold = Levels::verificationThreshold(parameters.verificationLevel);
    return fp::Ok{};
}

bool readAutoStart(Storage& storage)
{
    auto row = storage.query({QStringLiteral("SELECT SYS_VALUE FROM SYSSETTING WHERE SYS_ID = 5"), {}});
    // False when the query fails, the row is missing, or the value is anything but exactly "1"; it
    // is not trimmed, so " 1" is false.
    return row && row->next() && row->value(0).toString() == QStringLiteral("1");
}

} // namespace tavo
