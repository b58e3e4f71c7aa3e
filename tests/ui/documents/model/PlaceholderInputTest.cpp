#include "ui/documents/model/PlaceholderInput.h"

#include <gtest/gtest.h>

using Kind = PlaceholderInput::Kind;

namespace {

PlaceholderMapping mapping(const char *key, std::optional<QString> inferredType = std::nullopt)
{
    PlaceholderMapping result;
    result.placeholder = QString::fromLatin1(key);
    result.inferredType = std::move(inferredType);
    return result;
}

} // namespace

TEST(PlaceholderInputTest, TheInferredTypeChoosesTheEditorElseTheKeyDoes)
{
    struct Case
    {
        PlaceholderMapping mapping;
        Kind kind;
    };
    const Case cases[] = {
        {mapping("client.married", QStringLiteral("Bool")), Kind::yesNo},
        {mapping("client.notes", QStringLiteral("TEXTAREA")), Kind::textArea},
        {mapping("estate.date_of_death", QStringLiteral("date")), Kind::date},
        {mapping("client.email", QStringLiteral("email")), Kind::text},
        {mapping("client.email", QString()), Kind::text},
        {mapping("property.is_strata", QStringLiteral("text")), Kind::text},
        {mapping("property.is_strata"), Kind::yesNo},
        {mapping("is_couple"), Kind::yesNo},
        {mapping("finance.has_mortgage"), Kind::yesNo},
        {mapping("Clients.Is_Couple"), Kind::yesNo},
        {mapping("probate.required_not"), Kind::yesNo},
        {mapping("client.this_is_it"), Kind::text},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PlaceholderInput::kind(c.mapping), c.kind) << c.mapping.placeholder.toStdString();
}

TEST(PlaceholderInputTest, OnlyTheSystemsTruthSpellingsAreSet)
{
    struct Case
    {
        const char *text;
        std::optional<bool> value;
    };
    const Case cases[] = {
        {"YES", true},    {"1", true},         {"true", true},         {"No", false},      {"0", false},
        {"false", false}, {"y", std::nullopt}, {" yes", std::nullopt}, {"", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PlaceholderInput::boolValue(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(PlaceholderInputTest, AKeyWithoutLabelIsHumanised)
{
    struct Case
    {
        const char *key;
        const char *label;
    };
    const Case cases[] = {
        {"client.given_name", "Given Name"},           {"client.full_name_caps", "Full Name (Caps)"},
        {"estate.asset.bank_name", "Asset.bank Name"}, {"matter_number", "Matter Number"},
        {"client..o'brien_name", "O'brien Name"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PlaceholderInput::humanizedLabel(QString::fromLatin1(c.key)), QString::fromLatin1(c.label)) << c.key;

    PlaceholderMapping labelled = mapping("client.given_name");
    labelled.label = QStringLiteral("First name");
    EXPECT_EQ(PlaceholderInput::fieldLabel(labelled), QStringLiteral("First name"));
}

TEST(PlaceholderInputTest, TypedTextDatesAndMessagesAreStoredAsTheRowWritesThem)
{
    EXPECT_EQ(PlaceholderInput::typedValue(QStringLiteral("client.surname_caps"), QStringLiteral("abc")),
              QStringLiteral("ABC"));
    EXPECT_EQ(PlaceholderInput::typedValue(QStringLiteral("client.given_name"), QStringLiteral("abc")),
              QStringLiteral("abc"));

    EXPECT_EQ(PlaceholderInput::dateText(PlainDate{2025, 7, 5}), QStringLiteral("2025-07-05"));
    EXPECT_EQ(PlaceholderInput::dateText(std::nullopt), QString());
    EXPECT_EQ(PlaceholderInput::dateValue(QStringLiteral("2025-03-01")), (PlainDate{2025, 3, 1}));
    EXPECT_EQ(PlaceholderInput::dateValue(QStringLiteral("1/3/2025")), std::nullopt);

    const PlaceholderMapping email = mapping("client.email", QStringLiteral("email"));
    EXPECT_EQ(PlaceholderInput::validationMessage(email, QStringLiteral("abc")),
              QStringLiteral("Invalid email format"));
    EXPECT_EQ(PlaceholderInput::validationMessage(email, QString()), std::nullopt);
    EXPECT_EQ(PlaceholderInput::validationMessage(mapping("x.when", QStringLiteral("date")), QStringLiteral("soon")),
              std::nullopt);
    EXPECT_EQ(
        PlaceholderInput::validationMessage(mapping("x.notes", QStringLiteral("textarea")), QStringLiteral("abc")),
        std::nullopt);

    PlaceholderMapping unanswered = mapping("property.is_strata");
    unanswered.displayValue = QStringLiteral("No");
    unanswered.issueType = PlaceholderMapping::IssueType::empty;
    EXPECT_FALSE(PlaceholderInput::showsRecordedValue(unanswered));
    unanswered.issueType = PlaceholderMapping::IssueType::tooLong;
    EXPECT_TRUE(PlaceholderInput::showsRecordedValue(unanswered));
}
