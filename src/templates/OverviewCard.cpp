#include "templates/OverviewCard.h"

#include "foundation/JsonObjectReader.h"
#include "foundation/UuidText.h"

#include <QJsonArray>

tl::expected<OverviewCard, JsonDecodeError> OverviewCard::fromJson(const QJsonValue &value, const QStringList &path)
{
    JsonObjectReader reader(value, path);
    OverviewCard card;
    const std::optional<QString> id = reader.optionalString(QLatin1StringView("id"));
    card.title = reader.string(QLatin1StringView("title"));
    card.icon = reader.string(QLatin1StringView("icon"));
    card.fields = reader.list(QLatin1StringView("fields"), &OverviewCardField::fromJson);
    if (reader.failed())
        return tl::unexpected(*reader.error());
    card.id = id ? *id : newUuidText();
    return card;
}

QJsonObject OverviewCard::toJson() const
{
    QJsonObject object;
    object.insert(QLatin1StringView("id"), id);
    object.insert(QLatin1StringView("title"), title);
    object.insert(QLatin1StringView("icon"), icon);
    QJsonArray rows;
    for (const OverviewCardField &row : fields)
        rows.append(row.toJson());
    object.insert(QLatin1StringView("fields"), rows);
    return object;
}
