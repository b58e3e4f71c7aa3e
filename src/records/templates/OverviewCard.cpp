/*
 * Reads and writes one overview card, leaving its rows to OverviewCardField.
 */
#include "records/templates/OverviewCard.h"

#include "foundation/json/JsonObjectReader.h"
#include "foundation/json/JsonObjectWriter.h"
#include "foundation/text/UuidText.h"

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
    // A stored id is kept so that the card can still be recognised after a reload; a new one is
    // made only when none was read, and only once the read has succeeded.
    card.id = id ? *id : newUuidText();
    return card;
}

void OverviewCard::writeJson(JsonObjectWriter &writer) const
{
    writer.setRecords(QLatin1StringView("fields"), fields);
    writer.set(QLatin1StringView("icon"), icon);
    // Written even when fromJson() had to make it up, so the next read finds the same id.
    writer.set(QLatin1StringView("id"), id);
    writer.set(QLatin1StringView("title"), title);
}

QJsonObject OverviewCard::toJson() const
{
    return JsonObjectWriter::writtenObject(*this);
}
