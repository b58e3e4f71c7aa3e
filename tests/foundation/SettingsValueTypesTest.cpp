#include "foundation/settings/ConfigurationError.h"
#include "foundation/settings/MatterNumberFormat.h"
#include "foundation/settings/StarterFile.h"

#include <gtest/gtest.h>

TEST(MatterNumberFormatTest, RawValuesRoundTripAndNothingElseParses)
{
    const QList<MatterNumberFormat> all = allCases<MatterNumberFormat>();
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0], MatterNumberFormat::yearSequential);
    EXPECT_EQ(all[1], MatterNumberFormat::pureSequential);
    EXPECT_EQ(all[2], MatterNumberFormat::yearShortSequential);
    EXPECT_EQ(rawValue(all[0]), QStringLiteral("year_sequential"));
    EXPECT_EQ(rawValue(all[1]), QStringLiteral("pure_sequential"));
    EXPECT_EQ(rawValue(all[2]), QStringLiteral("year_short_sequential"));
    for (const MatterNumberFormat format : all)
        EXPECT_EQ(fromRawValue<MatterNumberFormat>(rawValue(format)), format);

    for (const char *bad : {"year_sequential ", "Year_Sequential", "", "yearSequential"})
        EXPECT_FALSE(fromRawValue<MatterNumberFormat>(QString::fromUtf8(bad))) << bad;
}

TEST(MatterNumberFormatTest, ExamplesFollowEachPattern)
{
    EXPECT_EQ(matterNumberExample(MatterNumberFormat::yearSequential, 2025), QStringLiteral("2025-00123"));
    EXPECT_EQ(matterNumberExample(MatterNumberFormat::pureSequential, 2025), QStringLiteral("013150"));
    EXPECT_EQ(matterNumberExample(MatterNumberFormat::yearShortSequential, 2025), QStringLiteral("25-00123"));
    EXPECT_EQ(matterNumberExample(MatterNumberFormat::yearShortSequential, 2100), QStringLiteral("00-00123"));
    EXPECT_EQ(matterNumberExample(MatterNumberFormat::yearShortSequential, 2007), QStringLiteral("07-00123"));
}

TEST(StarterFileTest, EqualityComparesEveryMember)
{
    const StarterFile a =
        StarterFile::make(QStringLiteral("000 General/x.xlsx"), QStringLiteral("Accounts"), QStringLiteral("Sheet"));
    StarterFile withoutDescription = a;
    withoutDescription.description.reset();
    StarterFile otherId = a;
    otherId.id = QUuid::createUuid();

    EXPECT_EQ(a, a);
    EXPECT_NE(a, withoutDescription);
    EXPECT_NE(a, otherId);
}

TEST(StarterFileTest, DefaultListIsMadeOnceWithTheAccountingSpreadsheet)
{
    const QList<StarterFile> &defaults = StarterFile::defaultStarterFiles();
    ASSERT_EQ(defaults.size(), 1);
    EXPECT_EQ(defaults[0].sourcePath, QStringLiteral("000 General/Office_Accounting.xlsx"));
    EXPECT_EQ(defaults[0].destinationFolder, QStringLiteral("Accounts"));
    EXPECT_EQ(defaults[0].description, QStringLiteral("Office accounting spreadsheet"));
    EXPECT_FALSE(defaults[0].id.isNull());
    EXPECT_EQ(StarterFile::defaultStarterFiles(), defaults); // same ids on every call
}

TEST(StarterFileTest, OwnJsonFormNeedsIdPathAndFolder)
{
    const StarterFile file = StarterFile::make(QStringLiteral("a.docx"), QStringLiteral("Correspondence"));
    const QJsonObject json = file.toJson();
    EXPECT_EQ(json.keys(),
              (QStringList{QStringLiteral("destinationFolder"), QStringLiteral("id"), QStringLiteral("sourcePath")}));
    EXPECT_EQ(StarterFile::fromJson(json), file);

    QJsonObject withDescription = json;
    withDescription.insert(QStringLiteral("description"), QStringLiteral("Letter"));
    EXPECT_EQ(StarterFile::fromJson(withDescription)->description, QStringLiteral("Letter"));

    for (const char *required : {"id", "sourcePath", "destinationFolder"}) {
        QJsonObject missing = json;
        missing.remove(QString::fromUtf8(required));
        EXPECT_FALSE(StarterFile::fromJson(missing)) << required;
    }
}

TEST(ConfigurationErrorTest, DescriptionsAndSuggestions)
{
    const ConfigurationError notConfigured =
        ConfigurationError::pathNotConfigured(QStringLiteral("Templates root path"));
    EXPECT_EQ(notConfigured.description(), QStringLiteral("Templates root path is not configured"));
    EXPECT_EQ(notConfigured.recoverySuggestion(), QStringLiteral("Please configure the path in Preferences."));

    const ConfigurationError denied = ConfigurationError::accessDenied(QStringLiteral("/srv/matters"));
    EXPECT_EQ(denied.description(), QStringLiteral("Access denied to /srv/matters"));
    EXPECT_EQ(denied.recoverySuggestion(),
              QStringLiteral("Please select the folder again in Preferences to grant access."));
}
