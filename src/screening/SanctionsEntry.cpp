/*
 * Converts a sanctions entry to and from JSON, with `id` and `name` required and the other fields
 * optional. Aliases need their own decoders because the input mixes plain strings with objects,
 * while the entry keeps one flat list of texts. The original alias form is therefore lost when an
 * entry is read and written back.
 */
#include "screening/SanctionsEntry.h"

#include "foundation/json/JsonObjectReader.h"
#include "foundation/json/JsonObjectWriter.h"

using namespace Qt::StringLiterals;

namespace {

// One alias: the string itself, or the `name` of an object.
tl::expected<QString, JsonDecodeError> decodeAlias(const QJsonValue &value, const QStringList &path)
{
    // Plain strings return early, since the object reader below is meant for the other form.
    if (value.isString())
        return value.toString();
    JsonObjectReader reader(value, path);
    const QString name = reader.string("name"_L1);
    (void)reader.optionalString("type"_L1);
    return reader.finish(name);
}

tl::expected<std::optional<QStringList>, JsonDecodeError> decodeAliases(const QJsonValue &value,
                                                                        const QStringList &path)
{
    // One element that cannot be decoded fails the whole list; it is not skipped the way an empty
    // alias is.
    const auto aliases = JsonObjectReader::decodeList(value, path, &decodeAlias);
    if (!aliases)
        return tl::unexpected(aliases.error());
    QStringList kept;
    for (const QString &alias : *aliases) {
        if (!alias.isEmpty())
            kept.append(alias);
    }
    // For example, ["Al", "", {"name": "Bo"}] keeps "Al" and "Bo", while [""] and [] both end here
    // as absent.
    if (kept.isEmpty())
        return std::optional<QStringList>();
    return std::optional<QStringList>(kept);
}

} // namespace

// Keys are written in alphabetical order; a new field belongs at its sorted place.
void SanctionsEntry::writeJson(JsonObjectWriter &writer) const
{
    writer.setIfPresent("additionalInformation"_L1, additionalInformation);
    writer.setIfPresent("address"_L1, address);
    writer.setIfPresent("aliases"_L1, aliases);
    writer.setIfPresent("citizenship"_L1, citizenship);
    writer.setIfPresent("committees"_L1, committees);
    writer.setIfPresent("controlDate"_L1, controlDate);
    writer.setIfPresent("dateOfBirth"_L1, dateOfBirth);
    writer.set("id"_L1, id);
    writer.setIfPresent("listingInformation"_L1, listingInformation);
    writer.set("name"_L1, name);
    writer.setIfPresent("placeOfBirth"_L1, placeOfBirth);
    writer.setIfPresent("score"_L1, score);
    writer.setIfPresent("type"_L1, type);
}

tl::expected<SanctionsEntry, JsonDecodeError> SanctionsEntry::fromJson(const QJsonValue &value, const QStringList &path)
{
    JsonObjectReader reader(value, path);
    SanctionsEntry entry;
    entry.id = reader.string("id"_L1);
    entry.name = reader.string("name"_L1);
    entry.type = reader.optionalString("type"_L1);
    // The result is doubly optional: the outer level is empty when the reader yields no value, the
    // inner one when no alias was kept. value_or folds both into a single absent list.
    entry.aliases = reader.optional("aliases"_L1, &decodeAliases).value_or(std::nullopt);
    entry.dateOfBirth = reader.optionalString("dateOfBirth"_L1);
    entry.placeOfBirth = reader.optionalString("placeOfBirth"_L1);
    entry.citizenship = reader.optionalString("citizenship"_L1);
    entry.address = reader.optionalString("address"_L1);
    entry.additionalInformation = reader.optionalString("additionalInformation"_L1);
    entry.listingInformation = reader.optionalString("listingInformation"_L1);
    entry.committees = reader.optionalString("committees"_L1);
    entry.controlDate = reader.optionalString("controlDate"_L1);
    entry.score = reader.optionalNumber("score"_L1);
    return reader.finish(std::move(entry));
}
