/*
 * Checks the rules in FormRules that need no widget: cleaning up number text, packing fields into
 * rows, choosing sections and fields for a stage, and ordering focus. Most tests walk a table of
 * inputs and expected results, and print the input on failure so that the failing row can be
 * found. Tests about stages and sections use the store from StagedForm, and the others build just
 * the fields they need. The expected lists are ordered, so a rule that returned the right items in
 * another order would fail.
 */
#include "FormFixture.h"

#include "templates/FormFieldModel.h"
#include "templates/FormSectionModel.h"
#include "ui/workspace/forms/FormRules.h"

#include <gtest/gtest.h>

namespace {

// Turns sections into their ids, so that a failed comparison prints readable names instead of
// pointers. The order is kept.
QStringList ids(const QList<FormSectionModel *> &sections)
{
    QStringList result;
    for (const FormSectionModel *section : sections)
        result << section->id();
    return result;
}

QStringList keys(const QList<FormFieldModel *> &fields)
{
    QStringList result;
    for (const FormFieldModel *model : fields)
        result << model->key();
    return result;
}

} // namespace

// Text that becomes a number once the dollar sign, commas and outer blanks are gone is stored in
// that form: "$ 2,000" gives "2000" and "-$5" gives "-5". Anything else comes back exactly as
// typed, so "12 apples" keeps its space and a lone "$" is not reduced to nothing. A tab before the
// digits is dropped, but a trailing line break makes the text count as something other than a
// number.
TEST(FormRulesTest, NumberTextKeepsDigitsAndLeavesTheRestAsTyped)
{
    const struct
    {
        const char *typed;
        const char *stored;
    } cases[] = {
        {"$ 2,000", "2000"},
        {"-", "-"},
        {"12 apples", "12 apples"},
        {"1,234.50", "1234.50"},
        {"-$5", "-5"},
        {"\t42 ", "42"},
        {"", ""},
        {"$", "$"},
        {"4\n", "4\n"},
        {"1.2.3", "1.2.3"},
        {"abc", "abc"},
        {"٣", "٣"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormRules::normalisedNumberText(QString::fromUtf8(c.typed)), QString::fromUtf8(c.stored)) << c.typed;
}

// Just "yes", "true" and "1" read as on, in either case for the words. The text is not trimmed, so
// " 1" is off, and so are "on" and the empty text.
TEST(FormRulesTest, YesNoValuesReadAsOnOrOff)
{
    const struct
    {
        const char *stored;
        bool on;
    } cases[] = {
        {"YES", true}, {"True", true}, {"1", true},   {"yes", true}, {"0", false},
        {"no", false}, {"", false},    {"on", false}, {" 1", false}, {"false", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormRules::isOn(QString::fromUtf8(c.stored)), c.on) << c.stored;
}

// The variable line is present even for a field with no help text. Help text goes first with an
// empty line after it, and the expression takes a line of its own at the end.
TEST(FormRulesTest, TooltipLeadsWithTheHelpTextAndEndsWithTheExpression)
{
    TemplateField plain = field(QStringLiteral("client.surname"));
    EXPECT_EQ(FormRules::tooltipText(plain), QStringLiteral("Template variable: {{ client.surname }}"));

    TemplateField computed = field(QStringLiteral("sale.duty"));
    computed.helpText = QStringLiteral("Transfer duty payable");
    computed.computedFrom = QStringLiteral("sale.price * 0.04");
    EXPECT_EQ(FormRules::tooltipText(computed),
              QStringLiteral("Transfer duty payable\n\nTemplate variable: {{ "
                             "sale.duty }}\nComputed from: sale.price * 0.04"));
}

// Each inner list is one row and holds positions in the field list, not keys. Fields join the
// current row while their shares fit: a half and a third make 5/6, and a further third would make
// 7/6, so it starts row {2}. Order is never changed to fill a gap.
TEST(FormRulesTest, RowsPackByDeclaredWidth)
{
    using T = TemplateFieldType;
    using W = TemplateFieldWidth;
    const auto half = std::optional<W>(W::half);
    const auto third = std::optional<W>(W::third);
    TemplateField computedHalf = widthField(QStringLiteral("c"), T::text, half);
    // Being computed has to outweigh the half width, so this field gets a row to itself even
    // between two halves.
    computedHalf.computedFrom = QStringLiteral("a.b");
    const struct
    {
        const char *name;
        QList<TemplateField> fields;
        QList<QList<int>> rows;
    } cases[] = {
        {"halves then thirds",
         {widthField(QStringLiteral("a"), T::text, half), widthField(QStringLiteral("b"), T::text, half),
          widthField(QStringLiteral("c"), T::text, third), widthField(QStringLiteral("d"), T::text, third),
          widthField(QStringLiteral("e"), T::text, third)},
         {{0, 1}, {2, 3, 4}}},
        {"a half and a third share, a further third does not",
         {widthField(QStringLiteral("a"), T::text, half), widthField(QStringLiteral("b"), T::text, third),
          widthField(QStringLiteral("c"), T::text, third)},
         {{0, 1}, {2}}},
        {"number beside date, no widths",
         {widthField(QStringLiteral("a"), T::number, std::nullopt),
          widthField(QStringLiteral("b"), T::date, std::nullopt)},
         {{0, 1}}},
        {"textarea and computed alone whatever their width",
         {widthField(QStringLiteral("a"), T::text, half), widthField(QStringLiteral("b"), T::textarea, half),
          computedHalf, widthField(QStringLiteral("d"), T::text, half)},
         {{0}, {1}, {2}, {3}}},
        {"a text without width and a full one stand alone",
         {widthField(QStringLiteral("a"), T::currency, std::nullopt),
          widthField(QStringLiteral("b"), T::text, std::nullopt), widthField(QStringLiteral("c"), T::number, W::full)},
         {{0}, {1}, {2}}},
        {"nothing", {}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormRules::packedRows(c.fields), c.rows) << c.name;
}

// The client block names no stage and is listed under "intake", the first stage of the template. A
// stage the template does not know gives no sections, while no stage at all gives every section in
// template order.
TEST(FormRulesTest, StageLessBlocksShowUnderTheFirstStage)
{
    StagedForm form;
    const struct
    {
        std::optional<QString> stage;
        QStringList sections;
    } cases[] = {
        {QStringLiteral("intake"), {QStringLiteral("client")}},
        {QStringLiteral("contract"), {QStringLiteral("contract")}},
        {QStringLiteral("settlement"), {QStringLiteral("settlement")}},
        {QStringLiteral("unknown"), {}},
        {std::nullopt, {QStringLiteral("client"), QStringLiteral("contract"), QStringLiteral("settlement")}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ids(FormRules::sectionsForStage(*form.store, c.stage)), c.sections)
            << c.stage.value_or(QStringLiteral("none")).toStdString();
}

// With no stage list there is no first stage to fall back on. Asking for a stage therefore finds
// nothing, and the block can be reached just by asking without one.
TEST(FormRulesTest, WithoutStagesAStageLessBlockBelongsToNoStage)
{
    FakeClock clock;
    FormStore store(formTemplate({formBlock(QStringLiteral("client"), {field(QStringLiteral("client.surname"))})}), {},
                    {}, clock);
    EXPECT_TRUE(FormRules::sectionsForStage(store, QStringLiteral("intake")).isEmpty());
    EXPECT_EQ(FormRules::sectionsForStage(store, std::nullopt).size(), 1);
}

// Follows template order within the stage. With the quick-entry filter on, the contract stage
// shrinks from three fields to the price, and the intake stage, which has no such field, to none.
TEST(FormRulesTest, FocusableFieldsAreTypedIntoAndFollowTheFilter)
{
    StagedForm form;
    const struct
    {
        const char *stage;
        bool quickEntryOnly;
        QStringList keys;
    } cases[] = {
        // the yes/no field is not typed into
        {"intake", false, {QStringLiteral("client.given_name"), QStringLiteral("client.surname")}},
        // the computed duty takes no focus
        {"contract",
         false,
         {QStringLiteral("sale.vendor"), QStringLiteral("sale.price"), QStringLiteral("sale.deposit")}},
        {"contract", true, {QStringLiteral("sale.price")}},
        {"intake", true, {}},
        // the reference field takes no focus
        {"settlement", false, {QStringLiteral("settlement.date")}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(keys(FormRules::focusableFields(*form.store, QString::fromUtf8(c.stage), c.quickEntryOnly)), c.keys)
            << c.stage << c.quickEntryOnly;
}

// The vendor field is empty and comes first in the block, yet the deposit is chosen because it is
// required. An empty optional field is taken when no required one is left: with the surname
// filled, the given name is the answer. Null means that nothing suitable is empty.
TEST(FormRulesTest, FirstEmptyRequiredFieldPrefersARequiredOne)
{
    StagedForm form({{QStringLiteral("sale.price"), QStringLiteral("1000")}});
    const FormSectionModel &contract = *form.store->sections().at(1);
    EXPECT_EQ(FormRules::firstEmptyRequiredField(contract, false)->key(), QStringLiteral("sale.deposit"));
    // the only quick-entry field is filled
    EXPECT_EQ(FormRules::firstEmptyRequiredField(contract, true), nullptr);

    StagedForm filled({{QStringLiteral("client.surname"), QStringLiteral("Nguyen")}});
    EXPECT_EQ(FormRules::firstEmptyRequiredField(*filled.store->sections().at(0), false)->key(),
              QStringLiteral("client.given_name"));
}

// Moving on from position 2 of three leads to 0, and moving back from 0 leads to 2. Where there is
// nowhere to go, with a single stage or a current stage that is not in the list, the result is no
// stage, not the current one again.
TEST(FormRulesTest, CycleStageWrapsAtBothEnds)
{
    const QStringList three{QStringLiteral("intake"), QStringLiteral("contract"), QStringLiteral("settlement")};
    const QStringList one{QStringLiteral("intake")};
    const struct
    {
        QStringList stages;
        const char *current;
        int step;
        std::optional<QString> next;
    } cases[] = {
        {three, "settlement", 1, QStringLiteral("intake")},
        {three, "intake", -1, QStringLiteral("settlement")},
        {three, "intake", 1, QStringLiteral("contract")},
        {one, "intake", 1, std::nullopt},
        {three, "", 1, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormRules::cycledStage(c.stages, QString::fromUtf8(c.current), c.step), c.next)
            << c.current << c.step;
}

TEST(FormRulesTest, EditableCountLeavesOutComputedAndBoundReferences)
{
    StagedForm form;
    // nine block fields less the computed duty and the reference bound to the surname
    EXPECT_EQ(FormRules::editableFieldCount(form.store->matterTemplate()), 7);
}

// Case and underscores make no difference: "Pre Settlement" and "pre_settlement" share a symbol
// and a title. The stages before and after settlement have symbols of their own, so a match on the
// bare word "settlement" must not win over them. A stage without a symbol of its own, here
// "finalisation", gets the folder.
TEST(FormRulesTest, StageSymbolsAndTitles)
{
    const struct
    {
        const char *stage;
        const char *symbol;
        const char *title;
    } cases[] = {
        {"Pre Settlement", "checklist", "Pre Settlement"},
        {"pre_settlement", "checklist", "Pre Settlement"},
        {"intake", "tray.and.arrow.down", "Intake"},
        {"Drafting", "pencil.and.outline", "Drafting"},
        {"signing", "signature", "Signing"},
        {"execution", "signature", "Execution"},
        {"contract", "doc.text.magnifyingglass", "Contract"},
        {"settlement", "building.columns", "Settlement"},
        {"post_settlement", "checkmark.seal", "Post Settlement"},
        {"completion", "checkmark.seal", "Completion"},
        {"finalisation", "folder", "Finalisation"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FormRules::stageSymbol(QString::fromUtf8(c.stage)), QString::fromUtf8(c.symbol)) << c.stage;
        EXPECT_EQ(FormRules::stageTitle(QString::fromUtf8(c.stage)), QString::fromUtf8(c.title)) << c.stage;
    }
}

// An interview moves through typed fields alone: of the five fields in the step, the checkbox, the
// computed name and the select drop out, which leaves the given name and the notes.
TEST(FormRulesTest, InterviewFocusOrder)
{
    TemplateField computed = field(QStringLiteral("client.full_name"));
    computed.computedFrom = QStringLiteral("{client.given_name}");
    const QList<TemplateField> step{field(QStringLiteral("client.given_name")),
                                    field(QStringLiteral("client.is_company"), TemplateFieldType::checkbox), computed,
                                    field(QStringLiteral("client.kind"), TemplateFieldType::select),
                                    field(QStringLiteral("client.notes"), TemplateFieldType::textarea)};
    const QStringList order = FormRules::interviewFocusOrder(step);
    EXPECT_EQ(order, (QStringList{QStringLiteral("client.given_name"), QStringLiteral("client.notes")}));

    const struct
    {
        FieldValues values;
        std::optional<QString> first;
    } starts[] = {
        {{}, QStringLiteral("client.given_name")},
        {{{QStringLiteral("client.given_name"), QStringLiteral("Ana")}}, QStringLiteral("client.notes")},
        {{{QStringLiteral("client.given_name"), QStringLiteral("Ana")},
          {QStringLiteral("client.notes"), QStringLiteral(" \n")}},
         QStringLiteral("client.notes")},
        {{{QStringLiteral("client.given_name"), QStringLiteral("Ana")},
          {QStringLiteral("client.notes"), QStringLiteral("x")}},
         QStringLiteral("client.given_name")},
    };
    for (const auto &start : starts)
        EXPECT_EQ(FormRules::firstEmptyInterviewField(order, start.values), start.first);
    // An empty order has no first field to fall back on.
    EXPECT_EQ(FormRules::firstEmptyInterviewField({}, {}), std::nullopt);

    EXPECT_EQ(FormRules::nextInterviewField(order, QStringLiteral("client.given_name")),
              QStringLiteral("client.notes"));
    // There is no wrapping: the last field has no successor. A key that is not in the order, such
    // as the select's, has none either.
    EXPECT_EQ(FormRules::nextInterviewField(order, QStringLiteral("client.notes")), std::nullopt);
    EXPECT_EQ(FormRules::nextInterviewField(order, QStringLiteral("client.kind")), std::nullopt);
}
