#include "foundation/settings/ShareableSettings.h"

#include "foundation/json/JsonObjectReader.h"
#include "foundation/json/JsonObjectWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTime>

namespace {
constexpr auto kMattersRootPath = QLatin1StringView("mattersRootPath");
constexpr auto kTemplatesRootPath = QLatin1StringView("templatesRootPath");
constexpr auto kNotionClientsDatabaseId = QLatin1StringView("notionClientsDatabaseId");
constexpr auto kNotionMattersDatabaseId = QLatin1StringView("notionMattersDatabaseId");
constexpr auto kNotionLeadsDatabaseId = QLatin1StringView("notionLeadsDatabaseId");
constexpr auto kNotionAutoTagUserIds = QLatin1StringView("notionAutoTagUserIds");
constexpr auto kNotionAutoTagUserNames = QLatin1StringView("notionAutoTagUserNames");
constexpr auto kNotionLeadsDefaultWatcherIds = QLatin1StringView("notionLeadsDefaultWatcherIds");
constexpr auto kFinderColourLabels = QLatin1StringView("finderColourLabels");
constexpr auto kMatterNumberFormat = QLatin1StringView("matterNumberFormat");
constexpr auto kResetMatterNumbersYearly = QLatin1StringView("resetMatterNumbersYearly");
constexpr auto kFolderNamingTemplate = QLatin1StringView("folderNamingTemplate");
constexpr auto kWeatherCity = QLatin1StringView("weatherCity");
constexpr auto kValidateTemplatesOnStartup = QLatin1StringView("validateTemplatesOnStartup");
constexpr auto kExpandPrecedentFoldersByDefault = QLatin1StringView("expandPrecedentFoldersByDefault");
constexpr auto kDefaultMatterFolders = QLatin1StringView("defaultMatterFolders");
constexpr auto kStarterFiles = QLatin1StringView("starterFiles");
constexpr auto kExportDate = QLatin1StringView("exportDate");
constexpr auto kExportedFrom = QLatin1StringView("exportedFrom");

QDateTime wholeSecondsUtc(const QDateTime &instant)
{
    const QDateTime utc = instant.toUTC();
    return QDateTime(utc.date(), QTime(utc.time().hour(), utc.time().minute(), utc.time().second()), Qt::UTC);
}

// ISO 8601 internet date-time with whole seconds: "Z" or a numeric offset, no fraction.
JsonObjectReader::Result<QDateTime> decodeDate(const QJsonValue &value, const QStringList &path)
{
    const JsonObjectReader::Result<QString> text = JsonObjectReader::decodeString(value, path);
    if (!text)
        return tl::unexpected(text.error());
    static const QRegularExpression pattern(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(Z|[+-]\\d{2}:\\d{2})$"));
    const QDateTime date = pattern.match(*text).hasMatch() ? QDateTime::fromString(*text, Qt::ISODate) : QDateTime();
    if (!date.isValid())
        return tl::unexpected(
            JsonDecodeError::dataCorrupted(path, QStringLiteral("Expected date string to be ISO8601-formatted.")));
    return date.toUTC();
}

JsonObjectReader::Result<QStringList> decodeStringList(const QJsonValue &value, const QStringList &path)
{
    return JsonObjectReader::decodeList(value, path, &JsonObjectReader::decodeString);
}

JsonObjectReader::Result<QMap<QString, int>> decodeColourLabels(const QJsonValue &value, const QStringList &path)
{
    return JsonObjectReader::decodeMap(value, path, &JsonObjectReader::decodeInt);
}
} // namespace

ShareableSettings ShareableSettings::snapshot(const ConfigurationSettings &settings, const QDateTime &exportDate,
                                              const QString &exportedFrom)
{
    ShareableSettings shared;
    shared.mattersRootPath = settings.mattersRootPath;
    shared.templatesRootPath = settings.templatesRootPath;
    shared.notionClientsDatabaseId = settings.notionClientsDatabaseId;
    shared.notionMattersDatabaseId = settings.notionMattersDatabaseId;
    shared.notionLeadsDatabaseId = settings.notionLeadsDatabaseId;
    shared.notionAutoTagUserIds = settings.notionAutoTagUserIds;
    shared.notionAutoTagUserNames = settings.notionAutoTagUserNames;
    if (!settings.notionLeadsDefaultWatcherIds.isEmpty())
        shared.notionLeadsDefaultWatcherIds = settings.notionLeadsDefaultWatcherIds;
    shared.finderColourLabels = settings.finderColourLabels;
    shared.matterNumberFormat = rawValue(settings.matterNumberFormat);
    shared.resetMatterNumbersYearly = settings.resetMatterNumbersYearly;
    shared.folderNamingTemplate = settings.folderNamingTemplate;
    shared.weatherCity = settings.weatherCity;
    shared.validateTemplatesOnStartup = settings.validateTemplatesOnStartup;
    shared.expandPrecedentFoldersByDefault = settings.expandPrecedentFoldersByDefault;
    shared.defaultMatterFolders = settings.defaultMatterFolders;
    for (const StarterFile &file : settings.starterFiles)
        shared.starterFiles.append(ShareableStarterFile::from(file));
    shared.exportDate = wholeSecondsUtc(exportDate);
    shared.exportedFrom = exportedFrom;
    return shared;
}

QJsonObject ShareableSettings::toJson() const
{
    JsonObjectWriter writer;
    writer.setIfPresent(kMattersRootPath, mattersRootPath);
    writer.setIfPresent(kTemplatesRootPath, templatesRootPath);
    writer.setIfPresent(kNotionClientsDatabaseId, notionClientsDatabaseId);
    writer.setIfPresent(kNotionMattersDatabaseId, notionMattersDatabaseId);
    writer.setIfPresent(kNotionLeadsDatabaseId, notionLeadsDatabaseId);
    writer.set(kNotionAutoTagUserIds, notionAutoTagUserIds);
    writer.set(kNotionAutoTagUserNames, notionAutoTagUserNames);
    writer.setIfPresent(kNotionLeadsDefaultWatcherIds, notionLeadsDefaultWatcherIds);
    QJsonObject labels;
    for (auto it = finderColourLabels.begin(); it != finderColourLabels.end(); ++it)
        labels.insert(it.key(), it.value());
    writer.set(kFinderColourLabels, labels);
    writer.set(kMatterNumberFormat, matterNumberFormat);
    writer.setIfPresent(kResetMatterNumbersYearly, resetMatterNumbersYearly);
    writer.set(kFolderNamingTemplate, folderNamingTemplate);
    writer.set(kWeatherCity, weatherCity);
    writer.set(kValidateTemplatesOnStartup, validateTemplatesOnStartup);
    writer.set(kExpandPrecedentFoldersByDefault, expandPrecedentFoldersByDefault);
    writer.set(kDefaultMatterFolders, defaultMatterFolders);
    writer.setRecords(kStarterFiles, starterFiles);
    writer.set(kExportDate, wholeSecondsUtc(exportDate).toString(Qt::ISODate));
    writer.set(kExportedFrom, exportedFrom);
    return writer.object();
}

QByteArray ShareableSettings::toExportFile() const
{
    return QJsonDocument(toJson()).toJson(QJsonDocument::Indented);
}

QByteArray ShareableSettings::toCompactJson() const
{
    return QJsonDocument(toJson()).toJson(QJsonDocument::Compact);
}

tl::expected<ShareableSettings, JsonDecodeError> ShareableSettings::decode(const QByteArray &data)
{
    const JsonObjectReader::Result<QJsonValue> document = JsonObjectReader::parse(data);
    if (!document)
        return tl::unexpected(document.error());

    JsonObjectReader reader(*document, {});
    ShareableSettings shared;
    shared.mattersRootPath = reader.optionalString(kMattersRootPath);
    shared.templatesRootPath = reader.optionalString(kTemplatesRootPath);
    shared.notionClientsDatabaseId = reader.optionalString(kNotionClientsDatabaseId);
    shared.notionMattersDatabaseId = reader.optionalString(kNotionMattersDatabaseId);
    shared.notionLeadsDatabaseId = reader.optionalString(kNotionLeadsDatabaseId);
    shared.notionAutoTagUserIds = reader.required(kNotionAutoTagUserIds, decodeStringList);
    shared.notionAutoTagUserNames = reader.required(kNotionAutoTagUserNames, decodeStringList);
    shared.notionLeadsDefaultWatcherIds = reader.optionalStringList(kNotionLeadsDefaultWatcherIds);
    shared.finderColourLabels = reader.required(kFinderColourLabels, decodeColourLabels);
    shared.matterNumberFormat = reader.string(kMatterNumberFormat);
    shared.resetMatterNumbersYearly = reader.optionalBool(kResetMatterNumbersYearly);
    shared.folderNamingTemplate = reader.string(kFolderNamingTemplate);
    shared.weatherCity = reader.string(kWeatherCity);
    shared.validateTemplatesOnStartup = reader.required(kValidateTemplatesOnStartup, &JsonObjectReader::decodeBool);
    shared.expandPrecedentFoldersByDefault =
        reader.required(kExpandPrecedentFoldersByDefault, &JsonObjectReader::decodeBool);
    shared.defaultMatterFolders = reader.required(kDefaultMatterFolders, decodeStringList);
    shared.starterFiles = reader.list(kStarterFiles, &ShareableStarterFile::decode);
    shared.exportDate = reader.required(kExportDate, decodeDate);
    shared.exportedFrom = reader.string(kExportedFrom);
    return reader.finish(std::move(shared));
}
