#include "FakeClock.h"
#include "TestEnvironment.h"

#include "foundation/settings/ConfigurationFile.h"
#include "foundation/settings/ConfigurationService.h"
#include "foundation/settings/ShareableSettings.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

// The stored forms of the settings are read by earlier installations and by other machines: a
// rich config.json and a rich settings export, checked in, must come back byte for byte.
namespace {
QByteArray fixture(const char *name)
{
    QFile file(fixturePath(QStringLiteral("settings/") + QLatin1String(name)));
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "missing fixture " << name;
    return file.readAll();
}

class SettingsStoredFormTest : public TempFolderTest
{
protected:
    std::unique_ptr<ConfigurationService> service(const QString &folder)
    {
        return std::make_unique<ConfigurationService>(path(folder),
                                                      ConfigurationService::Environment{.unitTestHost = false});
    }

    SharedFakeClock m_clock;
};
} // namespace

TEST_F(SettingsStoredFormTest, ConfigFileLoadsAndSavesByteForByte)
{
    const QByteArray stored = fixture("config.json");
    writeFile(QStringLiteral("AppSupport/config.json"), stored);
    auto config = service(QStringLiteral("AppSupport"));
    EXPECT_EQ(config->weatherCity(), QStringLiteral("Wagga Wagga, Australia — NSW"));
    EXPECT_EQ(config->nextSequentialNumber(), Q_INT64_C(4294967301));
    ASSERT_TRUE(config->save());
    EXPECT_EQ(readFile(QStringLiteral("AppSupport/config.json")), stored);

    // The in-memory form, written again, gives the same bytes.
    EXPECT_EQ(ConfigurationFile::serialise(config->settings()), stored);
}

TEST_F(SettingsStoredFormTest, ExportOfTheRichSettingsIsByteForByte)
{
    writeFile(QStringLiteral("AppSupport/config.json"), fixture("config.json"));
    auto config = service(QStringLiteral("AppSupport"));
    const ShareableSettings exported = ShareableSettings::snapshot(
        config->settings(), QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7, 800), Qt::UTC), QStringLiteral("office-imac"));
    EXPECT_EQ(exported.toExportFile(), fixture("settings-export.json"));
    EXPECT_EQ(exported.toCompactJson(),
              QJsonDocument::fromJson(fixture("settings-export.json")).toJson(QJsonDocument::Compact));

    // The export file decodes to what was exported and writes the same bytes again.
    const auto decoded = ShareableSettings::decode(fixture("settings-export.json"));
    ASSERT_TRUE(decoded) << decoded.error().description().toStdString();
    EXPECT_EQ(decoded->toExportFile(), fixture("settings-export.json"));
}

TEST_F(SettingsStoredFormTest, ImportOfTheRichExportSavesTheExpectedConfigFile)
{
    auto config = service(QStringLiteral("machineB"));
    const ConfigurationService::ImportResult summary = config->importSettings(fixture("settings-export.json"));
    ASSERT_TRUE(summary) << summary.error().description.toStdString();
    EXPECT_EQ(readFile(QStringLiteral("machineB/config.json")), fixture("config-after-import.json"));
}
