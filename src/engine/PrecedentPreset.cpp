#include "engine/PrecedentPreset.h"

#include "foundation/files/PrecedentExclusion.h"
#include "foundation/json/JsonObjectReader.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QUuid>

#include <cmath>

namespace {

// 2001-01-01T00:00:00Z in milliseconds since the Unix epoch.
constexpr qint64 kReferenceDateMSecs = 978'307'200'000;

JsonObjectReader::Result<QString> decodeIdentifier(const QJsonValue &value, const QStringList &path)
{
    return JsonObjectReader::decodeString(value, path)
        .and_then([&](const QString &text) -> JsonObjectReader::Result<QString> {
            const QUuid uuid = QUuid::fromString(text);
            if (uuid.isNull() && text != QUuid().toString(QUuid::WithoutBraces))
                return tl::unexpected(JsonDecodeError::dataCorrupted(
                    path, QStringLiteral("Attempted to decode UUID from invalid UUID string.")));
            return uuid.toString(QUuid::WithoutBraces).toUpper();
        });
}

bool isWithin(const QString &path, const QString &folder)
{
    const QString relative = QDir(folder).relativeFilePath(path);
    return !relative.startsWith(QLatin1String("..")) && !QDir::isAbsolutePath(relative);
}

// Whether `file` lies below `folder` both as written and once symbolic links are resolved, so that a
// stored relative path ("../../Elsewhere/secret.docx", an absolute path, a link inside the folder
// pointing out of it) never offers a file outside the precedents folder.
bool staysInside(const QString &relativePath, const QString &file, const QString &folder)
{
    if (relativePath.isEmpty() || QDir::isAbsolutePath(relativePath))
        return false;
    const QString cleanFolder = QDir::cleanPath(folder);
    if (!file.startsWith(cleanFolder + QLatin1Char('/')))
        return false;
    const QString canonicalFolder = QFileInfo(cleanFolder).canonicalFilePath();
    const QString canonicalFile = QFileInfo(file).canonicalFilePath();
    return !canonicalFolder.isEmpty() && canonicalFile.startsWith(canonicalFolder + QLatin1Char('/'));
}

} // namespace

tl::expected<PrecedentPreset, JsonDecodeError> PrecedentPreset::fromJson(const QJsonValue &value,
                                                                         const QStringList &path)
{
    JsonObjectReader reader(value, path);
    PrecedentPreset preset;
    preset.id = reader.required(QLatin1StringView("id"), &decodeIdentifier);
    preset.name = reader.string(QLatin1StringView("name"));
    preset.matterType = reader.string(QLatin1StringView("matterType"));
    preset.relativePaths = reader.list(QLatin1StringView("relativePaths"), &JsonObjectReader::decodeString);
    const double seconds = reader.number(QLatin1StringView("createdDate"));
    preset.createdDate =
        QDateTime::fromMSecsSinceEpoch(kReferenceDateMSecs + qint64(std::llround(seconds * 1000.0)), Qt::UTC);
    return reader.finish(std::move(preset));
}

QJsonObject PrecedentPreset::toJson() const
{
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), name},
        {QStringLiteral("matterType"), matterType},
        {QStringLiteral("relativePaths"), QJsonArray::fromStringList(relativePaths)},
        {QStringLiteral("createdDate"), double(createdDate.toMSecsSinceEpoch() - kReferenceDateMSecs) / 1000.0},
    };
}

QSet<QString> PrecedentPreset::availableURLs(const QString &precedentsFolder, const QString &templatesRoot) const
{
    const QString root =
        !templatesRoot.isEmpty() && isWithin(precedentsFolder, templatesRoot) ? templatesRoot : precedentsFolder;
    QSet<QString> available;
    for (const QString &relativePath : relativePaths) {
        const QString file = QDir::cleanPath(precedentsFolder + QLatin1Char('/') + relativePath);
        if (staysInside(relativePath, file, precedentsFolder) && QFileInfo(file).isFile()
            && !PrecedentExclusion::isExcludedWithin(file, root))
            available.insert(file);
    }
    return available;
}
