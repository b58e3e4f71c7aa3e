#include "foundation/settings/SettingCoding.h"

#include "foundation/settings/ShareableStarterFile.h"

#include <cmath>
#include <limits>

namespace SettingCodingDetail {
namespace {
// A JSON number that is a whole number within the range of int.
std::optional<int> storedInt(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (std::trunc(number) != number || number < double(std::numeric_limits<int>::min())
        || number > double(std::numeric_limits<int>::max()))
        return std::nullopt;
    return int(number);
}
} // namespace

std::optional<qint64> storedInt64(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    constexpr double exactLimit = 9007199254740992.0; // 2^53
    if (std::trunc(number) != number || number < -exactLimit || number > exactLimit)
        return std::nullopt;
    return qint64(number);
}

std::optional<QStringList> storedStringList(const QJsonValue &value)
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

std::optional<QMap<QString, int>> storedIntMap(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    QMap<QString, int> map;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::optional<int> number = storedInt(it.value());
        if (!number)
            return std::nullopt;
        map.insert(it.key(), *number);
    }
    return map;
}

QJsonObject intMapObject(const QMap<QString, int> &map)
{
    QJsonObject object;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

// An array of objects whose values are all strings; entries lacking either path are dropped.
std::optional<QList<StarterFile>> storedStarterFiles(const QJsonValue &value)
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

QJsonValue storedStarterFilesValue(const QList<StarterFile> &files)
{
    QJsonArray array;
    for (const StarterFile &file : files) {
        QJsonObject entry{{QStringLiteral("source_path"), file.sourcePath},
                          {QStringLiteral("destination_folder"), file.destinationFolder}};
        if (file.description)
            entry.insert(QStringLiteral("description"), *file.description);
        array.append(entry);
    }
    return array;
}

QJsonValue exportedStarterFilesValue(const QList<StarterFile> &files)
{
    QJsonArray array;
    for (const StarterFile &file : files)
        array.append(ShareableStarterFile::from(file).toJson());
    return array;
}

JsonObjectReader::Result<std::optional<QList<StarterFile>>> exportedStarterFiles(const QJsonValue &value,
                                                                                 const QStringList &path)
{
    const auto entries = JsonObjectReader::decodeList(value, path, &ShareableStarterFile::decode);
    if (!entries)
        return tl::unexpected(entries.error());
    QList<StarterFile> files;
    files.reserve(entries->size());
    for (const ShareableStarterFile &entry : *entries)
        files.append(entry.toStarterFile());
    return files;
}
} // namespace SettingCodingDetail
