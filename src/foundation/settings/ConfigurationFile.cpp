#include "foundation/settings/ConfigurationFile.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <limits>

namespace {
QString key(const char *name)
{
    return QLatin1String(name);
}

QJsonArray toArray(const QStringList &list)
{
    return QJsonArray::fromStringList(list);
}

std::optional<QString> stringValue(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<bool> boolValue(const QJsonValue &value)
{
    if (!value.isBool())
        return std::nullopt;
    return value.toBool();
}

// A JSON number that is a whole number within the range of int.
std::optional<int> intValue(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (std::trunc(number) != number || number < double(std::numeric_limits<int>::min())
        || number > double(std::numeric_limits<int>::max()))
        return std::nullopt;
    return int(number);
}

// A JSON number that is a whole number a double holds exactly (within ±2^53).
std::optional<qint64> int64Value(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    constexpr double exactLimit = 9007199254740992.0; // 2^53
    if (std::trunc(number) != number || number < -exactLimit || number > exactLimit)
        return std::nullopt;
    return qint64(number);
}

std::optional<QStringList> stringListValue(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    QStringList list;
    for (const QJsonValue element : value.toArray()) {
        if (!element.isString())
            return std::nullopt;
        list << element.toString();
    }
    return list;
}

std::optional<QMap<QString, int>> intMapValue(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    QMap<QString, int> map;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::optional<int> number = intValue(it.value());
        if (!number)
            return std::nullopt;
        map.insert(it.key(), *number);
    }
    return map;
}

// An array of objects whose values are all strings; entries lacking either path are dropped.
std::optional<QList<StarterFile>> starterFilesValue(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    QList<StarterFile> files;
    for (const QJsonValue element : value.toArray()) {
        if (!element.isObject())
            return std::nullopt;
        const QJsonObject object = element.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!it.value().isString())
                return std::nullopt;
        }
        const QJsonValue source = object.value(QStringLiteral("source_path"));
        const QJsonValue destination = object.value(QStringLiteral("destination_folder"));
        if (source.isUndefined() || destination.isUndefined())
            continue;
        std::optional<QString> description;
        if (const QJsonValue d = object.value(QStringLiteral("description")); d.isString())
            description = d.toString();
        files << StarterFile::make(source.toString(), destination.toString(), description);
    }
    return files;
}
} // namespace

QJsonObject ConfigurationFile::toJson(const ConfigurationSettings &s)
{
    QJsonObject o;
    const auto putOptional = [&o](const char *name, const std::optional<QString> &value) {
        if (value)
            o.insert(key(name), *value);
    };
    putOptional(kMattersRootPath, s.mattersRootPath);
    putOptional(kFinalisedMattersRootPath, s.finalisedMattersRootPath);
    putOptional(kTemplatesRootPath, s.templatesRootPath);
    putOptional(kNotionClientsDatabaseId, s.notionClientsDatabaseId);
    putOptional(kNotionMattersDatabaseId, s.notionMattersDatabaseId);
    putOptional(kNotionLeadsDatabaseId, s.notionLeadsDatabaseId);
    if (!s.notionAutoTagUserIds.isEmpty()) {
        // The names travel with the ids, whatever their own length.
        o.insert(key(kNotionAutoTagUserIds), toArray(s.notionAutoTagUserIds));
        o.insert(key(kNotionAutoTagUserNames), toArray(s.notionAutoTagUserNames));
    }
    if (!s.notionLeadsDefaultWatcherIds.isEmpty())
        o.insert(key(kNotionLeadsDefaultWatcherIds), toArray(s.notionLeadsDefaultWatcherIds));
    o.insert(key(kPnmWatchersDriftNoticeNeeded), s.pnmWatchersDriftNoticeNeeded);
    if (!s.finderColourLabels.isEmpty()) {
        QJsonObject labels;
        for (auto it = s.finderColourLabels.cbegin(); it != s.finderColourLabels.cend(); ++it)
            labels.insert(it.key(), it.value());
        o.insert(key(kFinderColourLabels), labels);
    }
    o.insert(key(kMatterNumberFormat), rawValue(s.matterNumberFormat));
    o.insert(key(kNextSequentialNumber), s.nextSequentialNumber);
    o.insert(key(kResetMatterNumbersYearly), s.resetMatterNumbersYearly);
    o.insert(key(kFolderNamingTemplate), s.folderNamingTemplate);
    o.insert(key(kWeatherCity), s.weatherCity);
    o.insert(key(kScreeningDataBaseURL), s.screeningDataBaseURL);
    o.insert(key(kValidateTemplatesOnStartup), s.validateTemplatesOnStartup);
    o.insert(key(kMatterRemindersEnabled), s.matterRemindersEnabled);
    o.insert(key(kInstitutionRemindersEnabled), s.institutionRemindersEnabled);
    o.insert(key(kExpandPrecedentFoldersByDefault), s.expandPrecedentFoldersByDefault);
    o.insert(key(kDefaultMatterFolders), toArray(s.defaultMatterFolders));
    QJsonArray starters;
    for (const StarterFile &file : s.starterFiles) {
        QJsonObject entry{{QStringLiteral("source_path"), file.sourcePath},
                          {QStringLiteral("destination_folder"), file.destinationFolder}};
        if (file.description)
            entry.insert(QStringLiteral("description"), *file.description);
        starters.append(entry);
    }
    o.insert(key(kStarterFiles), starters);
    return o;
}

QByteArray ConfigurationFile::serialise(const ConfigurationSettings &settings)
{
    return QJsonDocument(toJson(settings)).toJson(QJsonDocument::Indented);
}

ConfigurationFile::ReadOutcome ConfigurationFile::apply(const QJsonObject &o, ConfigurationSettings &s)
{
    ReadOutcome outcome;
    const auto info = [&outcome](const QString &text) { outcome.lines.append({LogLevel::Info, text}); };
    const auto value = [&o](const char *name) { return o.value(key(name)); };

    const auto applyPath = [&](const char *name, std::optional<QString> &target, const QString &logPrefix) {
        if (const std::optional<QString> path = stringValue(value(name))) {
            target = *path;
            info(logPrefix + *path);
        }
    };
    applyPath(kMattersRootPath, s.mattersRootPath, QStringLiteral("Loaded matters path from config: "));
    applyPath(kFinalisedMattersRootPath, s.finalisedMattersRootPath,
              QStringLiteral("Loaded finalised matters path from config: "));
    applyPath(kTemplatesRootPath, s.templatesRootPath, QStringLiteral("Loaded templates path from config: "));

    s.notionClientsDatabaseId = stringValue(value(kNotionClientsDatabaseId));
    s.notionMattersDatabaseId = stringValue(value(kNotionMattersDatabaseId));
    s.notionLeadsDatabaseId = stringValue(value(kNotionLeadsDatabaseId));
    s.notionAutoTagUserIds = stringListValue(value(kNotionAutoTagUserIds)).value_or(QStringList());
    s.notionAutoTagUserNames = stringListValue(value(kNotionAutoTagUserNames)).value_or(QStringList());
    s.notionLeadsDefaultWatcherIds = stringListValue(value(kNotionLeadsDefaultWatcherIds)).value_or(QStringList());

    if (const auto flag = boolValue(value(kPnmWatchersDriftNoticeNeeded)))
        s.pnmWatchersDriftNoticeNeeded = *flag;
    if (const auto labels = intMapValue(value(kFinderColourLabels)))
        s.finderColourLabels = *labels;
    if (const auto format = stringValue(value(kMatterNumberFormat)))
        s.matterNumberFormat = fromRawValue<MatterNumberFormat>(*format).value_or(MatterNumberFormat::yearSequential);
    if (const auto next = int64Value(value(kNextSequentialNumber)))
        s.nextSequentialNumber = *next;
    if (const auto flag = boolValue(value(kResetMatterNumbersYearly)))
        s.resetMatterNumbersYearly = *flag;

    if (const auto pattern = stringValue(value(kFolderNamingTemplate))) {
        s.folderNamingTemplate = *pattern;
        info(QStringLiteral("Loaded folder naming template: ") + *pattern);
    } else {
        outcome.lines.append(
            {LogLevel::Warning,
             QStringLiteral("No folder_naming_template in config, using default: ") + s.folderNamingTemplate});
    }
    const QString oldPlaceholder = QStringLiteral("{matter.re_line}");
    if (s.folderNamingTemplate.contains(oldPlaceholder)) {
        s.folderNamingTemplate.replace(oldPlaceholder, QStringLiteral("{matter.name}"));
        info(QStringLiteral("Migrated folder naming template: matter.re_line → matter.name"));
        outcome.needsSave = true;
    }

    if (const auto city = stringValue(value(kWeatherCity)))
        s.weatherCity = *city;
    if (const auto url = stringValue(value(kScreeningDataBaseURL)))
        s.screeningDataBaseURL = *url;
    if (const auto flag = boolValue(value(kValidateTemplatesOnStartup)))
        s.validateTemplatesOnStartup = *flag;
    if (const auto flag = boolValue(value(kMatterRemindersEnabled)))
        s.matterRemindersEnabled = *flag;
    if (const auto flag = boolValue(value(kInstitutionRemindersEnabled)))
        s.institutionRemindersEnabled = *flag;
    if (const auto flag = boolValue(value(kExpandPrecedentFoldersByDefault)))
        s.expandPrecedentFoldersByDefault = *flag;
    if (const auto folders = stringListValue(value(kDefaultMatterFolders)))
        s.defaultMatterFolders = *folders;
    if (const auto files = starterFilesValue(value(kStarterFiles)))
        s.starterFiles = *files;
    return outcome;
}
