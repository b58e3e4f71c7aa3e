#pragma once

#include "foundation/settings/MatterNumberFormat.h"
#include "foundation/settings/StarterFile.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// Every practice-wide setting of this machine, with its type and default. Paths are file-system
// paths. How each is stored, exported, imported and reset is its row in ConfigurationSchema.
struct ConfigurationSettings
{
    static constexpr auto kDefaultFolderNamingTemplate = "{matterNumber} - {surname} {givenName} - {matter.name}";
    static constexpr auto kDefaultWeatherCity = "Sydney, Australia";
    static constexpr auto kDefaultScreeningDataBaseURL = "https://screening-data.brenquist.net/v1/";
    // The practice's web site, which publishes the court and land-registry processing-time feeds.
    static constexpr auto kDefaultProcessingFeedsBaseURL = "https://brenquist.net/";
    static QStringList defaultMatterFoldersList();

    std::optional<QString> mattersRootPath;
    std::optional<QString> finalisedMattersRootPath;
    std::optional<QString> templatesRootPath;
    std::optional<QString> notionClientsDatabaseId;
    std::optional<QString> notionMattersDatabaseId;
    std::optional<QString> notionLeadsDatabaseId;
    QStringList notionAutoTagUserIds;
    QStringList notionAutoTagUserNames;
    QStringList notionLeadsDefaultWatcherIds;
    bool pnmWatchersDriftNoticeNeeded = false;
    QMap<QString, int> finderColourLabels;
    MatterNumberFormat matterNumberFormat = MatterNumberFormat::yearSequential;
    qint64 nextSequentialNumber = 1;
    bool resetMatterNumbersYearly = false;
    QString folderNamingTemplate = QLatin1String(kDefaultFolderNamingTemplate);
    QString weatherCity = QLatin1String(kDefaultWeatherCity);
    // Seconds from writing a matter's editing lock to looking for another computer's: longer than the
    // sync service takes to show one computer's files to another.
    qint64 lockSettleSeconds = 1;
    QString screeningDataBaseURL = QLatin1String(kDefaultScreeningDataBaseURL);
    QString processingFeedsBaseURL = QLatin1String(kDefaultProcessingFeedsBaseURL); // https only
    bool validateTemplatesOnStartup = false;
    bool matterRemindersEnabled = true;
    bool institutionRemindersEnabled = true;
    bool expandPrecedentFoldersByDefault = false;
    QStringList defaultMatterFolders = defaultMatterFoldersList();
    QList<StarterFile> starterFiles = StarterFile::defaultStarterFiles();
    QStringList practitionerNames;

    friend bool operator==(const ConfigurationSettings &, const ConfigurationSettings &) = default;
};
