#include "foundation/settings/ShareableSettings.h"

#include "foundation/json/JsonObjectReader.h"
#include "foundation/settings/ConfigurationSchema.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QTime>

namespace {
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

bool writtenTo(const SettingDescriptor &setting, const ConfigurationSettings &values)
{
    return setting.has(SettingDescriptor::Exported)
        && !(setting.has(SettingDescriptor::ExportedWhenNotEmpty) && setting.isEmpty(values));
}
} // namespace

ShareableSettings ShareableSettings::snapshot(const ConfigurationSettings &settings, const QDateTime &exportDate,
                                              const QString &exportedFrom)
{
    ShareableSettings shared;
    for (const SettingDescriptor &setting : ConfigurationSchema::settings()) {
        if (!setting.has(SettingDescriptor::Exported))
            continue;
        setting.copy(settings, shared.values);
        if (writtenTo(setting, shared.values))
            shared.present.insert(QLatin1String(setting.name));
    }
    shared.exportDate = wholeSecondsUtc(exportDate);
    shared.exportedFrom = exportedFrom;
    return shared;
}

QJsonObject ShareableSettings::toJson() const
{
    QJsonObject object;
    for (const SettingDescriptor &setting : ConfigurationSchema::settings()) {
        if (writtenTo(setting, values))
            object.insert(setting.nameView(), setting.exportedValue(values));
    }
    object.insert(kExportDate, wholeSecondsUtc(exportDate).toString(Qt::ISODate));
    object.insert(kExportedFrom, exportedFrom);
    return object;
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
    for (const SettingDescriptor &setting : ConfigurationSchema::settings()) {
        if (setting.has(SettingDescriptor::Exported)
            && setting.readExported(reader, setting.nameView(), !setting.optionalOnImport(), shared.values))
            shared.present.insert(QLatin1String(setting.name));
    }
    shared.exportDate = reader.required(kExportDate, decodeDate);
    shared.exportedFrom = reader.string(kExportedFrom);
    return reader.finish(std::move(shared));
}
