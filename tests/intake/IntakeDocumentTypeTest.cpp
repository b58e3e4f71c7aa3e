#include "intake/IntakeDocumentType.h"
#include "FakeLanguageModelProvider.h"

#include <Await.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <gtest/gtest.h>

namespace {

// An extractor of the kind the exchange is tested with: one text, one closed set, one list.
IntakeDocumentType sampleType()
{
    IntakeDocumentType type;
    type.kind = DocumentKind::deathCertificate;
    type.instruction = QStringLiteral("Extract the sample.\n\n");
    type.schema = RecordSchema{
        QStringLiteral("SampleExtraction"),
        {SchemaProperty::text(QStringLiteral("fullName"), QStringLiteral("full name as printed")),
         SchemaProperty::oneOf(QStringLiteral("sex"), QStringLiteral("sex as printed"),
                               ClosedSet{QStringLiteral("ExtractedSex"),
                                         {QStringLiteral("male"), QStringLiteral("female")},
                                         ClosedSet::Wording::value}),
         SchemaProperty::textList(QStringLiteral("childrenNames"), QStringLiteral("children's names"))},
    };
    type.propose = [](const ModelRecord &record, const QHash<QString, QString> &existing,
                      const QList<MatterInstitution> &) {
        IntakeProposal proposal;
        if (auto field = makeField(QStringLiteral("deceased.full_name"), QStringLiteral("Full Name"),
                                   record.text(QStringLiteral("fullName")), existing))
            proposal.fields.append(*field);
        proposal.filename = record.texts(QStringLiteral("childrenNames")).join(QLatin1Char(','));
        proposal.folderName = QStringLiteral("Important Documents");
        return proposal;
    };
    return type;
}

} // namespace

TEST(IntakeDocumentTypeTest, ExtractSendsAtMost8000ClustersAndBuildsTheProposalAgainstTheMattersValues)
{
    FakeLanguageModelProvider model;
    model.addAnswer(QJsonObject{{QStringLiteral("fullName"), QStringLiteral(" Jane Citizen ")},
                                {QStringLiteral("childrenNames"), QJsonArray{QStringLiteral("Anna")}},
                                {QStringLiteral("unasked"), 3}});
    model.addAnswer(QJsonObject{});
    const IntakeDocumentType type = sampleType();
    const QHash<QString, QString> existing{{QStringLiteral("deceased.full_name"), QStringLiteral("Jane Citizen ")}};

    const QString exact = QString(8000, QLatin1Char('x'));
    const auto proposal = await(type.extract(model, exact + QStringLiteral("y"), existing, {}));
    ASSERT_TRUE(proposal.has_value());
    EXPECT_EQ(model.prompts().at(0), type.instruction + exact);
    EXPECT_EQ(model.schemas().at(0), type.schema);
    EXPECT_EQ(proposal->kind, DocumentKind::deathCertificate);
    ASSERT_EQ(proposal->fields.size(), 1);
    EXPECT_EQ(proposal->fields.at(0).proposedValue, QStringLiteral("Jane Citizen"));
    EXPECT_TRUE(proposal->fields.at(0).apply);
    EXPECT_EQ(proposal->filename, QStringLiteral("Anna"));

    // A text of exactly 8,000 clusters goes whole; a record with nothing found still makes a proposal.
    const auto empty = await(type.extract(model, exact, existing, {}));
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(model.prompts().at(1), type.instruction + exact);
    EXPECT_TRUE(empty->fields.isEmpty());
}

TEST(IntakeDocumentTypeTest, AValueOutsideAClosedSetFailsTheWholeExtraction)
{
    const struct
    {
        QJsonObject answer;
        QString failure;
    } cases[] = {
        {QJsonObject{{QStringLiteral("sex"), QStringLiteral("unknown")}},
         QStringLiteral("Unexpected value \"unknown\" for ExtractedSex")},
        {QJsonObject{{QStringLiteral("sex"), 1}}, QStringLiteral("Unexpected value \"1\" for ExtractedSex")},
        {QJsonObject{{QStringLiteral("fullName"), QJsonArray{}}},
         QStringLiteral("Expected text for \"fullName\" of SampleExtraction")},
        {QJsonObject{{QStringLiteral("childrenNames"), QJsonArray{QStringLiteral("Anna"), 2}}},
         QStringLiteral("Expected a list of text for \"childrenNames\" of SampleExtraction")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.failure.toStdString());
        FakeLanguageModelProvider model;
        model.addAnswer(c.answer);
        const auto proposal = await(sampleType().extract(model, QStringLiteral("text"), {}, {}));
        ASSERT_FALSE(proposal.has_value());
        EXPECT_EQ(proposal.error().kind(), LanguageModelError::Kind::decodingFailure);
        EXPECT_EQ(proposal.error().debugDescription(), c.failure);
    }
}

TEST(IntakeDocumentTypeTest, TheRegistryHasNoExtractorForOther)
{
    EXPECT_EQ(intakeDocumentType(DocumentKind::other), nullptr);
    DocumentKind previous = DocumentKind::deathCertificate;
    for (const IntakeDocumentType &type : intakeDocumentTypes()) {
        EXPECT_NE(type.kind, DocumentKind::other);
        EXPECT_GE(int(type.kind), int(previous)); // in the kinds' order
        previous = type.kind;
    }
}

TEST(IntakeDocumentTypeTest, TheRegistryHoldsOneExtractorForEveryKindButOtherInTheirOrder)
{
    QList<DocumentKind> kinds;
    for (const IntakeDocumentType &type : intakeDocumentTypes())
        kinds.append(type.kind);
    QList<DocumentKind> expected = allCases<DocumentKind>();
    expected.removeAll(DocumentKind::other);
    EXPECT_EQ(kinds, expected);
    EXPECT_EQ(kinds.size(), 9);
    EXPECT_EQ(intakeDocumentType(DocumentKind::passport), &intakeDocumentTypes().at(3));
}

TEST(IntakeDocumentTypeTest, EveryExtractorSendsItsInstructionAndAtMost8000Clusters)
{
    // "é" written as e and a combining accent: two code units, one cluster.
    QString text;
    for (int i = 0; i < 8001; ++i)
        text += QStringLiteral("e\u0301");
    for (const IntakeDocumentType &type : intakeDocumentTypes()) {
        SCOPED_TRACE(rawValue(type.kind).toStdString());
        FakeLanguageModelProvider model;
        model.addAnswer(QJsonObject{});
        const auto proposal = await(type.extract(model, text, {}, {}));
        ASSERT_TRUE(proposal.has_value());
        EXPECT_EQ(proposal->kind, type.kind);
        ASSERT_EQ(model.prompts().size(), 1);
        EXPECT_EQ(model.prompts().at(0), type.instruction + text.chopped(2));
        EXPECT_TRUE(type.instruction.endsWith(QStringLiteral("\n\n")));
    }
}
