/*
 * These tests pin down the rules by which template fields become settlement rows and stored texts
 * become ticks and dates. They call the functions of SettlementBlocks directly with handmade
 * fields and values, so no matter or workspace is needed.
 */
#include "ui/workspace/model/SettlementBlocks.h"

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

// The key doubles as the label. Without a condition the field is shown whatever the values are.
TemplateField field(const QString &key, TemplateFieldType type, std::optional<QString> visibleWhen = std::nullopt)
{
    TemplateField made;
    made.key = key;
    made.label = key;
    made.type = type;
    made.visibleWhen = std::move(visibleWhen);
    return made;
}

// Writes a row as its id, and a joined row as "start+end", so that pairing and order can be
// compared in one list.
QStringList shown(const QList<SettlementFieldRow> &rows)
{
    QStringList result;
    for (const SettlementFieldRow &row : rows)
        result.append(row.endDate ? row.id() + u'+' + row.endDate->key : row.id());
    return result;
}

// Both fields must be dates and must follow each other, start first. Hidden fields are left out
// before pairing: a hidden note between the two does not part them, and a hidden end date leaves
// the start on its own row.
TEST(SettlementBlocksTest, AStartDateFollowedByItsEndDateMakesOneRow)
{
    constexpr auto date = TemplateFieldType::date;
    const struct
    {
        const char *name;
        QList<TemplateField> fields;
        FieldValues values;
        QStringList rows;
    } cases[] = {
        {"the rates period and its amount",
         {field(u"rates.municipal_start_date"_s, date), field(u"rates.municipal_end_date"_s, date),
          field(u"rates.municipal_amount"_s, TemplateFieldType::currency)},
         {},
         {u"rates.municipal_start_date+rates.municipal_end_date"_s, u"rates.municipal_amount"_s}},
        {"an end date that is no date",
         {field(u"a.start_date"_s, date), field(u"a.end_date"_s, TemplateFieldType::text)},
         {},
         {u"a.start_date"_s, u"a.end_date"_s}},
        {"the end before the start",
         {field(u"a.end_date"_s, date), field(u"a.start_date"_s, date)},
         {},
         {u"a.end_date"_s, u"a.start_date"_s}},
        {"another field between them",
         {field(u"a.start_date"_s, date), field(u"a.note"_s, TemplateFieldType::text), field(u"a.end_date"_s, date)},
         {},
         {u"a.start_date"_s, u"a.note"_s, u"a.end_date"_s}},
        {"a hidden end date",
         {field(u"a.start_date"_s, date), field(u"a.end_date"_s, date, u"a.known == true"_s)},
         {},
         {u"a.start_date"_s}},
        {"a hidden field between them",
         {field(u"a.start_date"_s, date), field(u"a.note"_s, TemplateFieldType::text, u"a.known == true"_s),
          field(u"a.end_date"_s, date)},
         {},
         {u"a.start_date+a.end_date"_s}},
    };
    // The values are empty in each case, so the condition "a.known == true" does not hold and the
    // fields that carry it are hidden.
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        TemplateBlock block;
        block.fields = testCase.fields;
        EXPECT_EQ(shown(SettlementBlocks::fieldRows(block, testCase.values)), testCase.rows);
    }
}

// The length is counted in characters as a reader sees them. Ninety accented letters take 180 code
// units and still are not folded; the ninety-first tips the balance.
TEST(SettlementBlocksTest, HelpOfNinetyOneCharactersIsFolded)
{
    const QString accented = u"e\u0301"_s; // one character of two code points
    const struct
    {
        QString help;
        bool folded;
    } cases[] = {
        {QString(90, u'x'), false},
        {QString(91, u'x'), true},
        {accented.repeated(90), false},
        {accented.repeated(91), true},
    };
    for (const auto &testCase : cases) {
        // The sizes 90, 91, 180 and 182 all differ, so the trace names the failing case.
        SCOPED_TRACE(testCase.help.size());
        EXPECT_EQ(SettlementBlocks::foldsHelp(testCase.help), testCase.folded);
    }
}

// The text is not trimmed, so " true" leaves the box unticked, as does a key that is missing.
TEST(SettlementBlocksTest, OnlyTrueInAnyCaseTicksABox)
{
    for (const char *ticked : {"true", "TRUE", "True"})
        EXPECT_TRUE(SettlementBlocks::isTicked({{u"k"_s, QLatin1String(ticked)}}, u"k"_s)) << ticked;
    for (const char *unticked : {"yes", "1", " true", ""})
        EXPECT_FALSE(SettlementBlocks::isTicked({{u"k"_s, QLatin1String(unticked)}}, u"k"_s)) << unticked;
    EXPECT_FALSE(SettlementBlocks::isTicked({}, u"k"_s));
}

TEST(SettlementBlocksTest, DatesAreReadFromTheirIsoTextOnly)
{
    // A time of day after the date is ignored. The parentheses keep the commas of the braces from
    // splitting the macro's arguments.
    EXPECT_EQ(SettlementBlocks::dateValue({{u"d"_s, u"2025-07-01T09:30:00"_s}}, u"d"_s), (PlainDate{2025, 7, 1}));
    EXPECT_FALSE(SettlementBlocks::dateValue({{u"d"_s, u"1/7/2025"_s}}, u"d"_s));
    // The form is right but February has no 30th day, so no date comes back.
    EXPECT_FALSE(SettlementBlocks::dateValue({{u"d"_s, u"2025-02-30"_s}}, u"d"_s));
}

} // namespace
