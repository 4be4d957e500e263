/*
 * Checks that scrambled passwords are all digits with a fixed length, decode back exactly, differ
 * with the moment of scrambling, and that malformed text is refused. ScramblePasswordAt takes the
 * moment as an argument, which makes results reproducible.
 */
#include <gtest/gtest.h>

#include "support/QtPrinters.h"

#include <QRegularExpression>

#include "PasswordScrambler.h"

namespace {

using tavo::ScramblePassword;
using tavo::ScramblePasswordAt;
using tavo::UnscramblePassword;

bool allDigits(const QString& text)
{
    // The pattern is anchored with *, so the empty string also counts as all digits.
    static const QRegularExpression digits(QStringLiteral("^[0-9]*$"));
    return digits.match(text).hasMatch();
}

TEST(PasswordScrambler, RoundTripsAndKeepsTheLayout)
{
    // Empty, non-ASCII and 200-character passwords cover multi-byte UTF-8 and long bodies.
    const QString passwords[] = {QString(), QStringLiteral("a"), QStringLiteral("s3cr3t!pass"),
                                 QStringLiteral("pässwörd€"), QString(200, QLatin1Char('x'))};
    // Moments span year edges, a leap day and different millisecond values.
    const QDateTime moments[] = {QDateTime(QDate(2026, 1, 1), QTime(0, 0, 0, 0)),
                                 QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 999)),
                                 QDateTime(QDate(2024, 2, 29), QTime(12, 34, 56, 255))};
    for (const QString& password : passwords) {
        for (const QDateTime& moment : moments) {
            const QString scrambled = ScramblePasswordAt(password, moment);
            EXPECT_TRUE(allDigits(scrambled)) << scrambled.toStdString();
            // A 39-digit header plus three digits per UTF-8 byte: 'a' gives 42 digits and
            // 'pässwörd€', 13 bytes, gives 78.
            EXPECT_EQ(scrambled.size(), 39 + 3 * password.toUtf8().size());
            const auto back = UnscramblePassword(scrambled);
            ASSERT_TRUE(back.ok()) << back.error().message;
            EXPECT_EQ(*back, password);
        }
    }
}

TEST(PasswordScrambler, EmptyPasswordIsExactly39Digits)
{
    const QString scrambled = ScramblePassword(QString());
    EXPECT_EQ(scrambled.size(), 39);
    EXPECT_TRUE(allDigits(scrambled));
    ASSERT_TRUE(UnscramblePassword(scrambled).ok());
    EXPECT_EQ(*UnscramblePassword(scrambled), QString());
}

TEST(PasswordScrambler, SamePasswordScramblesDifferentlyAtDifferentTimes)
{
    const QString password = QStringLiteral("same");
    // The two moments differ by one second and one millisecond.
    const QString a = ScramblePasswordAt(password, QDateTime(QDate(2026, 3, 1), QTime(10, 0, 0, 300)));
    const QString b = ScramblePasswordAt(password, QDateTime(QDate(2026, 3, 1), QTime(10, 0, 1, 301)));
    EXPECT_NE(a, b);
    EXPECT_FALSE(a.contains(QStringLiteral("115097109101"))); // "same" digit-coded in clear
}

TEST(PasswordScrambler, RejectsTextThatIsNotScrambled)
{
    const QString valid = ScramblePasswordAt(QStringLiteral("pw"), QDateTime(QDate(2026, 5, 5), QTime(5, 5, 5, 500)));
    QString letterInHeader = valid;
    // Puts a letter into the header at index 4.
    letterInHeader[4] = QLatin1Char('x');
    QString overByte = valid;
    // '999' as the first three-digit group is above 255, so it cannot be a byte.
    overByte.replace(0, 3, QStringLiteral("999"));
    // Refused: non-digit text, empty text, anything shorter than the 39-digit header, a letter in
    // the header, a group above 255, a trailing extra digit and a header of zeros.
    const QString cases[] = {
        QStringLiteral("NULL"),
        QString(),
        QString(38, QLatin1Char('1')),
        letterInHeader,
        overByte,
        valid + QStringLiteral("1"),      // body not in groups of three
        QString(39, QLatin1Char('0')),    // header deciphers to non-digits
    };
    for (const QString& text : cases)
        EXPECT_FALSE(UnscramblePassword(text).ok()) << "accepted '" << text.toStdString() << "'";
}

} // namespace
