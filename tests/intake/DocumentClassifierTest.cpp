/*
 * Runs the classifier against a fake model that hands out queued answers in order and records the
 * prompts it is sent. The tests follow one request from document text to prompt, then from the
 * model's JSON answer to a DocumentKind or a LanguageModelError. Each test builds its own fake, so
 * prompt counts start from zero.
 */
#include "intake/DocumentClassifier.h"
#include "FakeLanguageModelProvider.h"
#include "intake/GraphemeText.h"

#include <Await.h>

#include <QJsonObject>
#include <QString>

#include <gtest/gtest.h>

namespace {

QJsonObject kindAnswer(const QString &raw)
{
    return QJsonObject{{QStringLiteral("kind"), raw}};
}

} // namespace

TEST(DocumentClassifierTest, PromptIsTheInstructionAndAtMostTheFirst4000Clusters)
{
    // The instruction's length is pinned here and again in the cluster count below, so rewording
    // it means changing 319 in both places.
    EXPECT_EQ(DocumentClassifier::instruction().size(), 319);
    // The text is appended straight after the instruction, so this closing blank line is all that
    // parts the two.
    EXPECT_TRUE(DocumentClassifier::instruction().endsWith(QStringLiteral("answer \"other\".\n\n")));

    FakeLanguageModelProvider model;
    model.addAnswer(kindAnswer(QStringLiteral("passport")));
    model.addAnswer(kindAnswer(QStringLiteral("will")));
    // 3,999 letters and an emoji of two code points, then one more letter that is cut off.
    const QString text = QString(3999, QLatin1Char('a')) + QStringLiteral("\U0001F600") + QStringLiteral("z");
    // 3,999 + 1 + 1 clusters, but 4,002 UTF-16 units, as the emoji takes two. A cut at 4,000 units
    // would split the emoji in half; a cut at 4,000 clusters keeps it whole.
    ASSERT_EQ(GraphemeText::count(text), 4001);

    const auto first = await(DocumentClassifier::classify(model, text));
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(*first, DocumentKind::passport);
    ASSERT_EQ(model.prompts().size(), 1);
    // chopped(1) drops one UTF-16 unit, the "z", leaving exactly 4,000 clusters.
    EXPECT_EQ(model.prompts().at(0), DocumentClassifier::instruction() + text.chopped(1));
    EXPECT_EQ(GraphemeText::count(model.prompts().at(0)), 319 + 4000);

    // A second document is asked about on its own: nothing of the first is in its prompt.
    const auto second = await(DocumentClassifier::classify(model, QStringLiteral("Last Will")));
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(*second, DocumentKind::will);
    EXPECT_EQ(model.prompts().at(1), DocumentClassifier::instruction() + QStringLiteral("Last Will"));
}

TEST(DocumentClassifierTest, AsksForTheKindAmongTheTenRawValues)
{
    const RecordSchema &schema = DocumentClassifier::schema();
    ASSERT_EQ(schema.properties.size(), 1);
    const SchemaProperty &kind = schema.properties.first();
    EXPECT_EQ(kind.name, QStringLiteral("kind"));
    EXPECT_EQ(kind.description, QStringLiteral("the type of document"));
    EXPECT_EQ(kind.type, SchemaProperty::Type::closedSet);
    EXPECT_EQ(kind.closedSet.typeName, QStringLiteral("DocumentKind"));
    EXPECT_EQ(kind.closedSet.values.size(), 10);
    EXPECT_EQ(kind.closedSet.values.last(), QStringLiteral("other"));
}

TEST(DocumentClassifierTest, AnAnswerThatIsNoKindFailsInsteadOfBecomingOther)
{
    FakeLanguageModelProvider model;
    // A well-formed object whose string is outside the closed set, so the failure comes from
    // matching the raw value, not from the JSON's shape.
    model.addAnswer(kindAnswer(QStringLiteral("letter")));
    const auto result = await(DocumentClassifier::classify(model, QStringLiteral("Dear Sir")));
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind(), LanguageModelError::Kind::decodingFailure);
    EXPECT_EQ(result.error().debugDescription(), QStringLiteral("Unexpected rawValue \"letter\" for DocumentKind"));
}

TEST(DocumentClassifierTest, PassesTheReadersOwnFailureOnUnchanged)
{
    FakeLanguageModelProvider model;
    model.setAvailable(false);
    const auto result = await(DocumentClassifier::classify(model, QStringLiteral("ten chars.")));
    ASSERT_FALSE(result.has_value());
    // No answer is queued: the error comes from the model and must arrive equal to the one it
    // gave.
    EXPECT_EQ(result.error(), LanguageModelError::unavailable());
    EXPECT_EQ(result.error().userFacing().recoverySuggestion,
              QStringLiteral("Document reading isn't set up on this computer \u2014 file it as-is."));
    EXPECT_EQ(model.prompts().size(), 1); // asked even for a short text
}
