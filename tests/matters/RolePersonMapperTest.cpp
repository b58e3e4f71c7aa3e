#include "matters/RolePersonMapper.h"

#include "MattersTestSupport.h"
#include "records/templates/TemplateBlock.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

TemplateBlock blockWithKeys(std::initializer_list<const char *> keys, std::optional<bool> picker = std::nullopt)
{
    TemplateBlock block;
    block.id = QStringLiteral("people");
    block.name = QStringLiteral("People");
    block.personPickerEnabled = picker;
    for (const char *key : keys) {
        TemplateField field;
        field.key = QString::fromUtf8(key);
        block.fields.append(field);
    }
    return block;
}

using Pairs = QList<RolePersonMapper::FieldPair>;

RolePersonMapper::FieldPair pair(const char *key, const char *value)
{
    return {QString::fromUtf8(key), QString::fromUtf8(value)};
}

} // namespace

TEST(RolePersonMapperTest, StripTrailingDigits)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("executor2"), QStringLiteral("executor")},
        {QStringLiteral("executor"), QStringLiteral("executor")},
        {QStringLiteral("executor12"), QStringLiteral("executor")},
        {QStringLiteral("123"), QString()},
        {QString(), QString()},
        {QStringLiteral("a1b2"), QStringLiteral("a1b")},
        {QStringLiteral("guardian\u0663"), QStringLiteral("guardian")},     // Arabic-Indic three
        {QStringLiteral("guardian\U0001D7D9"), QStringLiteral("guardian")}, // a digit outside the BMP
    };
    for (const auto &[input, expected] : cases)
        EXPECT_EQ(stripTrailingDigits(input), expected) << input.toStdString();
}

TEST(RolePersonMapperTest, RolesAndRequiredKeys)
{
    EXPECT_EQ(RolePersonMapper::knownRoles().size(), 8);
    EXPECT_TRUE(RolePersonMapper::knownRoles().contains(QStringLiteral("alternative_guardian")));
    EXPECT_EQ(RolePersonMapper::requiredKeys(QStringLiteral("substitute_executor")),
              QStringList{QStringLiteral("full_name_caps")});
    EXPECT_EQ(RolePersonMapper::requiredKeys(QStringLiteral("beneficiary")),
              (QStringList{QStringLiteral("full_name"), QStringLiteral("pronoun_subject")}));
    EXPECT_EQ(RolePersonMapper::requiredKeys(QStringLiteral("company_attorney")),
              (QStringList{QStringLiteral("full_name"), QStringLiteral("street_address")}));
    EXPECT_TRUE(RolePersonMapper::requiredKeys(QStringLiteral("witness")).isEmpty());
}

TEST(RolePersonMapperTest, PersonOptionsOfBlocks)
{
    struct Case
    {
        const char *what;
        TemplateBlock block;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"more keys win", blockWithKeys({"executor2.full_name_caps", "executor1.full_name_caps", "executor1.gender"}),
         QStringLiteral("executor1")},
        {"first met wins a tie", blockWithKeys({"executor2.full_name_caps", "executor1.full_name_caps"}),
         QStringLiteral("executor2")},
        {"executor without full_name_caps",
         blockWithKeys({"executor1.full_name", "executor1.gender", "executor1.relationship"}), std::nullopt},
        {"picker switched off", blockWithKeys({"executor1.full_name_caps"}, false), std::nullopt},
        {"picker switched on", blockWithKeys({"executor1.full_name_caps"}, true), QStringLiteral("executor1")},
        {"guardian needs street_address", blockWithKeys({"guardian.full_name"}), std::nullopt},
        {"guardian complete", blockWithKeys({"guardian.full_name", "guardian.street_address"}),
         QStringLiteral("guardian")},
        {"beneficiary needs pronoun_subject", blockWithKeys({"beneficiary.full_name"}), std::nullopt},
        {"not a role", blockWithKeys({"witness.full_name", "witness.street_address"}), std::nullopt},
        {"keys without a dot", blockWithKeys({"executor", "full_name_caps"}), std::nullopt},
        {"digits only stem", blockWithKeys({"1.full_name_caps"}), std::nullopt},
        {"incomplete stem passed over for a complete one",
         blockWithKeys(
             {"attorney.full_name", "attorney.suburb", "attorney.state", "substitute_executor.full_name_caps"}),
         QStringLiteral("substitute_executor")},
        {"count takes keys anywhere in the block",
         blockWithKeys({"guardian.full_name", "guardian.street_address", "executor.full_name_caps", "executor.gender",
                        "executor.relationship"}),
         QStringLiteral("executor")},
        {"no fields", blockWithKeys({}), std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RolePersonMapper::personOptions(c.block), c.expected) << c.what;
}

TEST(RolePersonMapperTest, PersonValueTrimsSpacesAndTabs)
{
    const QHash<QString, QString> fields{{QStringLiteral("client2.suburb"), QStringLiteral(" \tNewtown\t ")}};
    EXPECT_EQ(RolePersonMapper::personValue(QStringLiteral("suburb"), fields, QStringLiteral("client2")),
              QStringLiteral("Newtown"));
    EXPECT_EQ(RolePersonMapper::personValue(QStringLiteral("state"), fields, QStringLiteral("client2")), QString());
    EXPECT_EQ(RolePersonMapper::personValue(QStringLiteral("suburb"), fields, QStringLiteral("client")), QString());
}

TEST(RolePersonMapperTest, ApplyPersonByRole)
{
    const QHash<QString, QString> fields{
        {QStringLiteral("client.full_name"), QStringLiteral("Pia Ashby")},
        {QStringLiteral("client.is_female"), QStringLiteral("true")},
        {QStringLiteral("client.street_address"), QStringLiteral(" 4 Rose St ")},
        {QStringLiteral("client.state"), QStringLiteral("NSW")},
        {QStringLiteral("client.postcode"), QStringLiteral("\t")},
        {QStringLiteral("client.salutation"), QStringLiteral("Pia")},
        {QStringLiteral("client2.full_name"), QStringLiteral("Tom Ashby")},
        {QStringLiteral("client2.is_male"), QStringLiteral("true")},
        {QStringLiteral("client3.full_name"), QStringLiteral("Lee Brook")},
        {QStringLiteral("client3.is_male"), QStringLiteral("TRUE")},
        {QStringLiteral("client4.is_male"), QStringLiteral("true")},
    };
    struct Case
    {
        const char *what;
        int person;
        const char *role;
        const char *prefix;
        bool relationship;
        Pairs expected;
    };
    const Case cases[] = {
        {"female executor",
         1,
         "executor",
         "executor1",
         true,
         {pair("executor1.full_name_caps", "PIA ASHBY"), pair("executor1.is_male", "false"),
          pair("executor1.is_female", "true"), pair("executor1.gender", "female"),
          pair("executor1.relationship", "my wife")}},
        {"male substitute executor, no relationship",
         2,
         "substitute_executor",
         "substitute_executor",
         false,
         {pair("substitute_executor.full_name_caps", "TOM ASHBY"), pair("substitute_executor.is_male", "true"),
          pair("substitute_executor.is_female", "false"), pair("substitute_executor.gender", "male")}},
        {"no gender: only the caps name and spouse",
         3,
         "executor",
         "executor2",
         true,
         {pair("executor2.full_name_caps", "LEE BROOK"), pair("executor2.relationship", "spouse")}},
        {"male beneficiary",
         2,
         "beneficiary",
         "beneficiary",
         true,
         {pair("beneficiary.full_name", "Tom Ashby"), pair("beneficiary.pronoun_subject", "he"),
          pair("beneficiary.pronoun_object", "him"), pair("beneficiary.relationship", "my husband")}},
        {"female beneficiary",
         1,
         "beneficiary",
         "beneficiary",
         false,
         {pair("beneficiary.full_name", "Pia Ashby"), pair("beneficiary.pronoun_subject", "she"),
          pair("beneficiary.pronoun_object", "her")}},
        {"attorney copies the address keys present",
         1,
         "attorney",
         "attorney",
         true,
         {pair("attorney.full_name", "Pia Ashby"), pair("attorney.street_address", "4 Rose St"),
          pair("attorney.state", "NSW"), pair("attorney.salutation", "Pia")}},
        {"guardian without a name", 4, "alternative_guardian", "alternative_guardian", false, {}},
        {"person without a name still gets the gender",
         4,
         "executor",
         "executor1",
         false,
         {pair("executor1.is_male", "true"), pair("executor1.is_female", "false"), pair("executor1.gender", "male")}},
        {"not a role", 1, "witness", "witness", true, {}},
        {"client number 0 reads the client prefix",
         0,
         "beneficiary",
         "beneficiary",
         false,
         {pair("beneficiary.full_name", "Pia Ashby"), pair("beneficiary.pronoun_subject", "she"),
          pair("beneficiary.pronoun_object", "her")}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(RolePersonMapper::applyPerson(c.person, QString::fromUtf8(c.role), QString::fromUtf8(c.prefix),
                                                fields, c.relationship),
                  c.expected)
            << c.what;
    }
}
