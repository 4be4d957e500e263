/*
 * Table-driven checks of small text helpers: user-id padding and parsing, character labels,
 * weekday names, the order-by toggling of SortByColumn and the next free finger index. Each row
 * prints its input on failure, so one bad row names itself.
 */
#include <gtest/gtest.h>

#include "Helpers.h"
#include "support/QtPrinters.h"
#include "UserTemplates.h"

namespace {

using tavo::CharLabel;
using tavo::PadUserId;
using tavo::SortByColumn;
using tavo::WeekdayName;

// Input of one to five characters is left-padded with zeros to five, so '7' gives '00007'; six
// characters or empty input give an empty string.
TEST(PadUserId, PadsOneToFiveDigitsAndRejectsOtherLengths)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"7", "00007"}, {"12", "00012"}, {"123", "00123"}, {"1234", "01234"},
        {"12345", "12345"}, {"00012", "00012"}, {"123456", ""}, {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PadUserId(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << "input '" << c.in << "'";
}

// UserNumber returns an optional, and value_or(0) folds a refusal into 0; this works because 0 is
// never a valid number, as the '0' and '00000' rows show. Signs, spaces, exponents, hex, decimals
// and fullwidth digits are all refused.
TEST(UserNumber, OnlyOneToFiveDigitsFromOneTo99999)
{
    const struct {
        const char* in;
        int number; // 0: refused
    } cases[] = {
        {"1", 1},   {"00012", 12}, {"99999", 99999}, {"0", 0},     {"00000", 0},  {"123456", 0}, {"100000", 0},
        {"1e3", 0}, {"+12", 0},    {"-1", 0},        {" 12", 0},   {"12 ", 0},    {"0x1F", 0},   {"", 0},
        {"1.0", 0}, {"１２", 0},
    };
    for (const auto& c : cases) {
        const auto number = tavo::UserNumber(QString::fromUtf8(c.in));
        EXPECT_EQ(number.value_or(0), c.number) << "input '" << c.in << "'";
    }
}

// Codes 33 to 126 label as the character itself; 0 to 32 and 128 and up label as '#' plus the
// decimal code, so a space becomes '#32'.
TEST(CharLabel, PrintableAsItselfOthersAsHashCode)
{
    const struct {
        unsigned char code;
        const char* label;
    } cases[] = {{0, "#0"}, {32, "#32"}, {33, "!"}, {'A', "A"}, {126, "~"}, {128, "#128"}, {255, "#255"}};
    for (const auto& c : cases)
        EXPECT_EQ(CharLabel(c.code), QString::fromLatin1(c.label)) << "code " << int(c.code);
    // Code 127 is expected as the bare character, not as '#127'.
    EXPECT_EQ(CharLabel(127), QString(QChar(127)));
}

TEST(WeekdayName, NamesEveryDayOfAWeekStartingSunday)
{
    // 2026-12-13 is a Sunday.
    const char* const names[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    // addDays(i) steps through the seven days from that Sunday, matching names[i].
    const QDate sunday(2026, 12, 13);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(WeekdayName(sunday.addDays(i)), QString::fromLatin1(names[i]));
    // An invalid QDate gives an empty name.
    EXPECT_EQ(WeekdayName(QDate()), QString());
}

// The first sort on a column appends ' order By <key> asc'; sorting the same column again flips
// asc to desc and back, so the third call equals the first.
TEST(SortByColumn, RepeatedClicksAlternateDirection)
{
    const QString base = QStringLiteral("select * from zone");
    const QString first = SortByColumn(base, QStringLiteral("ZN_NAME"));
    EXPECT_EQ(first, QStringLiteral("select * from zone order By ZN_NAME asc"));
    const QString second = SortByColumn(first, QStringLiteral("ZN_NAME"));
    EXPECT_EQ(second, QStringLiteral("select * from zone order By ZN_NAME desc"));
    EXPECT_EQ(SortByColumn(second, QStringLiteral("ZN_NAME")), first);
}

// Rows cover a new key replacing an existing clause, the case-exact match on 'order', a semicolon
// key list turned into a comma list, and a differing key.
TEST(SortByColumn, ClauseRules)
{
    const struct {
        const char* statement;
        const char* key;
        const char* result;
    } cases[] = {
        // Another column starts ascending even when the statement was ascending.
        {"select * from zone order By ZN_NAME asc", "ZN_ID", "select * from zone order By ZN_ID asc"},
        // "ORDER" in capitals is not an order clause to this logic: the new clause is appended.
        {"SELECT * FROM USER ORDER BY USER_ID", "USER_ID", "SELECT * FROM USER ORDER BY USER_ID order By USER_ID asc"},
        // A lookup field's key list becomes a column list.
        {"select * from t order By A,B asc", "A;B", "select * from t order By A,B desc"},
        // The key must appear within 100 characters of "order".
        {"select * from t order By X asc", "Y", "select * from t order By Y asc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SortByColumn(QString::fromLatin1(c.statement), QString::fromLatin1(c.key)),
                  QString::fromLatin1(c.result))
            << c.statement;
}

// The result is a string: the lowest index from 0 to 9 not in the list, so {0, 1, 3} gives '2' and
// {1, 2} gives '0'; a full list of ten also gives '9'.
TEST(NextFingerIndex, FirstGapFromZero)
{
    const struct {
        QList<int> used;
        const char* next;
    } cases[] = {
        {{}, "0"}, {{0, 1, 3}, "2"}, {{1, 2}, "0"}, {{0, 1}, "2"},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, "9"}, {{0, 1, 2, 3, 4, 5, 6, 7, 8}, "9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tavo::nextFingerIndexOf(c.used), QString::fromLatin1(c.next)) << "used " << c.used.size();
}

} // namespace
