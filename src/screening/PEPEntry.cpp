/*
 * Converts a PEP entry and its nested roles to and from JSON. Reading goes through a
 * JsonObjectReader whose finish() settles whether the caller gets the record or a decode error, so
 * the fields are assigned without separate checks. Writing leaves absent optionals out.
 */
#include "screening/PEPEntry.h"

#include "foundation/json/JsonObjectReader.h"
#include "foundation/json/JsonObjectWriter.h"

using namespace Qt::StringLiterals;

// Keys are written in alphabetical order, as in PEPEntry::writeJson(); keep new ones in their
// place.
void PEPEntry::Role::writeJson(JsonObjectWriter &writer) const
{
    writer.setIfPresent("organisation"_L1, organisation);
    writer.setIfPresent("organisationAcronym"_L1, organisationAcronym);
    writer.setIfPresent("roleType"_L1, roleType);
    writer.setIfPresent("title"_L1, title);
}

tl::expected<PEPEntry::Role, JsonDecodeError> PEPEntry::Role::fromJson(const QJsonValue &value, const QStringList &path)
{
    JsonObjectReader reader(value, path);
    Role role;
    role.title = reader.optionalString("title"_L1);
    role.organisation = reader.optionalString("organisation"_L1);
    role.organisationAcronym = reader.optionalString("organisationAcronym"_L1);
    role.roleType = reader.optionalString("roleType"_L1);
    return reader.finish(std::move(role));
}

void PEPEntry::writeJson(JsonObjectWriter &writer) const
{
    writer.setIfPresent("firstName"_L1, firstName);
    writer.set("id"_L1, id);
    writer.setIfPresent("lastName"_L1, lastName);
    writer.setIfPresent("name"_L1, name);
    writer.setIfPresent("personalTitle"_L1, personalTitle);
    writer.setRecordsIfPresent("roles"_L1, roles);
    writer.setIfPresent("score"_L1, score);
}

// Only `id` is read as a required text. A person may lack a name, roles or a score, and code using
// the entry has to allow for that.
tl::expected<PEPEntry, JsonDecodeError> PEPEntry::fromJson(const QJsonValue &value, const QStringList &path)
{
    JsonObjectReader reader(value, path);
    PEPEntry entry;
    entry.id = reader.string("id"_L1);
    entry.name = reader.optionalString("name"_L1);
    entry.firstName = reader.optionalString("firstName"_L1);
    entry.lastName = reader.optionalString("lastName"_L1);
    entry.personalTitle = reader.optionalString("personalTitle"_L1);
    entry.roles = reader.optionalList("roles"_L1, &Role::fromJson);
    entry.score = reader.optionalNumber("score"_L1);
    return reader.finish(std::move(entry));
}
