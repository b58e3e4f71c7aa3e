#pragma once

#include "foundation/json/JsonObjectReader.h"
#include "foundation/settings/MatterNumberFormat.h"
#include "foundation/settings/StarterFile.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// How a value of one setting type is written to and read from the two stored forms: config.json
// (snake_case, read leniently: a value that does not fit is reported as unreadable and the caller
// decides) and the settings export (camelCase, read strictly: a value of the wrong type refuses
// the whole file). One specialisation per type that a setting has:
//
//   static QJsonValue toStored(const T &);
//   static std::optional<T> fromStored(const QJsonValue &);        // none: unreadable
//   static QJsonValue toExported(const T &);
//   static JsonObjectReader::Result<std::optional<T>> fromExported(const QJsonValue &, const QStringList &path);
//       // an error refuses the file; none: readable, but nothing this machine can use
template <typename T>
struct SettingCoding;

namespace SettingCodingDetail {
template <typename T>
JsonObjectReader::Result<std::optional<T>> usable(JsonObjectReader::Result<T> &&decoded)
{
    if (!decoded)
        return tl::unexpected(decoded.error());
    return std::optional<T>(std::move(*decoded));
}

std::optional<QStringList> storedStringList(const QJsonValue &value);
std::optional<qint64> storedInt64(const QJsonValue &value);
std::optional<QMap<QString, int>> storedIntMap(const QJsonValue &value);
std::optional<QList<StarterFile>> storedStarterFiles(const QJsonValue &value);
QJsonValue storedStarterFilesValue(const QList<StarterFile> &files);
QJsonValue exportedStarterFilesValue(const QList<StarterFile> &files);
JsonObjectReader::Result<std::optional<QList<StarterFile>>> exportedStarterFiles(const QJsonValue &value,
                                                                                 const QStringList &path);
QJsonObject intMapObject(const QMap<QString, int> &map);
} // namespace SettingCodingDetail

template <>
struct SettingCoding<QString>
{
    static QJsonValue toStored(const QString &value) { return value; }
    static std::optional<QString> fromStored(const QJsonValue &value)
    {
        return value.isString() ? std::optional(value.toString()) : std::nullopt;
    }
    static QJsonValue toExported(const QString &value) { return value; }
    static JsonObjectReader::Result<std::optional<QString>> fromExported(const QJsonValue &value,
                                                                         const QStringList &path)
    {
        return SettingCodingDetail::usable(JsonObjectReader::decodeString(value, path));
    }
};

// Written only while set (the settings leave it out otherwise); read as the text it holds.
template <>
struct SettingCoding<std::optional<QString>>
{
    static QJsonValue toStored(const std::optional<QString> &value)
    {
        return value ? QJsonValue(*value) : QJsonValue();
    }
    static std::optional<std::optional<QString>> fromStored(const QJsonValue &value)
    {
        if (const std::optional<QString> text = SettingCoding<QString>::fromStored(value))
            return std::optional<std::optional<QString>>(text);
        return std::nullopt;
    }
    static QJsonValue toExported(const std::optional<QString> &value) { return toStored(value); }
    static JsonObjectReader::Result<std::optional<std::optional<QString>>> fromExported(const QJsonValue &value,
                                                                                        const QStringList &path)
    {
        return SettingCodingDetail::usable(
            JsonObjectReader::Result<std::optional<QString>>(JsonObjectReader::decodeString(value, path)));
    }
};

template <>
struct SettingCoding<bool>
{
    static QJsonValue toStored(bool value) { return value; }
    static std::optional<bool> fromStored(const QJsonValue &value)
    {
        return value.isBool() ? std::optional(value.toBool()) : std::nullopt;
    }
    static QJsonValue toExported(bool value) { return value; }
    static JsonObjectReader::Result<std::optional<bool>> fromExported(const QJsonValue &value, const QStringList &path)
    {
        return SettingCodingDetail::usable(JsonObjectReader::decodeBool(value, path));
    }
};

// A whole number that a JSON number holds exactly (within ±2^53).
template <>
struct SettingCoding<qint64>
{
    static QJsonValue toStored(qint64 value) { return value; }
    static std::optional<qint64> fromStored(const QJsonValue &value) { return SettingCodingDetail::storedInt64(value); }
};

template <>
struct SettingCoding<QStringList>
{
    static QJsonValue toStored(const QStringList &value) { return QJsonArray::fromStringList(value); }
    static std::optional<QStringList> fromStored(const QJsonValue &value)
    {
        return SettingCodingDetail::storedStringList(value);
    }
    static QJsonValue toExported(const QStringList &value) { return toStored(value); }
    static JsonObjectReader::Result<std::optional<QStringList>> fromExported(const QJsonValue &value,
                                                                             const QStringList &path)
    {
        return SettingCodingDetail::usable(JsonObjectReader::decodeList(value, path, &JsonObjectReader::decodeString));
    }
};

// An object of whole numbers; one value that is not a whole number within int spoils the whole map.
template <>
struct SettingCoding<QMap<QString, int>>
{
    static QJsonValue toStored(const QMap<QString, int> &value) { return SettingCodingDetail::intMapObject(value); }
    static std::optional<QMap<QString, int>> fromStored(const QJsonValue &value)
    {
        return SettingCodingDetail::storedIntMap(value);
    }
    static QJsonValue toExported(const QMap<QString, int> &value) { return toStored(value); }
    static JsonObjectReader::Result<std::optional<QMap<QString, int>>> fromExported(const QJsonValue &value,
                                                                                    const QStringList &path)
    {
        return SettingCodingDetail::usable(JsonObjectReader::decodeMap(value, path, &JsonObjectReader::decodeInt));
    }
};

// The raw value. config.json: a text that names no format reads as yearSequential. The export: such
// a text is readable but names nothing to apply.
template <>
struct SettingCoding<MatterNumberFormat>
{
    static QJsonValue toStored(MatterNumberFormat value) { return rawValue(value); }
    static std::optional<MatterNumberFormat> fromStored(const QJsonValue &value)
    {
        if (!value.isString())
            return std::nullopt;
        return fromRawValue<MatterNumberFormat>(value.toString()).value_or(MatterNumberFormat::yearSequential);
    }
    static QJsonValue toExported(MatterNumberFormat value) { return toStored(value); }
    static JsonObjectReader::Result<std::optional<MatterNumberFormat>> fromExported(const QJsonValue &value,
                                                                                    const QStringList &path)
    {
        const JsonObjectReader::Result<QString> text = JsonObjectReader::decodeString(value, path);
        if (!text)
            return tl::unexpected(text.error());
        return fromRawValue<MatterNumberFormat>(*text);
    }
};

// Neither form keeps an entry's identifier: each entry read gets a new one.
template <>
struct SettingCoding<QList<StarterFile>>
{
    static QJsonValue toStored(const QList<StarterFile> &value)
    {
        return SettingCodingDetail::storedStarterFilesValue(value);
    }
    static std::optional<QList<StarterFile>> fromStored(const QJsonValue &value)
    {
        return SettingCodingDetail::storedStarterFiles(value);
    }
    static QJsonValue toExported(const QList<StarterFile> &value)
    {
        return SettingCodingDetail::exportedStarterFilesValue(value);
    }
    static JsonObjectReader::Result<std::optional<QList<StarterFile>>> fromExported(const QJsonValue &value,
                                                                                    const QStringList &path)
    {
        return SettingCodingDetail::exportedStarterFiles(value, path);
    }
};
