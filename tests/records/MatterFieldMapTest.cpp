#include "records/MatterMetadata.h"

#include <gtest/gtest.h>

namespace {

using Fields = QHash<QString, QString>;

Client client(const char *given, const char *surname)
{
    Client c;
    c.id = QString::fromUtf8(surname);
    c.givenName = QString::fromUtf8(given);
    c.surname = QString::fromUtf8(surname);
    c.fullName = c.givenName + QLatin1Char(' ') + c.surname;
    return c;
}

MatterMetadata matter(const QList<Client> &clients, const Fields &customData = {})
{
    MatterMetadata metadata;
    metadata.version = QStringLiteral("2.0");
    metadata.matterNumber = QStringLiteral("2024-00012");
    metadata.matterTitle = QStringLiteral("Sale of 1 Main St");
    metadata.matterType = QStringLiteral("Conveyancing");
    metadata.clients = clients;
    metadata.customData = customData;
    return metadata;
}

Fields fields(std::initializer_list<std::pair<const char *, const char *>> entries)
{
    Fields map;
    for (const auto &[key, value] : entries)
        map.insert(QString::fromUtf8(key), QString::fromUtf8(value));
    return map;
}

// `expected` entries must be in `actual` with the same text; a null expected text means the key
// must be absent.
void expectSubset(const Fields &actual, std::initializer_list<std::pair<const char *, const char *>> expected,
                  const std::string &label)
{
    for (const auto &[key, value] : expected) {
        const QString k = QString::fromUtf8(key);
        if (!value) {
            EXPECT_FALSE(actual.contains(k)) << label << ": " << key << " should be absent";
            continue;
        }
        ASSERT_TRUE(actual.contains(k)) << label << ": " << key << " missing";
        EXPECT_EQ(actual.value(k), QString::fromUtf8(value)) << label << ": " << key;
    }
}

} // namespace

TEST(MatterFieldMapTest, MatterClientAndGroupKeys)
{
    const Fields none = matter({}).flattenedFieldValues();
    expectSubset(none,
                 {{"matter.matter_number", "2024-00012"},
                  {"matter.type", "Conveyancing"},
                  {"matter.re_line", "Sale of 1 Main St"},
                  {"clients.count", "0"},
                  {"clients.is_couple", "false"},
                  {"clients.is_multi", "false"},
                  {"clients.names", ""},
                  {"clients.surnames", ""},
                  {"client.surname", nullptr},
                  {"client1.correspondence_addressee", ""},
                  {"client.overview_representative_summary", ""},
                  {"client2.correspondence_addressee", nullptr}},
                 "no clients");

    const Fields couple = matter({client("Min", "Lee"), client("Jae", "Park")}).flattenedFieldValues();
    expectSubset(couple,
                 {{"clients.count", "2"},
                  {"clients.is_couple", "true"},
                  {"clients.is_multi", "true"},
                  {"clients.names", "Min Lee & Jae Park"},
                  {"clients.surnames", "LEE & PARK"},
                  {"client1.surname", "Lee"},
                  {"client2.surname", "Park"},
                  {"client.surname", "Lee"},
                  {"client2.correspondence_addressee", "Jae Park"},
                  {"client3.surname", nullptr}},
                 "couple");

    Client unnamed = client("", "Ng");
    const Fields three = matter({client("Min", "Lee"), client("Jae", "Park"), unnamed}).flattenedFieldValues();
    expectSubset(
        three,
        {{"clients.is_couple", "false"}, {"clients.is_multi", "true"}, {"clients.names", "Min Lee & Jae Park &  Ng"}},
        "three");

    // Full Unicode upper-casing of surnames.
    const Fields accented = matter({client("Zoë", "Straße")}).flattenedFieldValues();
    EXPECT_EQ(accented.value(QStringLiteral("clients.surnames")), QStringLiteral("STRASSE"));
}

TEST(MatterFieldMapTest, StoredValuesOverrideAndTheRepresentativeContextComesLast)
{
    MatterMetadata metadata = matter({client("Min", "Lee")},
                                     fields({{"client1.full_name", "Dr Min Lee"},
                                             {"client1.correspondence_addressee", "stale"},
                                             {"estate.note", "kept"}}));
    metadata.grantType = QStringLiteral("Probate");
    const Fields flat = metadata.flattenedFieldValues();
    expectSubset(flat,
                 {{"client1.full_name", "Dr Min Lee"},
                  {"client1.correspondence_full_name", "Dr Min Lee"},
                  {"client1.correspondence_addressee", "Dr Min Lee"},
                  {"client.correspondence_addressee", "Min Lee"},
                  {"estate.note", "kept"},
                  {"estate.grant_type", "Probate"},
                  {"estate.grant_number", nullptr}},
                 "overrides");
}

TEST(MatterFieldMapTest, CorrespondenceAndRepresentatives)
{
    const struct
    {
        const char *label;
        Fields stored;
        std::initializer_list<std::pair<const char *, const char *>> expected;
    } cases[] = {
        {"own phone empty, mobile used",
         fields({{"client1.phone", ""}, {"client1.mobile", "0400"}}),
         {{"client1.correspondence_phone", "0400"}, {"client1.correspondence_mobile", "0400"}}},
        {"empty addressee stays empty",
         fields({{"client1.addressee", ""}, {"client1.full_name", "Min Lee"}}),
         {{"client1.correspondence_addressee", ""}}},
        {"addressee used",
         fields({{"client1.addressee", "Mr M Lee"}}),
         {{"client1.correspondence_addressee", "Mr M Lee"}}},
        {"TRUE counts, attorney by default",
         fields({{"client1.acts_via_representative", "TRUE"},
                 {"client1.representative.full_name", "Ann Roe"},
                 {"client1.representative.address", "2 Side St"},
                 {"client1.representative.phone", "02 9999"},
                 {"client1.representative.authority_date", "1 May 2020"},
                 {"client1.full_name", "Min Lee"}}),
         {{"client1.correspondence_addressee", "Ann Roe"},
          {"client1.correspondence_full_name", "Ann Roe"},
          {"client1.correspondence_address", "2 Side St"},
          {"client1.correspondence_phone", "02 9999"},
          {"client1.representative.role_display", "Attorney"},
          {"client1.attorney.full_name", "Ann Roe"},
          {"client1.attorney.address", "2 Side St"},
          {"client1.attorney.role_display", "Attorney"},
          {"client1.attorney.email", nullptr},
          {"client1.attorney.role", nullptr},
          {"client1.overview_representative_summary", "Ann Roe (Attorney \u2014 POA dated 1 May 2020)"}}},
        {"yes does not count",
         fields({{"client1.acts_via_representative", "yes"},
                 {"client1.representative.full_name", "Ann Roe"},
                 {"client1.full_name", "Min Lee"}}),
         {{"client1.correspondence_addressee", "Min Lee"},
          {"client1.overview_representative_summary", ""},
          {"client1.representative.role_display", nullptr}}},
        {"nameless representative is no representative",
         fields({{"client1.acts_via_representative", "true"},
                 {"client1.representative.full_name", ""},
                 {"client1.full_name", "Min Lee"}}),
         {{"client1.correspondence_addressee", "Min Lee"}, {"client1.overview_representative_summary", ""}}},
        {"guardian with date and reference",
         fields({{"client1.acts_via_representative", "true"},
                 {"client1.representative.full_name", "Ann Roe"},
                 {"client1.representative.role", "guardian"},
                 {"client1.representative.authority_date", "2020-05-01"},
                 {"client1.representative.authority_reference", "G-7"}}),
         {{"client1.overview_representative_summary", "Ann Roe (Guardian \u2014 authority dated 2020-05-01, ref G-7)"},
          {"client1.attorney.full_name", nullptr}}},
        {"guardian alone",
         fields({{"client1.acts_via_representative", "true"},
                 {"client1.representative.full_name", "Ann Roe"},
                 {"client1.representative.role", "Guardian"}}),
         {{"client1.overview_representative_summary", "Ann Roe (Guardian)"}}},
        {"present but empty role",
         fields({{"client1.acts_via_representative", "true"},
                 {"client1.representative.full_name", "Ann Roe"},
                 {"client1.representative.role", ""},
                 {"client1.representative.authority_date", "2020"}}),
         {{"client1.representative.role_display", ""},
          {"client1.attorney.full_name", nullptr},
          {"client1.overview_representative_summary", "Ann Roe ( \u2014 authority dated 2020)"}}},
        {"unnumbered prefix is handled too",
         fields({{"client.acts_via_representative", "true"}, {"client.representative.full_name", "Bo Tan"}}),
         {{"client.correspondence_addressee", "Bo Tan"}, {"client1.correspondence_addressee", ""}}},
    };
    for (const auto &c : cases) {
        const Fields flat = matter({}, c.stored).flattenedFieldValues();
        expectSubset(flat, c.expected, c.label);
    }
}

TEST(MatterFieldMapTest, RoleDisplayNamesAndSummaryLookups)
{
    const std::pair<const char *, const char *> roles[] = {
        {"attorney", "Attorney"},
        {"GUARDIAN", "Guardian"},
        {"trustee_in_bankruptcy", "Trustee in Bankruptcy"},
        {"Trustee-In-Bankruptcy", "Trustee in Bankruptcy"},
        {"Financial-Manager", "Financial Manager"},
        {"next_of_kin", "Next Of Kin"},
        {"eXECUTOR", "Executor"},
        {"", ""},
    };
    for (const auto &[role, display] : roles)
        EXPECT_EQ(MatterMetadata::representativeRoleDisplay(QString::fromLatin1(role)), QString::fromLatin1(display))
            << role;

    const Fields both = fields({{"client.acts_via_representative", "true"},
                                {"client.representative.full_name", "A"},
                                {"client1.acts_via_representative", "true"},
                                {"client1.representative.full_name", "B"},
                                {"client2.acts_via_representative", "true"},
                                {"client2.representative.full_name", "C"},
                                {"client3.acts_via_representative", "true"},
                                {"client3.representative.full_name", "D"},
                                {"client3.representative.role", "attorney"},
                                {"client3.representative.authority_reference", "R1"}});
    EXPECT_EQ(MatterMetadata::representativeSummary(both, 0), QStringLiteral("A (Attorney)"));
    EXPECT_EQ(MatterMetadata::representativeSummary(both, 2), QStringLiteral("D (Attorney, ref R1)"));
    Fields onlyNumbered = both;
    onlyNumbered.remove(QStringLiteral("client.acts_via_representative"));
    EXPECT_EQ(MatterMetadata::representativeSummary(onlyNumbered, 0), QStringLiteral("B (Attorney)"));
    EXPECT_EQ(MatterMetadata::representativeSummary(both, 4), std::nullopt);
}
