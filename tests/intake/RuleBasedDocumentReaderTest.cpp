#include "intake/RuleBasedDocumentReader.h"
#include "intake/DocumentClassifier.h"
#include "intake/DocumentKindCues.h"
#include "intake/ModelExchange.h"
#include "intake/RecordPatterns.h"

#include <Await.h>

#include <QJsonObject>
#include <QString>

#include <gtest/gtest.h>

namespace {

struct KindSample
{
    DocumentKind kind;
    QString text;
};

const QList<KindSample> &kindSamples()
{
    static const QList<KindSample> samples{
        {DocumentKind::deathCertificate,
         QStringLiteral("NSW Registry of Births, Deaths & Marriages\nDEATH CERTIFICATE\nSurname CITIZEN\n"
                        "Given names Jane Mary\nDate of death 3 April 2025\nPlace of death Royal North Shore "
                        "Hospital, St Leonards\nRegistration number 1028453/2025\n")},
        {DocumentKind::will,
         QStringLiteral("THIS IS THE LAST WILL AND TESTAMENT of John Smith of Chatswood NSW.\n1. I revoke all "
                        "former wills.\n2. I appoint my wife Mary Smith as executor and trustee.\n3. I give the "
                        "residue of my estate to my children.\nSigned by the testator in our presence.")},
        {DocumentKind::driverLicence,
         QStringLiteral("NSW Government\nDriver Licence\nLicence No. 12345678\nClass C\nCard Number 2012345678\n"
                        "Expiry 12 Aug 2029\nJANE CITIZEN\n")},
        {DocumentKind::passport,
         QStringLiteral("AUSTRALIA\nPASSPORT\nType P Code AUS Passport No. PA1234567\nSurname CITIZEN\n"
                        "Nationality AUSTRALIAN\nP<AUSCITIZEN<<JANE<<<<<<<<<<<<<<<<<<<<<<<<<\n"
                        "PA1234567<AUS8001014F3001019<<<<<<<<<<<<<<06\n")},
        {DocumentKind::bankStatement,
         QStringLiteral("Everyday Account\nStatement period 1 July 2024 to 31 December 2024\nBSB 062-000 "
                        "Account number 1234 5678\nOpening balance $1,000.00\nClosing balance $2,345.67\n")},
        {DocumentKind::superStatement,
         QStringLiteral("Member statement for the year ended 30 June 2025\nMember number 123456789\n"
                        "Your superannuation balance $123,456.78\nPreservation components\n")},
        {DocumentKind::shareStatement,
         QStringLiteral("Issuer Sponsored Holding Statement\nSecurityholder Reference Number (SRN) I1234567890\n"
                        "ASX code BHP\nOrdinary fully paid shares 1,200\n")},
        {DocumentKind::insurancePolicy,
         QStringLiteral("Certificate of Insurance\nPolicy number HOM123456789\nPeriod of insurance 1 Jan 2025 to "
                        "1 Jan 2026\nSum insured $750,000\nPremium $1,234.00\n")},
        {DocumentKind::titleSearch,
         QStringLiteral("LAND REGISTRY SERVICES - TITLE SEARCH\nFOLIO IDENTIFIER 12/345678\nSEARCH DATE 01/05/2025\n"
                        "FIRST SCHEDULE\nJANE CITIZEN\nSECOND SCHEDULE\n1 RESERVATIONS AND CONDITIONS\n")},
    };
    return samples;
}

// A letter that mentions a bank, a will and a passport in passing.
QString unrelatedLetter()
{
    return QStringLiteral("Dear Ms Citizen,\nThank you for meeting us last week about your late father's estate. We "
                          "will write to his bank once we have a copy of the will. Please bring your passport when "
                          "you next visit.\nYours sincerely,\nA Solicitor");
}

} // namespace

TEST(RuleBasedDocumentReaderTest, ClassifiesOneSampleOfEachKindAndAnUnrelatedLetterAsOther)
{
    RuleBasedDocumentReader reader;
    EXPECT_TRUE(reader.isAvailable());
    for (const KindSample &sample : kindSamples()) {
        SCOPED_TRACE(rawValue(sample.kind).toStdString());
        const auto kind = await(DocumentClassifier::classify(reader, sample.text));
        ASSERT_TRUE(kind.has_value());
        EXPECT_EQ(*kind, sample.kind);
    }
    EXPECT_EQ(kindSamples().size(), 9); // every kind but other
    const auto letter = await(DocumentClassifier::classify(reader, unrelatedLetter()));
    ASSERT_TRUE(letter.has_value());
    EXPECT_EQ(*letter, DocumentKind::other);
}

TEST(RuleBasedDocumentReaderTest, NeverTakesTheInstructionsOwnWordsAsEvidence)
{
    // The instruction names every kind ("CHESS holding statement", "passport"...): read with it, a
    // blank page would be a share statement.
    EXPECT_NE(DocumentKindCues::classify(DocumentClassifier::instruction()), DocumentKind::other);
    RuleBasedDocumentReader reader;
    const auto kind = await(DocumentClassifier::classify(reader, QStringLiteral("Page 1 of 1")));
    ASSERT_TRUE(kind.has_value());
    EXPECT_EQ(*kind, DocumentKind::other);
}

TEST(RuleBasedDocumentReaderTest, FillsARecordFromItsLabelValuePatternsAndLeavesOutWhatItDoesNotFind)
{
    RecordPatterns patterns;
    patterns
        .text(QStringLiteral("surname"),
              {RecordPatterns::labelled({QStringLiteral("Surname"), QStringLiteral("Family name")})})
        .text(QStringLiteral("occupation"), {RecordPatterns::labelled({QStringLiteral("Occupation")})})
        .oneOf(QStringLiteral("sex"), {RecordPatterns::labelled({QStringLiteral("Sex")})},
               {{QStringLiteral("male"), {QStringLiteral("Male"), QStringLiteral("M")}},
                {QStringLiteral("female"), {QStringLiteral("Female"), QStringLiteral("F")}}})
        .textList(QStringLiteral("children"), {RecordPatterns::labelled({QStringLiteral("Child")})})
        .flag(QStringLiteral("married"), {RecordPatterns::phrase(QStringLiteral("marriage particulars"))});
    const RecordSchema schema{
        QStringLiteral("SampleExtraction"),
        {SchemaProperty::text(QStringLiteral("surname"), QStringLiteral("surname as printed")),
         SchemaProperty::text(QStringLiteral("occupation"), QStringLiteral("occupation, if stated")),
         SchemaProperty::oneOf(QStringLiteral("sex"), QStringLiteral("sex as printed"),
                               ClosedSet{QStringLiteral("ExtractedSex"),
                                         {QStringLiteral("male"), QStringLiteral("female")},
                                         ClosedSet::Wording::value}),
         SchemaProperty::textList(QStringLiteral("children"), QStringLiteral("children's names")),
         SchemaProperty::truthValue(QStringLiteral("married"), QStringLiteral("whether married"))},
    };
    const QString instruction = QStringLiteral("Read the sample. Surname: NOT THIS\n\n");
    RuleBasedDocumentReader reader(
        {{schema.name, {instruction, [patterns](const QString &text) { return patterns.read(text); }}}});

    const QString document = QStringLiteral("CERTIFICATE\nFamily name:\n  CITIZEN \nSex   F\nChild: Anna Citizen\n"
                                            "Child - Ben Citizen\nChild: Anna Citizen\n");
    const auto record = await(ModelExchange::request(reader, instruction, document, 8000, schema));
    ASSERT_TRUE(record.has_value()) << record.error().debugDescription().toStdString();
    EXPECT_EQ(record->text(QStringLiteral("surname")), QStringLiteral("CITIZEN"));
    EXPECT_EQ(record->text(QStringLiteral("sex")), QStringLiteral("female"));
    EXPECT_EQ(record->texts(QStringLiteral("children")),
              (QStringList{QStringLiteral("Anna Citizen"), QStringLiteral("Ben Citizen")}));
    EXPECT_EQ(record->text(QStringLiteral("occupation")), std::nullopt);
    EXPECT_EQ(record->truthValue(QStringLiteral("married")), std::nullopt);
}

TEST(RuleBasedDocumentReaderTest, FailsForARecordItHasNoReadingOf)
{
    RuleBasedDocumentReader reader;
    const auto answer = await(reader.respond(QStringLiteral("prompt"), RecordSchema{QStringLiteral("Unknown"), {}}));
    ASSERT_FALSE(answer.has_value());
    EXPECT_EQ(answer.error().kind(), LanguageModelError::Kind::generationFailed);
}
