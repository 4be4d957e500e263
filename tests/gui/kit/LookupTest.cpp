// Lookup boxes and the zone type-ahead.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "LookupBox.h"
#include "MessageBox.h"
#include "TypeAhead.h"
#include "ZoneLookupBox.h"

namespace tavo::console {
namespace {

// Kept out of key order on purpose, so that list positions (TypeAhead results) and keys
// (LookupBox) can't be confused.
const QList<QPair<qint64, QString>> kZones{{4, QStringLiteral("Annex")},
                                           {2, QStringLiteral("Block A")},
                                           {9, QStringLiteral("Block B")},
                                           {5, QStringLiteral("#32Gate")}};

class LookupClear : public ::testing::TestWithParam<Qt::Key> {};

// Both keys clear the box to kNone with no row selected, and emit exactly one keyChanged carrying
// 0.
TEST_P(LookupClear, ClearsToNone)
{
    LookupBox box;
    box.setEntries(kZones);
    box.setKey(9);
    ASSERT_EQ(box.currentText(), QStringLiteral("Block B"));
    QSignalSpy changed(&box, &LookupBox::keyChanged);
    QTest::keyClick(&box, GetParam());
    EXPECT_EQ(box.key(), LookupBox::kNone);
    EXPECT_EQ(box.currentIndex(), -1);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).toLongLong(), 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, LookupClear, ::testing::Values(Qt::Key_Backspace, Qt::Key_Delete));

// kNothingChosen (a fresh or reset box) differs from kNone, which setKey(0) chooses explicitly.
TEST(Lookup, NothingChosenIsNotNone)
{
    LookupBox box;
    box.setEntries(kZones);
    EXPECT_EQ(box.key(), LookupBox::kNothingChosen);
    box.setKey(2);
    box.reset();
    EXPECT_EQ(box.key(), LookupBox::kNothingChosen);
    box.setKey(0); // "none" has no entry
    EXPECT_EQ(box.key(), LookupBox::kNone);
    box.setKey(4);
    // The first two zones still contain key 4 (Annex), so the choice survives the re-read.
    box.setEntries(kZones.mid(0, 2)); // re-reading the list keeps the choice
    EXPECT_EQ(box.key(), 4);
}

// One type-ahead case: the text typed, the list index expected after the last character, and the
// buffer left behind.
struct TypeCase {
    const char* typed;
    int match; // index in kZones' order, -1 none
    const char* buffer;
};

class TypeAheadCases : public ::testing::TestWithParam<TypeCase> {};

// The match is the first name in list order that begins with the buffer, and the comparison is
// case-sensitive: "b" finds nothing. A miss keeps the typed text in the buffer, as "Ax" shows.
TEST_P(TypeAheadCases, FirstNameBeginningWithTheBuffer)
{
    TypeAhead typeAhead;
    QStringList names;
    for (const auto& zone : kZones)
        names << zone.second;
    typeAhead.setNames(names);
    int match = -1;
    for (QChar c : QString::fromUtf8(GetParam().typed))
        match = typeAhead.type(c);
    EXPECT_EQ(match, GetParam().match);
    EXPECT_EQ(typeAhead.buffer(), QString::fromUtf8(GetParam().buffer));
}

INSTANTIATE_TEST_SUITE_P(Cases, TypeAheadCases,
                         ::testing::Values(TypeCase{"B", 1, "B"}, TypeCase{"Block B", -1, "Block#32B"},
                                           TypeCase{"Bl", 1, "Bl"}, TypeCase{"b", -1, "b"},
                                           TypeCase{"Ax", -1, "Ax"}, TypeCase{" G", 3, "#32G"}));

TEST(ZoneBox, TypingChoosesAndBackspaceStartsAgain)
{
    MessageBox::setTestMode(true);
    ZoneLookupBox box;
    box.setEntries(kZones);
    QSignalSpy changed(&box, &LookupBox::keyChanged);
    // "B" already picks Block A (key 2), and "l" keeps it, so the two characters give a single
    // change.
    QTest::keyClicks(&box, QStringLiteral("Bl"));
    EXPECT_EQ(box.key(), 2);
    QTest::keyClick(&box, Qt::Key_Backspace);
    // Backspace clears both the choice and the whole typed text, not just one character.
    EXPECT_EQ(box.key(), LookupBox::kNone);
    EXPECT_TRUE(box.typedText().isEmpty());
    QTest::keyClicks(&box, QStringLiteral("A"));
    EXPECT_EQ(box.key(), 4);
    QTest::keyClicks(&box, QStringLiteral("q")); // "Aq" matches nothing: the choice stays
    EXPECT_EQ(box.key(), 4);
    // Three changes: to 2, to kNone, then to 4; the failed "Aq" adds none.
    EXPECT_EQ(changed.size(), 3);
}

} // namespace
} // namespace tavo::console
