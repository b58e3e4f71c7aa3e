/*
 * Checks how the values of a title search become an intake proposal: which fields appear and in
 * what order, which are ticked, and what file name and folder are suggested. Most tests hand a
 * ready-made record to titleProposal and so look at the mapping alone. One test starts from
 * recognised text instead and goes through the rule-based reader and the registered document type,
 * so it covers the reading as well. The tests share no state, and the table-driven ones build a
 * fresh proposal for each row.
 */
#include "intake/TitleSearchIntake.h"
#include "ExtractorTesting.h"
#include "intake/RuleBasedDocumentReader.h"

#include <Await.h>

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Turns the values into a record and maps it straight to a proposal, with no reader involved.
// `existing` holds the values the matter already has, by field key; left out, it stands for a
// matter that has none.
IntakeProposal titleProposal(const QJsonObject &values, const QHash<QString, QString> &existing = {})
{
    return TitleSearchIntake::proposal(extractorRecord(DocumentKind::titleSearch, values), existing);
}

} // namespace

TEST(TitleSearchIntakeTest, ProposesThePropertyAsPrintedInTableOrder)
{
    // Given in another order than the fields come.
    const IntakeProposal proposal = titleProposal(QJsonObject{
        {QStringLiteral("postcode"), QStringLiteral("2067")},
        {QStringLiteral("state"), QStringLiteral("NSW")},
        {QStringLiteral("suburb"), QStringLiteral("CHATSWOOD")},
        {QStringLiteral("streetAddress"), QStringLiteral("12 EXAMPLE STREET")},
        {QStringLiteral("plan"), QStringLiteral("DP848392")},
        {QStringLiteral("lot"), QStringLiteral(" 12 ")},
        {QStringLiteral("folioIdentifier"), QStringLiteral("12/848392")},
    });
    // The rows are compared in order. The order in which the values were given can't carry
    // through, because QJsonObject keeps its keys sorted. The lot went in as " 12 " and is
    // expected as "12", so outer spaces are dropped.
    const QList<FieldRow> expected{
        tickedRow("property.title_reference", "Title Reference", "12/848392"),
        tickedRow("property.lot", "Lot", "12"),
        tickedRow("property.plan", "Plan", "DP848392"),
        tickedRow("property.street_address", "Street Address", "12 EXAMPLE STREET"),
        tickedRow("property.suburb", "Suburb", "CHATSWOOD"),
        tickedRow("property.state", "State", "NSW"),
        tickedRow("property.postcode", "Postcode", "2067"),
    };
    EXPECT_EQ(fieldRows(proposal), expected);
    EXPECT_EQ(proposal.kind, DocumentKind::titleSearch);
    // The slash of 12/848392 becomes a hyphen here, since a slash would split the file name into a
    // folder and a file.
    EXPECT_EQ(proposal.filename, QStringLiteral("Title Search - 12-848392"));
    EXPECT_EQ(proposal.folderName, QStringLiteral("Important Documents"));
    EXPECT_EQ(proposal.institution, std::nullopt);
}

TEST(TitleSearchIntakeTest, NamesTheFileAfterTheFolioIdentifier)
{
    // With no values there are no fields and the name is bare. The identifier 1/SP1234 ends up in
    // the name as 1-SP1234. A plan and a suburb without an identifier do give fields, but neither
    // of them takes the identifier's place in the name.
    const struct
    {
        QJsonObject values;
        QStringList labels;
        QString filename;
    } cases[] = {
        {{}, {}, QStringLiteral("Title Search")},
        {{{QStringLiteral("folioIdentifier"), QStringLiteral("1/SP1234")}},
         {QStringLiteral("Title Reference")},
         QStringLiteral("Title Search - 1-SP1234")},
        {{{QStringLiteral("plan"), QStringLiteral("SP1234")}, {QStringLiteral("suburb"), QStringLiteral("RYDE")}},
         {QStringLiteral("Plan"), QStringLiteral("Suburb")},
         QStringLiteral("Title Search")},
    };
    for (const auto &c : cases) {
        // Two rows expect the same name, "Title Search", so a failure in one of them is told apart
        // by its labels.
        SCOPED_TRACE(c.filename.toStdString());
        const IntakeProposal proposal = titleProposal(c.values);
        EXPECT_EQ(fieldLabels(proposal), c.labels);
        EXPECT_EQ(proposal.filename, c.filename);
        EXPECT_EQ(proposal.folderName, QStringLiteral("Important Documents"));
    }
    // The slash is replaced in the file name alone: the value proposed for the matter keeps it as
    // printed.
    EXPECT_EQ(titleProposal(QJsonObject{{QStringLiteral("folioIdentifier"), QStringLiteral("1/SP1234")}})
                  .fields.at(0)
                  .proposedValue,
              QStringLiteral("1/SP1234"));
}

TEST(TitleSearchIntakeTest, APostcodeEqualButForSpacesStaysTicked)
{
    const struct
    {
        // nullopt leaves the key out of the map, while QString() puts it in with empty text. Both
        // must count as the matter holding nothing.
        std::optional<QString> existing;
        bool ticked;
    } cases[] = {
        {QStringLiteral(" 2067 "), true},
        {QStringLiteral("2000"), false},
        {QString(), true},
        {std::nullopt, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.existing.value_or(QStringLiteral("(none)")).toStdString());
        QHash<QString, QString> existing;
        if (c.existing)
            existing.insert(QStringLiteral("property.postcode"), *c.existing);
        const IntakeProposal proposal =
            titleProposal(QJsonObject{{QStringLiteral("postcode"), QStringLiteral("2067")}}, existing);
        // Checked with ASSERT because at(0) below needs a field to be there.
        ASSERT_EQ(proposal.fields.size(), 1);
        // " 2067 " equals the proposed 2067 once trimmed, so the tick stays. 2000 is a different
        // value, and the tick comes off so that a value already held isn't replaced without the
        // user asking for it.
        EXPECT_EQ(proposal.fields.at(0).apply, c.ticked);
    }
}

TEST(TitleSearchIntakeTest, AFolioIdentifierThatNamesAnotherLotOrPlanHoldsBackAllThree)
{
    const QString reason =
        QStringLiteral("The folio identifier and the land's lot and plan differ \u2014 check the document");
    // The first part of the identifier is compared with the lot and the last part with the plan;
    // the 5 in 3/5/848392 plays no part. SP1234 agrees with STRATA PLAN 1234, so the kind of plan
    // may be written either way. Numbers must match whole: 387068 and 3487068 differ by one digit,
    // and lot 25 is merely the start of 254, so both rows are held back.
    const struct
    {
        const char *folio;
        const char *lot;
        const char *plan;
        bool held;
    } cases[] = {
        {"69/195786", "69", "DEPOSITED PLAN 195786", false},
        {"12/SP1234", "12", "STRATA PLAN 1234", false},
        {"3/5/848392", "3", "DP848392", false},
        {"69/195786", "69", "DEPOSITED PLAN 1928", true},
        {"254/387068", "254", "DEPOSITED PLAN 3487068", true},
        {"254/387068", "25", "DEPOSITED PLAN 387068", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.folio) + " " + c.lot + " " + c.plan);
        const IntakeProposal proposal = titleProposal(QJsonObject{
            {QStringLiteral("folioIdentifier"), QString::fromLatin1(c.folio)},
            {QStringLiteral("lot"), QString::fromLatin1(c.lot)},
            {QStringLiteral("plan"), QString::fromLatin1(c.plan)},
        });
        // Fields that are held back stay in the proposal, so there are three in either case.
        ASSERT_EQ(proposal.fields.size(), 3);
        // The three signs go together. A held field has no value, carries the warning and is
        // unticked, whichever of the lot and the plan caused it; an agreeing one has its value and
        // tick and no warning.
        for (const IntakeField &field : proposal.fields) {
            EXPECT_EQ(field.proposedValue.isEmpty(), c.held) << field.key.toStdString();
            EXPECT_EQ(field.warning, c.held ? std::optional<QString>(reason) : std::nullopt);
            EXPECT_EQ(field.apply, !c.held);
        }
    }
}

TEST(TitleSearchIntakeTest, ReadsTheLandDescriptionAndAddressAsSearchesPrintThem)
{
    // Recognised text of searches laid out in several ways: the description joined by "of" or by
    // nothing and broken over two lines, and the address under a plain "Address" label.
    const struct
    {
        // The expected values keep the capitals of the text, as in "Deposited Plan 395599". Where
        // the plan number stands on the next line, as 821518 does, it is joined with one space.
        // U+FFFD marks a doubtful character: marks in the folio identifier don't spoil the lot and
        // plan read from the land line, but one on the plan number itself drops the plan and
        // leaves the lot.
        QString text;
        QString lot;
        QString plan;
        QString street;
        QString suburb;
    } cases[] = {
        {QStringLiteral("NEW SOUTH WALES LAND REGISTRY SERVICES\nTITLE SEARCH\nFolio: 182/821518\nSearched on\nParcel\n"
                        "16 March 2025 LOT 182 IN DEPOSITED PLAN\n821518\nLocal government area\n"),
         QStringLiteral("182"), QStringLiteral("DEPOSITED PLAN 821518"), QString(), QString()},
        {QStringLiteral("SEARCH OF REGISTER\n1) First schedule DOROTHY ANNE LOVEJOY\nAddress: 14 Banksia Street\n"
                        "BALLARAT VIC 3350\n3) Local council Ballarat\nFolio identifier: 24/395599\n"
                        "6) Land description Lot 24 in Deposited Plan 395599\n"),
         QStringLiteral("24"), QStringLiteral("Deposited Plan 395599"), QStringLiteral("14 Banksia Street"),
         QStringLiteral("BALLARAT")},
        {QStringLiteral("Title search\nFolio identifier: 149\uFFFD /478967\uFFFD\nSearch date: 25/01/2025\n"
                        "Land: LOT 149 OF DEPOSITED PLAN 478967\nLocal government area: Hornsby\n"
                        "Property address: 54 Ironbark Parade, HORNSBY NSW 2077\n"),
         QStringLiteral("149"), QStringLiteral("DEPOSITED PLAN 478967"), QStringLiteral("54 Ironbark Parade"),
         QStringLiteral("HORNSBY")},
        {QStringLiteral("CERTIFICATE OF TITLE SEARCH\nDescription of land LOT 232 DEPOSITED PLAN 398551\nTerrain\n"),
         QStringLiteral("232"), QStringLiteral("DEPOSITED PLAN 398551"), QString(), QString()},
        // A plan number recognition doubts is not taken.
        {QStringLiteral("TITLE SEARCH\nLand: LOT 149 OF DEPOSITED PLAN 478967\uFFFD\n"), QStringLiteral("149"),
         QString(), QString(), QString()},
    };
    // This reader works by rules, so no answers have to be scripted and one reader can serve all
    // the rows.
    RuleBasedDocumentReader model;
    const IntakeDocumentType *type = intakeDocumentType(DocumentKind::titleSearch);
    ASSERT_NE(type, nullptr);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto proposal = await(type->extract(model, c.text, {}, {}));
        ASSERT_TRUE(proposal.has_value());
        // Looked up by key, so that a row doesn't depend on the order of the fields or on others
        // it doesn't check, such as the postcode.
        QHash<QString, QString> proposed;
        for (const IntakeField &field : proposal->fields)
            proposed.insert(field.key, field.proposedValue);
        // value() gives an empty string for a missing key, so a row that expects QString() passes
        // whether the field is absent or proposed empty.
        EXPECT_EQ(proposed.value(QStringLiteral("property.lot")), c.lot);
        EXPECT_EQ(proposed.value(QStringLiteral("property.plan")), c.plan);
        EXPECT_EQ(proposed.value(QStringLiteral("property.street_address")), c.street);
        EXPECT_EQ(proposed.value(QStringLiteral("property.suburb")), c.suburb);
    }
}

TEST(TitleSearchIntakeTest, AVolumeAndFolioIsTheTitleReferenceAndNamesNoLotOrPlan)
{
    // A register that names its titles by volume and folio: its lot and plan are the land's own, never
    // compared with the title's numbers.
    const IntakeProposal proposal = titleProposal(QJsonObject{
        {QStringLiteral("volumeFolio"), QStringLiteral("11234/567")},
        {QStringLiteral("lot"), QStringLiteral("3")},
        {QStringLiteral("plan"), QStringLiteral("Plan of Subdivision 512345K")},
    });
    // Lot 3 and plan 512345K have nothing in common with 11234/567. Treated as a folio identifier,
    // that reference would hold back all three fields.
    ASSERT_EQ(proposal.fields.size(), 3);
    for (const IntakeField &field : proposal.fields) {
        EXPECT_EQ(field.warning, std::nullopt) << field.key.toStdString();
        EXPECT_TRUE(field.apply) << field.key.toStdString();
    }
    // The volume and folio fills the same field as a folio identifier would, and comes first like
    // it.
    EXPECT_EQ(proposal.fields.at(0).key, QStringLiteral("property.title_reference"));
    EXPECT_EQ(proposal.fields.at(0).proposedValue, QStringLiteral("11234/567"));
    EXPECT_EQ(proposal.filename, QStringLiteral("Title Search - 11234-567"));
    // A folio identifier printed as well is the reference, and is compared as ever.
    const IntakeProposal both = titleProposal(QJsonObject{
        {QStringLiteral("folioIdentifier"), QStringLiteral("5/1045822")},
        {QStringLiteral("volumeFolio"), QStringLiteral("11234/567")},
        {QStringLiteral("lot"), QStringLiteral("5")},
    });
    ASSERT_FALSE(both.fields.isEmpty());
    // The folio identifier wins over the volume and folio when a search prints both.
    EXPECT_EQ(both.fields.at(0).proposedValue, QStringLiteral("5/1045822"));
}
