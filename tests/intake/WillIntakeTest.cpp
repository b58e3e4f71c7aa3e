/*
 * Checks how the values of a will become an intake proposal: the will date, estate type,
 * executors, beneficiaries and witnesses, with their ticks and the suggested file name and folder.
 * Most tests build a record from JSON and compare the proposal that comes back. The last two go
 * through the registered document type instead: one walks the relationships in its schema, and the
 * other scripts model answers that break the schema and expects the extraction to fail.
 */
#include "intake/WillIntake.h"
#include "ExtractorTesting.h"
#include "FakeLanguageModelProvider.h"

#include <Await.h>

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Maps a hand-written record straight to a proposal, with no language model on the way. `existing`
// holds the matter's present values by field key, which decide some of the ticks.
IntakeProposal willProposal(const QJsonObject &values, const QHash<QString, QString> &existing = {})
{
    return WillIntake::proposal(extractorRecord(DocumentKind::will, values), existing);
}

// A relationship or share left empty is not put in the record at all, as when the model says
// nothing about it. The name goes in even when it is blank, which one test relies on.
QJsonObject beneficiary(const QString &name, const QString &relationship = {}, const QString &share = {})
{
    QJsonObject record{{QStringLiteral("fullName"), name}};
    if (!relationship.isEmpty())
        record.insert(QStringLiteral("relationship"), relationship);
    if (!share.isEmpty())
        record.insert(QStringLiteral("share"), share);
    return record;
}

// Keeps the order of the proposal, so comparing the result checks the order as well as the keys.
QStringList fieldKeys(const IntakeProposal &proposal)
{
    QStringList keys;
    for (const IntakeField &field : proposal.fields)
        keys.append(field.key);
    return keys;
}

} // namespace

TEST(WillIntakeTest, ProposesTheDateExecutorsBeneficiariesAndWitnesses)
{
    const IntakeProposal proposal = willProposal(
        QJsonObject{
            {QStringLiteral("willDate"), QStringLiteral("3 March 2021")},
            {QStringLiteral("executors"),
             QJsonArray{QStringLiteral("  Alex Example "), QString(), QStringLiteral("Blair Example")}},
            {QStringLiteral("beneficiaries"),
             QJsonArray{beneficiary(QStringLiteral("Casey Example"), QStringLiteral("nieceOrNephew"),
                                    QStringLiteral("one half"))}},
            {QStringLiteral("witnesses"), QJsonArray{QStringLiteral("Dana Witness"), QStringLiteral("Eli Witness")}},
        },
        {{QStringLiteral("estate.type"), QStringLiteral("Probate")}});
    // A row gives the key, label, proposed value, value already held, tick and warning. The empty
    // name between the two executors drops out before they are joined with "and". The
    // beneficiary's fields are unticked although the matter holds nothing for them, and the estate
    // type is unticked although it equals the value held; the date, executors and witnesses are
    // ticked.
    const QList<FieldRow> expected{
        {QStringLiteral("estate.will_date"), QStringLiteral("Will Date"), QStringLiteral("2021-03-03"), QString(), true,
         std::nullopt},
        {QStringLiteral("estate.type"), QStringLiteral("Estate Type"), QStringLiteral("Probate"),
         QStringLiteral("Probate"), false, std::nullopt},
        {QStringLiteral("executor.full_names"), QStringLiteral("Executor(s)"),
         QStringLiteral("Alex Example and Blair Example"), QString(), true, std::nullopt},
        {QStringLiteral("beneficiary1.full_name"), QStringLiteral("Beneficiary 1"), QStringLiteral("Casey Example"),
         QString(), false, std::nullopt},
        {QStringLiteral("beneficiary1.relationship"), QStringLiteral("Beneficiary 1 Relationship"),
         QStringLiteral("Niece or Nephew"), QString(), false, std::nullopt},
        {QStringLiteral("beneficiary1.share"), QStringLiteral("Beneficiary 1 Share"), QStringLiteral("one half"),
         QString(), false, std::nullopt},
        {QStringLiteral("witness1.full_name"), QStringLiteral("Witness 1"), QStringLiteral("Dana Witness"), QString(),
         true, std::nullopt},
        {QStringLiteral("witness2.full_name"), QStringLiteral("Witness 2"), QStringLiteral("Eli Witness"), QString(),
         true, std::nullopt},
    };
    EXPECT_EQ(fieldRows(proposal), expected);
    EXPECT_EQ(proposal.kind, DocumentKind::will);
    // The file name spells the date out, while the field above holds it as 2021-03-03.
    EXPECT_EQ(proposal.filename, QStringLiteral("Will dated 3 March 2021"));
    EXPECT_EQ(proposal.folderName, QStringLiteral("Important Documents"));
    EXPECT_EQ(proposal.institution, std::nullopt);
}

TEST(WillIntakeTest, AnEmptyAnswerProposesOnlyTheEstateTypeUnticked)
{
    const IntakeProposal proposal = willProposal(QJsonObject{});
    // The estate type doesn't come from the document: Probate is proposed even when nothing was
    // read. The parentheses around the list keep the commas inside its braces from splitting the
    // macro's arguments.
    EXPECT_EQ(fieldRows(proposal),
              (QList<FieldRow>{{QStringLiteral("estate.type"), QStringLiteral("Estate Type"), QStringLiteral("Probate"),
                                QString(), false, std::nullopt}}));
    EXPECT_EQ(proposal.filename, QStringLiteral("Will"));
    EXPECT_EQ(proposal.folderName, QStringLiteral("Important Documents"));
}

TEST(WillIntakeTest, KeepsEachBeneficiaryAndWitnessInItsPlace)
{
    // Seven beneficiaries are two more than the places there are: the expected keys stop at
    // beneficiary5.
    QJsonArray seven;
    for (int n = 1; n <= 7; ++n)
        seven.append(beneficiary(QStringLiteral("Person %1").arg(n)));
    // Index 1 is the second place. Its name is blank but it has a share, so the share alone is
    // proposed, still numbered 2.
    seven[1] = beneficiary(QStringLiteral(" "), QString(), QStringLiteral("one half"));
    // "other" has no display text, so no relationship is proposed for this place.
    seven[2] = beneficiary(QStringLiteral("Person 3"), QStringLiteral("other"));
    const IntakeProposal proposal = willProposal(QJsonObject{
        {QStringLiteral("beneficiaries"), seven},
        {QStringLiteral("witnesses"), QJsonArray{QString(), QStringLiteral("W Two"), QStringLiteral("W Three")}},
    });
    // Numbers follow the position in the list and are not closed up after a gap. The first witness
    // is empty, so "W Two" stays witness2 and "W Three" falls outside the two places. Closing the
    // gaps would put one person's details under another's number.
    const QStringList expected{
        QStringLiteral("estate.type"),
        QStringLiteral("beneficiary1.full_name"),
        QStringLiteral("beneficiary2.share"),
        QStringLiteral("beneficiary3.full_name"),
        QStringLiteral("beneficiary4.full_name"),
        QStringLiteral("beneficiary5.full_name"),
        QStringLiteral("witness2.full_name"),
    };
    EXPECT_EQ(fieldKeys(proposal), expected);
}

TEST(WillIntakeTest, ProposesTheWillDateOnlyWhenItReadsAsADate)
{
    const struct
    {
        // A date written in words is read too: "the third day of March 2021" gives 2021-03-03 and
        // the same file name as "3 March 2021". Without a year there is no date to propose, but
        // the trimmed words still go into the file name. Blank text leaves the plain "Will".
        QString willDate;
        std::optional<QString> field;
        QString filename;
    } cases[] = {
        {QStringLiteral("3 March 2021"), QStringLiteral("2021-03-03"), QStringLiteral("Will dated 3 March 2021")},
        {QStringLiteral(" the third day of March 2021 "), QStringLiteral("2021-03-03"),
         QStringLiteral("Will dated 3 March 2021")},
        {QStringLiteral(" the third day of March in the year of our Lord "), std::nullopt,
         QStringLiteral("Will dated the third day of March in the year of our Lord")},
        {QStringLiteral(" "), std::nullopt, QStringLiteral("Will")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.willDate.toStdString());
        const IntakeProposal proposal = willProposal(QJsonObject{{QStringLiteral("willDate"), c.willDate}});
        // The estate type is proposed even for an empty answer, so there is a first field to look
        // at. A date that could be read comes ahead of it.
        EXPECT_EQ(proposal.fields.first().key == QStringLiteral("estate.will_date"), c.field.has_value());
        if (c.field) {
            EXPECT_EQ(proposal.fields.first().proposedValue, *c.field);
        }
        EXPECT_EQ(proposal.filename, c.filename);
    }
}

TEST(WillIntakeTest, TicksTheExecutorsOnlyWhenTheMatterHoldsNoneOrTheSame)
{
    const struct
    {
        // The first value ends in a space and still counts as the same names, since the comparison
        // ignores outer spaces.
        QString existing;
        bool ticked;
    } cases[] = {
        {QStringLiteral("Alex Example and Blair Example "), true},
        {QStringLiteral("Someone Else"), false},
        {QString(), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.existing.toStdString());
        const IntakeProposal proposal =
            willProposal(QJsonObject{{QStringLiteral("executors"),
                                      QJsonArray{QStringLiteral("Alex Example"), QStringLiteral("Blair Example")}}},
                         {{QStringLiteral("executor.full_names"), c.existing}});
        // The estate type comes first and the executors second, which is why the tick is read at
        // index 1.
        ASSERT_EQ(proposal.fields.size(), 2);
        EXPECT_EQ(proposal.fields.at(1).apply, c.ticked);
    }
}

TEST(WillIntakeTest, EveryRelationshipHasItsTextButOther)
{
    const IntakeDocumentType *type = intakeDocumentType(DocumentKind::will);
    ASSERT_NE(type, nullptr);
    const SchemaProperty *beneficiaries = type->schema.property(QStringLiteral("beneficiaries"));
    ASSERT_NE(beneficiaries, nullptr);
    // Kept in a variable of its own because `relationship` points to something obtained from it
    // and is used further down. Within this test the name hides the beneficiary() helper.
    const RecordSchema beneficiary = beneficiaries->listedRecord();
    const SchemaProperty *relationship = beneficiary.property(QStringLiteral("relationship"));
    ASSERT_NE(relationship, nullptr);
    // Walks the closed set in the order of the schema, so a relationship added, removed or moved
    // there fails the comparison until its text is settled here. "-" stands for a value without
    // display text, which is expected of the last one alone.
    QStringList texts;
    for (const QString &value : relationship->closedSet.values)
        texts.append(WillIntake::relationshipDisplayName(value).value_or(QStringLiteral("-")));
    EXPECT_EQ(texts,
              (QStringList{QStringLiteral("Spouse"), QStringLiteral("Child"), QStringLiteral("Grandchild"),
                           QStringLiteral("Sibling"), QStringLiteral("Parent"), QStringLiteral("Niece or Nephew"),
                           QStringLiteral("Friend"), QStringLiteral("Charity"), QStringLiteral("-")}));
}

TEST(WillIntakeTest, ABeneficiaryOutsideItsSchemaFailsTheWholeExtraction)
{
    const IntakeDocumentType *type = intakeDocumentType(DocumentKind::will);
    ASSERT_NE(type, nullptr);
    const struct
    {
        // In the first row "child" is valid and "cousin" is not, and the valid beneficiary isn't
        // kept on its own. The others give plain text where a record is needed, and a number where
        // the share needs text.
        QJsonArray beneficiaries;
        QString failure;
    } cases[] = {
        {QJsonArray{beneficiary(QStringLiteral("A"), QStringLiteral("child")),
                    beneficiary(QStringLiteral("B"), QStringLiteral("cousin"))},
         QStringLiteral("Unexpected value \"cousin\" for ExtractedRelationship")},
        {QJsonArray{QStringLiteral("A")},
         QStringLiteral("Expected a list of records for \"beneficiaries\" of WillExtraction")},
        {QJsonArray{QJsonObject{{QStringLiteral("share"), 2}}},
         QStringLiteral("Expected text for \"share\" of Beneficiary")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.failure.toStdString());
        // Made anew for each row, so that no scripted answer is left over for the next.
        FakeLanguageModelProvider model;
        // One answer is enough: the document type is already chosen, so the model isn't asked for
        // the kind first. The will date in it is good, yet it doesn't rescue the extraction.
        model.addAnswer(QJsonObject{{QStringLiteral("willDate"), QStringLiteral("3 March 2021")},
                                    {QStringLiteral("beneficiaries"), c.beneficiaries}});
        const auto proposal = await(type->extract(model, QStringLiteral("text"), {}, {}));
        ASSERT_FALSE(proposal.has_value());
        EXPECT_EQ(proposal.error().kind(), LanguageModelError::Kind::decodingFailure);
        EXPECT_EQ(proposal.error().debugDescription(), c.failure);
    }
}
