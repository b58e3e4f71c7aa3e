/*
 * Checks how the values read from a death certificate become proposed fields: cleaned, put in a
 * fixed order, compared with what the matter holds, and emptied with a warning when a check fails.
 * Most tests start from one consistent certificate, change the values they are about and go
 * through DeathCertificateIntake::proposal. One test goes through the registered type's extract
 * function instead, with a fake language model, to check the prompt that is sent and the error for
 * an answer outside its set. No state is shared between the tests.
 */
#include "intake/DeathCertificateIntake.h"
#include "ExtractorTesting.h"
#include "FakeLanguageModelProvider.h"

#include <Await.h>

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The values agree with one another, so the unchanged certificate raises no warning: from 3 March
// 1944 to 3 April 2025 is 81 years, the age given, and "Jane" appears in the full name. A test
// that changes one value must keep the others in step, or it will meet a second warning.
QJsonObject certificate()
{
    return QJsonObject{
        {QStringLiteral("fullName"), QStringLiteral("  Jane Mary CITIZEN \n")},
        {QStringLiteral("firstName"), QStringLiteral("Jane")},
        {QStringLiteral("occupation"), QStringLiteral("Retired teacher")},
        {QStringLiteral("age"), QStringLiteral("81")},
        {QStringLiteral("sex"), QStringLiteral("female")},
        {QStringLiteral("dateOfDeath"), QStringLiteral("3/4/2025")},
        {QStringLiteral("dateOfBirth"), QStringLiteral("3 March 1944")},
        {QStringLiteral("placeOfDeath"), QStringLiteral("Royal North Shore Hospital, St Leonards")},
        {QStringLiteral("streetAddress"), QStringLiteral("12 Example Street")},
        {QStringLiteral("suburb"), QStringLiteral("Chatswood")},
        {QStringLiteral("state"), QStringLiteral("NSW")},
        {QStringLiteral("postcode"), QStringLiteral("2067")},
        {QStringLiteral("maritalStatus"), QStringLiteral("married")},
        {QStringLiteral("spouseName"), QStringLiteral("John Citizen")},
        {QStringLiteral("childrenNames"),
         QJsonArray{QStringLiteral("Anna Citizen"), QStringLiteral("Ben Citizen"), QStringLiteral("Cara Citizen"),
                    QStringLiteral("Dan Citizen")}},
        {QStringLiteral("registrationNumber"), QStringLiteral("1028453/2025")},
        {QStringLiteral("registrationDate"), QStringLiteral("10/04/2025")},
    };
}

// With no existing values the matter counts as empty, so the tests that leave them out see only
// what the certificate itself decides.
IntakeProposal certificateProposal(const QJsonObject &values, const QHash<QString, QString> &existing = {})
{
    return DeathCertificateIntake::proposal(extractorRecord(DocumentKind::deathCertificate, values), existing);
}

} // namespace

// Fixes the complete list in its order. Some rows have no value of their own in the record: the
// usual name repeats the first name, the month comes from the date of death, and title and pronoun
// come from sex and marital status.
TEST(DeathCertificateIntakeTest, ProposesEveryParticularInOrderAgainstTheMattersValues)
{
    // Three different situations: a name that differs only by a trailing space, a suburb that
    // really differs, and a child already held under the same name.
    const QHash<QString, QString> existing{
        {QStringLiteral("deceased.full_name"), QStringLiteral("Jane Mary CITIZEN ")},
        {QStringLiteral("deceased.suburb"), QStringLiteral("Willoughby")},
        {QStringLiteral("surviving_child2.full_name"), QStringLiteral("Ben Citizen")},
    };
    const IntakeProposal proposal = certificateProposal(certificate(), existing);
    // The defaults describe the ordinary row, with nothing held and the tick set, so only the
    // exceptions spell out more. The warning is fixed at none, which makes the list also a check
    // that no row of this certificate is held back.
    const auto row = [](const char *key, const char *label, const char *value, const char *existingValue = "",
                        bool apply = true) {
        return FieldRow{QString::fromLatin1(key),
                        QString::fromLatin1(label),
                        QString::fromLatin1(value),
                        QString::fromLatin1(existingValue),
                        apply,
                        std::nullopt};
    };
    // The suburb is unticked because the matter holds another one, so applying the proposal
    // doesn't silently replace it. The full name stays ticked although the held one ends in a
    // space, as both are the same once trimmed. Dates are read day first, "3/4/2025" giving
    // "2025-04-03".
    const QList<FieldRow> expected{
        row("deceased.full_name", "Full Name", "Jane Mary CITIZEN", "Jane Mary CITIZEN "),
        row("deceased.first_name", "First Name", "Jane"),
        row("deceased.usual_name", "Usual Name", "Jane"),
        row("deceased.occupation", "Occupation", "Retired teacher"),
        row("deceased.age", "Age at Death", "81"),
        row("deceased.date_of_death", "Date of Death", "2025-04-03"),
        row("deceased.date_of_birth", "Date of Birth", "1944-03-03"),
        row("deceased.month_of_death", "Month of Death", "April 2025"),
        row("deceased.place_of_death", "Place of Death", "Royal North Shore Hospital, St Leonards"),
        row("deceased.street_address", "Street Address", "12 Example Street"),
        row("deceased.suburb", "Suburb", "Chatswood", "Willoughby", false),
        row("deceased.state", "State", "NSW"),
        row("deceased.postcode", "Postcode", "2067"),
        row("deceased.marital_status", "Marital Status", "Married"),
        row("deceased.spouse_name", "Spouse Name", "John Citizen"),
        row("deceased.title", "Title", "Mrs"),
        row("deceased.his_her", "His/Her", "her"),
        row("estate.death_cert_number", "Death Certificate Number", "1028453/2025"),
        // Children are proposed unticked, even where the matter holds the same name.
        row("surviving_child1.full_name", "Child 1", "Anna Citizen", "", false),
        row("surviving_child2.full_name", "Child 2", "Ben Citizen", "Ben Citizen", false),
        row("surviving_child3.full_name", "Child 3", "Cara Citizen", "", false),
        row("surviving_child4.full_name", "Child 4", "Dan Citizen", "", false),
    };
    EXPECT_EQ(fieldRows(proposal), expected);
    EXPECT_EQ(proposal.kind, DocumentKind::deathCertificate);
    // The registration date has no row of its own; this filename is where it appears, with
    // "10/04/2025" written out.
    EXPECT_EQ(proposal.filename, QStringLiteral("Death Certificate 1028453 of 2025 dated 10 April 2025"));
    EXPECT_EQ(proposal.folderName, QStringLiteral("Important Documents"));
    EXPECT_EQ(proposal.institution, std::nullopt);
}

TEST(DeathCertificateIntakeTest, HoldsBackTheValuesThatFailTheirChecksWithTheReason)
{
    QJsonObject values = certificate();
    // "Joan" doesn't occur in "Jane Mary CITIZEN". The warning is expected on the full name's row,
    // not on the first name's, although it is the first name that was changed.
    values.insert(QStringLiteral("firstName"), QStringLiteral("Joan"));
    // The dates still give 81, so the age is what falls out of line.
    values.insert(QStringLiteral("age"), QStringLiteral("90"));
    values.insert(QStringLiteral("registrationNumber"), QStringLiteral("123/2025"));
    // A speck read where the spouse's name stands.
    values.insert(QStringLiteral("spouseName"), QStringLiteral("4"));
    const IntakeProposal proposal = certificateProposal(values);
    // A key missing from the map gives an empty optional, so a row that was never proposed fails
    // the comparisons below just as a row without a warning does.
    QHash<QString, std::optional<QString>> warnings;
    for (const IntakeField &field : proposal.fields)
        warnings.insert(field.key, field.warning);
    EXPECT_EQ(warnings.value(QStringLiteral("deceased.full_name")),
              QStringLiteral("First name doesn't appear in the full name"));
    EXPECT_EQ(warnings.value(QStringLiteral("deceased.age")),
              QStringLiteral("Age doesn't match the dates of birth and death"));
    EXPECT_EQ(warnings.value(QStringLiteral("estate.death_cert_number")),
              QStringLiteral("Doesn't look like a registration number — check the document"));
    EXPECT_EQ(warnings.value(QStringLiteral("deceased.spouse_name")),
              QStringLiteral("Doesn't look like a name — check the document"));
    // A wrong value is worse than none: a field that fails its check proposes nothing, unticked.
    for (const IntakeField &field : proposal.fields) {
        // Applies to every row with a warning, not only to the four named above, so a further
        // check that fires on this certificate must hold its value back as well.
        if (field.warning) {
            EXPECT_TRUE(field.proposedValue.isEmpty()) << field.key.toStdString();
            EXPECT_FALSE(field.apply) << field.key.toStdString();
        }
    }
    // The registration number read with an O for a 0 is put right and passes.
    values.insert(QStringLiteral("registrationNumber"), QStringLiteral("1O28453/2O25"));
    // The other wrong values are still in the record, and only the registration number's row is
    // looked at. The temporary proposal lives as long as the loop, because the loop holds a
    // reference to one of its members.
    for (const IntakeField &field : certificateProposal(values).fields) {
        if (field.key == QStringLiteral("estate.death_cert_number")) {
            EXPECT_EQ(field.proposedValue, QStringLiteral("1028453/2025"));
        }
    }
}

// The number and its year are picked out of a line that may hold a state or a district as well:
// "WA 8820417/2024 District: Perth" gives "8820417/2024". The order is kept as printed, so
// "2024/018829" still begins with its year here, while the filename always puts the number first.
TEST(DeathCertificateIntakeTest, ARegistrationNumberIsTheNumberOfItsYearAmongWhatItsLineHolds)
{
    const struct
    {
        QString printed;
        QString proposed; // empty: held back
    } cases[] = {
        {QStringLiteral("1028453/2025"), QStringLiteral("1028453/2025")},
        {QStringLiteral("WA 8820417/2024 District: Perth"), QStringLiteral("8820417/2024")},
        {QStringLiteral("1O28453/2O25"), QStringLiteral("1028453/2025")},
        {QStringLiteral("NSW 2024/018829"), QStringLiteral("2024/018829")}, // the year first
        {QStringLiteral("D192728/2025"), QStringLiteral("D192728/2025")},   // the register's letter leads it
        {QStringLiteral("D 192728/2025"), QString()},                       // a letter apart may be the number's or not
        {QStringLiteral("see overleaf"), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.printed.toStdString());
        QJsonObject values = certificate();
        values.insert(QStringLiteral("registrationNumber"), c.printed);
        const IntakeProposal proposal = certificateProposal(values);
        const auto field = std::find_if(proposal.fields.cbegin(), proposal.fields.cend(), [](const IntakeField &f) {
            return f.key == QLatin1String("estate.death_cert_number");
        });
        // A number that is held back still has its row, with an empty value; a missing row is a
        // failure in every case. The check also has to come before the iterator is dereferenced.
        ASSERT_NE(field, proposal.fields.cend());
        EXPECT_EQ(field->proposedValue, c.proposed);
    }
}

// Each date is valid by itself and only the pair is impossible, with death in 1944 and birth in
// 2025. Nothing shows which of them is wrong, so neither is proposed, and the month of death falls
// with the date it is taken from.
TEST(DeathCertificateIntakeTest, DatesOfDeathAndBirthInTheWrongOrderAreBothHeldBack)
{
    QJsonObject values = certificate();
    values.insert(QStringLiteral("dateOfDeath"), QStringLiteral("3 March 1944"));
    values.insert(QStringLiteral("dateOfBirth"), QStringLiteral("3/4/2025"));
    const IntakeProposal proposal = certificateProposal(values);
    for (const char *key : {"deceased.date_of_death", "deceased.date_of_birth", "deceased.month_of_death"}) {
        const auto field = std::find_if(proposal.fields.cbegin(), proposal.fields.cend(),
                                        [key](const IntakeField &f) { return f.key == QLatin1String(key); });
        ASSERT_NE(field, proposal.fields.cend()) << key;
        EXPECT_TRUE(field->proposedValue.isEmpty()) << key;
        EXPECT_FALSE(field->apply) << key;
        EXPECT_TRUE(field->warning.has_value()) << key;
    }
}

// A full name can be printed whole, in parts, or both. The parts fill in when the whole is
// missing, and when both are there they have to agree.
TEST(DeathCertificateIntakeTest, TheFullNameIsMadeOfGivenAndFamilyNamesAndHeldBackWhenTwoReadingsDisagree)
{
    // Returns a copy, because the proposal it comes from is gone when the call ends. No value
    // means the row wasn't proposed, which is different from a row that is there but held back.
    const auto fullName = [](const QJsonObject &values) -> std::optional<IntakeField> {
        for (const IntakeField &field : certificateProposal(values).fields) {
            if (field.key == QStringLiteral("deceased.full_name"))
                return field;
        }
        return std::nullopt;
    };
    QJsonObject apart = certificate();
    // The first name stays in the record, so the name made of the parts still has to contain
    // "Jane", as it does.
    apart.remove(QStringLiteral("fullName"));
    apart.insert(QStringLiteral("familyName"), QStringLiteral("CITIZEN"));
    apart.insert(QStringLiteral("givenNames"), QStringLiteral("Jane Mary"));
    ASSERT_TRUE(fullName(apart));
    EXPECT_EQ(fullName(apart)->proposedValue, QStringLiteral("Jane Mary CITIZEN"));

    // The family name alone is no full name.
    QJsonObject familyOnly = apart;
    familyOnly.remove(QStringLiteral("givenNames"));
    // Half a name gives no row and no warning, as nothing was read wrongly; there is just not
    // enough to propose.
    EXPECT_FALSE(fullName(familyOnly));

    QJsonObject both = apart;
    // "Jane Maria" against "Jane Mary" in the parts. Both contain the first name, so the
    // disagreement between the two readings is the one thing left to warn about.
    both.insert(QStringLiteral("fullName"), QStringLiteral("Jane Maria CITIZEN"));
    ASSERT_TRUE(fullName(both));
    EXPECT_TRUE(fullName(both)->proposedValue.isEmpty());
    EXPECT_EQ(fullName(both)->warning, QStringLiteral("The document gives two different full names \u2014 check it"));

    // A speck read where the given names stand makes no full name.
    QJsonObject speck = apart;
    // Both parts are present here, so a name is put together and then fails its check, giving a
    // row with a warning. With the given names missing there was no row at all.
    speck.insert(QStringLiteral("givenNames"), QStringLiteral("2"));
    ASSERT_TRUE(fullName(speck));
    EXPECT_TRUE(fullName(speck)->proposedValue.isEmpty());
    EXPECT_EQ(fullName(speck)->warning, QStringLiteral("Doesn't look like a name \u2014 check the document"));
}

// "Mrs" needs both "female" and "married"; widowed or unstated falls back to "Ms". Without a sex
// neither title nor pronoun is proposed, even when the marital status is known.
TEST(DeathCertificateIntakeTest, TitleAndPronounFollowSexAndMaritalStatus)
{
    const struct
    {
        // Null leaves the property out of the record, which is how a detail that was not read
        // looks; it is not the same as an empty string.
        const char *sex;
        const char *maritalStatus;
        QStringList titleAndPronoun;
    } cases[] = {
        {"male", "married", {QStringLiteral("Mr"), QStringLiteral("his")}},
        {"female", "married", {QStringLiteral("Mrs"), QStringLiteral("her")}},
        {"female", "widowed", {QStringLiteral("Ms"), QStringLiteral("her")}},
        {"female", nullptr, {QStringLiteral("Ms"), QStringLiteral("her")}},
        {nullptr, "married", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.sex ? c.sex : "no sex") + " " + (c.maritalStatus ? c.maritalStatus : "unstated"));
        QJsonObject values;
        if (c.sex)
            values.insert(QStringLiteral("sex"), QString::fromLatin1(c.sex));
        if (c.maritalStatus)
            values.insert(QStringLiteral("maritalStatus"), QString::fromLatin1(c.maritalStatus));
        // Collected in the order of the proposal, so the comparison also requires the title to
        // come before the pronoun.
        QStringList found;
        for (const IntakeField &field : certificateProposal(values).fields) {
            if (field.key == QStringLiteral("deceased.title") || field.key == QStringLiteral("deceased.his_her"))
                found.append(field.proposedValue);
        }
        EXPECT_EQ(found, c.titleAndPronoun);
    }
}

// "early 2025" is no date, so neither the date nor the month of death gets a row, and no warning
// takes its place. An occupation of blanks counts as not read. That leaves the spouse's name as
// the single row.
TEST(DeathCertificateIntakeTest, ProposesOnlyWhatWasReadAndDatesOnlyWhenTheyAreDates)
{
    const IntakeProposal proposal = certificateProposal(QJsonObject{
        {QStringLiteral("dateOfDeath"), QStringLiteral("early 2025")},
        {QStringLiteral("spouseName"), QStringLiteral("John Citizen")},
        {QStringLiteral("occupation"), QStringLiteral(" \n ")},
    });
    EXPECT_EQ(fieldLabels(proposal), QStringList{QStringLiteral("Spouse Name")});
    EXPECT_EQ(proposal.filename, QStringLiteral("Death Certificate"));

    // An empty record still gives a usable proposal: no fields, but the same folder as a full
    // certificate.
    const IntakeProposal nothing = certificateProposal(QJsonObject{});
    EXPECT_TRUE(nothing.fields.isEmpty());
    EXPECT_EQ(nothing.folderName, QStringLiteral("Important Documents"));
}

// A fifth child is left out without a warning. A blank entry is skipped but still uses up its
// number, so "A", blank, "C" become Child 1 and Child 3 and keep their places in the certificate's
// list.
TEST(DeathCertificateIntakeTest, ProposesTheFirstFourChildrenKeepingTheirNumbers)
{
    const struct
    {
        QJsonArray children;
        QStringList labels;
    } cases[] = {
        {QJsonArray{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                    QStringLiteral("E")},
         {QStringLiteral("Child 1"), QStringLiteral("Child 2"), QStringLiteral("Child 3"), QStringLiteral("Child 4")}},
        {QJsonArray{QStringLiteral("A"), QStringLiteral("  "), QStringLiteral("C")},
         {QStringLiteral("Child 1"), QStringLiteral("Child 3")}},
    };
    for (const auto &c : cases) {
        const IntakeProposal proposal = certificateProposal(QJsonObject{{QStringLiteral("childrenNames"), c.children}});
        EXPECT_EQ(fieldLabels(proposal), c.labels);
        for (const IntakeField &field : proposal.fields)
            EXPECT_FALSE(field.apply) << field.label.toStdString();
    }
    // The same gap made by an empty string instead of spaces. This time the key is checked, since
    // it decides which child of the matter is filled in; the cases above look only at labels.
    const IntakeProposal gap = certificateProposal(QJsonObject{
        {QStringLiteral("childrenNames"), QJsonArray{QStringLiteral("A"), QString(), QStringLiteral("C")}}});
    ASSERT_EQ(gap.fields.size(), 2);
    EXPECT_EQ(gap.fields.at(1).key, QStringLiteral("surviving_child3.full_name"));
}

// Goes through the model, so the length limit and the decoding of the answer are both in play, and
// one call tests them together: the prompt is recorded even though the answer is refused.
TEST(DeathCertificateIntakeTest, ExtractionSendsAtMost8000ClustersAndFailsOnASexOutsideItsSet)
{
    const IntakeDocumentType *type = intakeDocumentType(DocumentKind::deathCertificate);
    ASSERT_NE(type, nullptr);
    // "é" written as e and a combining accent: two code units, one cluster.
    QString text;
    // Gives 8001 clusters in 16002 code units. A limit counted in code units would cut the text to
    // about half of what is allowed, so this text tells the two ways of counting apart.
    for (int i = 0; i < 8001; ++i)
        text += QStringLiteral("e\u0301");
    FakeLanguageModelProvider model;
    // The record allows a fixed set of values for sex, and "X" is not one of them. The whole
    // extraction fails instead of dropping that one value.
    model.addAnswer(QJsonObject{{QStringLiteral("sex"), QStringLiteral("X")}});
    const auto proposal = await(type->extract(model, text, {}, {}));
    ASSERT_FALSE(proposal.has_value());
    EXPECT_EQ(proposal.error().kind(), LanguageModelError::Kind::decodingFailure);
    EXPECT_EQ(proposal.error().debugDescription(), QStringLiteral("Unexpected value \"X\" for ExtractedSex"));
    // A single prompt shows that the refused answer was not asked for again.
    ASSERT_EQ(model.prompts().size(), 1);
    // Exactly one cluster is cut from the end, the letter and its accent together: two code units,
    // which leaves 8000 clusters.
    EXPECT_EQ(model.prompts().at(0), type->instruction + text.chopped(2));
    EXPECT_TRUE(
        type->instruction.startsWith(QStringLiteral("The following is the OCR text of a NSW death certificate.")));
    // The text follows the instruction directly in the prompt, so the blank line that separates
    // them has to be the instruction's own ending.
    EXPECT_TRUE(type->instruction.endsWith(QStringLiteral("Do not extract cause of death.\n\n")));
}

// Each record holds one property. With no dates beside it an age is not checked against them, and
// with no first name a full name is not checked for containing it, so only the change of form is
// tested.
TEST(DeathCertificateIntakeTest, AnAgeAndAFullNameAreProposedAsTheFieldsHoldThemWhateverTheirPrintedForm)
{
    const struct
    {
        const char *property;
        QString printed;
        QString proposed;
    } cases[] = {
        // An age in years is its number; one in other units stays as printed.
        {"age", QStringLiteral("81 years"), QStringLiteral("81")},
        {"age", QStringLiteral("81 YRS."), QStringLiteral("81")},
        {"age", QStringLiteral("1 year"), QStringLiteral("1")},
        {"age", QStringLiteral(" 81 "), QStringLiteral("81")},
        {"age", QStringLiteral("3 months"), QStringLiteral("3 months")},
        {"age", QStringLiteral("81 years 4 months"), QStringLiteral("81 years 4 months")},
        // A name printed family name first in capitals and a comma is said given names first.
        {"fullName", QStringLiteral("CITIZEN, Jane Mary"), QStringLiteral("Jane Mary CITIZEN")},
        {"fullName", QStringLiteral("VAN DER BERG, Pieter"), QStringLiteral("Pieter VAN DER BERG")},
        {"fullName", QStringLiteral("O'BRIEN, Patricia Anne"), QStringLiteral("Patricia Anne O'BRIEN")},
        {"fullName", QStringLiteral("Jane Mary CITIZEN"), QStringLiteral("Jane Mary CITIZEN")},
        // In capitals throughout, or in no capitals, which name is the family's is not shown.
        {"fullName", QStringLiteral("CITIZEN, JANE MARY"), QStringLiteral("CITIZEN, JANE MARY")},
        {"fullName", QStringLiteral("Citizen, Jane"), QStringLiteral("Citizen, Jane")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.printed.toStdString());
        const IntakeProposal proposal = certificateProposal(QJsonObject{{QString::fromLatin1(c.property), c.printed}});
        // Must come before at(0), which needs at least one row.
        ASSERT_FALSE(proposal.fields.isEmpty());
        EXPECT_EQ(proposal.fields.at(0).proposedValue, c.proposed);
    }
}

// A bracket is removed for what it says, not for being a bracket: words such as "nee", "deceased"
// or "formerly" mark a remark, while "(Smith)" could be part of the name and stays. The accented
// spelling is covered too, so the texts are converted from UTF-8.
TEST(DeathCertificateIntakeTest, ASpousesNameIsProposedWithoutTheRegistrysRemarkAfterIt)
{
    const struct
    {
        const char *printed;
        const char *proposed;
    } cases[] = {
        {"Eleni PAPADAKIS (nee Markou)", "Eleni PAPADAKIS"},
        {"Eleni PAPADAKIS (née Markou)", "Eleni PAPADAKIS"},
        {"Reginald Arthur Thornbury (deceased)", "Reginald Arthur Thornbury"},
        {"John Citizen (dec'd)", "John Citizen"},
        {"Jane Citizen (formerly Sample)", "Jane Citizen"},
        // Other words in brackets are left as read.
        {"Jane Citizen (Smith)", "Jane Citizen (Smith)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.printed);
        const IntakeProposal proposal =
            certificateProposal(QJsonObject{{QStringLiteral("spouseName"), QString::fromUtf8(c.printed)}});
        const auto spouse = std::find_if(proposal.fields.cbegin(), proposal.fields.cend(), [](const IntakeField &f) {
            return f.key == QLatin1String("deceased.spouse_name");
        });
        ASSERT_NE(spouse, proposal.fields.cend());
        EXPECT_EQ(spouse->proposedValue, QString::fromUtf8(c.proposed));
    }
    // A place read over two lines is proposed on one.
    const IntakeProposal place = certificateProposal(QJsonObject{
        {QStringLiteral("placeOfDeath"), QStringLiteral("Royal Adelaide Hospital, North Terrace,\nAdelaide")}});
    // The line break becomes a single space, "Terrace,\nAdelaide" giving "Terrace, Adelaide", so
    // that neither the words run together nor the field holds two lines.
    const auto read = std::find_if(place.fields.cbegin(), place.fields.cend(), [](const IntakeField &f) {
        return f.key == QLatin1String("deceased.place_of_death");
    });
    ASSERT_NE(read, place.fields.cend());
    EXPECT_EQ(read->proposedValue, QStringLiteral("Royal Adelaide Hospital, North Terrace, Adelaide"));
}
