#include "matters/RecentMatter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

#include <cmath>

namespace {

// 2001-01-01 00:00:00 UTC in milliseconds since the Unix epoch.
constexpr qint64 kReferenceEpochMs = 978'307'200'000;

// A stored list is written by this system alone: the user can do nothing about a broken one.
UserFacingError entryFailure(const QString &message)
{
    return UserFacingError{message, {}};
}

tl::expected<QString, UserFacingError> requiredText(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return tl::make_unexpected(entryFailure(QStringLiteral("the key “%1” is missing").arg(QLatin1String(key))));
    if (!value.isString())
        return tl::make_unexpected(
            entryFailure(QStringLiteral("the value of “%1” is not text").arg(QLatin1String(key))));
    return value.toString();
}

tl::expected<std::optional<QDateTime>, UserFacingError> optionalDate(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return std::optional<QDateTime>();
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        return tl::make_unexpected(
            entryFailure(QStringLiteral("the value of “%1” is not a number").arg(QLatin1String(key))));
    return std::optional<QDateTime>(RecentMatter::fromReferenceSeconds(value.toDouble()));
}

} // namespace

double RecentMatter::referenceSeconds(const QDateTime &time)
{
    return double(time.toMSecsSinceEpoch() - kReferenceEpochMs) / 1000.0;
}

QDateTime RecentMatter::fromReferenceSeconds(double seconds)
{
    return QDateTime::fromMSecsSinceEpoch(kReferenceEpochMs + qint64(std::llround(seconds * 1000.0)), QTimeZone::utc());
}

QJsonObject RecentMatter::toJson() const
{
    QJsonObject object{
        {QStringLiteral("id"), id.toString(QUuid::WithoutBraces).toUpper()},
        {QStringLiteral("folderPath"), folderPath},
        {QStringLiteral("matterNumber"), matterNumber},
        {QStringLiteral("matterTitle"), matterTitle},
        {QStringLiteral("matterType"), matterType},
        {QStringLiteral("clientName"), clientName},
        {QStringLiteral("lastOpenedDate"), referenceSeconds(lastOpenedDate)},
    };
    if (currentStage)
        object.insert(QStringLiteral("currentStage"), *currentStage);
    if (lastEditedDate)
        object.insert(QStringLiteral("lastEditedDate"), referenceSeconds(*lastEditedDate));
    return object;
}

tl::expected<RecentMatter, UserFacingError> RecentMatter::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return tl::make_unexpected(entryFailure(QStringLiteral("an entry is not an object")));
    const QJsonObject object = value.toObject();
    RecentMatter entry;

    const auto idText = requiredText(object, "id");
    if (!idText)
        return tl::make_unexpected(idText.error());
    entry.id = QUuid::fromString(*idText);
    if (entry.id.isNull())
        return tl::make_unexpected(entryFailure(QStringLiteral("the value of “id” is not a UUID")));

    const std::pair<const char *, QString *> texts[] = {
        {"folderPath", &entry.folderPath}, {"matterNumber", &entry.matterNumber}, {"matterTitle", &entry.matterTitle},
        {"matterType", &entry.matterType}, {"clientName", &entry.clientName},
    };
    for (const auto &[key, target] : texts) {
        const auto text = requiredText(object, key);
        if (!text)
            return tl::make_unexpected(text.error());
        *target = *text;
    }

    const auto opened = optionalDate(object, "lastOpenedDate");
    if (!opened)
        return tl::make_unexpected(opened.error());
    if (!*opened)
        return tl::make_unexpected(entryFailure(QStringLiteral("the key “lastOpenedDate” is missing")));
    entry.lastOpenedDate = **opened;

    const QJsonValue stage = object.value(QLatin1String("currentStage"));
    if (stage.isString())
        entry.currentStage = stage.toString();
    else if (!stage.isUndefined() && !stage.isNull())
        return tl::make_unexpected(entryFailure(QStringLiteral("the value of “currentStage” is not text")));

    const auto edited = optionalDate(object, "lastEditedDate");
    if (!edited)
        return tl::make_unexpected(edited.error());
    entry.lastEditedDate = *edited;
    return entry;
}

QByteArray RecentMatter::encodeList(const QList<RecentMatter> &entries)
{
    QJsonArray array;
    for (const RecentMatter &entry : entries)
        array.append(entry.toJson());
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

tl::expected<QList<RecentMatter>, UserFacingError> RecentMatter::decodeList(const QByteArray &data)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return tl::make_unexpected(
            entryFailure(QStringLiteral("The data is not valid JSON: ") + parseError.errorString()));
    if (!document.isArray())
        return tl::make_unexpected(entryFailure(QStringLiteral("The data is not a JSON array.")));
    QList<RecentMatter> entries;
    const QJsonArray array = document.array();
    for (qsizetype i = 0; i < array.size(); ++i) {
        auto entry = fromJson(array.at(i));
        if (!entry)
            return tl::make_unexpected(entryFailure(QStringLiteral("Entry %1: ").arg(i) + entry.error().message));
        entries.append(*entry);
    }
    return entries;
}
