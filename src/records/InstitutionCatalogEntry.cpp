#include "records/InstitutionCatalogEntry.h"

#include "foundation/json/JsonObjectReader.h"
#include "foundation/json/JsonObjectWriter.h"
#include "records/RecordHashing.h"

using namespace Qt::StringLiterals;

QJsonObject InstitutionCatalogEntry::toJson() const
{
    JsonObjectWriter writer;
    writer.set("id"_L1, id);
    writer.set("name"_L1, name);
    writer.setIfPresent("tradingName"_L1, tradingName);
    writer.setIfPresent("abn"_L1, abn);
    writer.set("type"_L1, rawValue(type));
    writer.setIfPresent("estatesDepartment"_L1, estatesDepartment);
    writer.setIfPresent("email"_L1, estatesEmail);
    writer.setIfPresent("phone"_L1, estatesPhone);
    writer.setIfPresent("postalAddress"_L1, postalAddress);
    writer.setIfPresent("estatesPostalAddress"_L1, estatesPostalAddress);
    writer.set("requiredDocuments"_L1, requiredDocuments);
    writer.set("notificationMethod"_L1, notificationMethod);
    writer.setIfPresent("portalUrl"_L1, portalUrl);
    writer.setIfPresent("logoUrl"_L1, logoUrl);
    writer.setIfPresent("websiteUrl"_L1, websiteUrl);
    writer.setIfPresent("processingWeeks"_L1, processingWeeks);
    writer.setIfPresent("notes"_L1, notes);
    writer.set("hardCopyRequired"_L1, hardCopyRequired);
    writer.set("requiresWill"_L1, requiresWill);
    writer.set("bsbPrefixes"_L1, bsbPrefixes);
    writer.set("inventoryItemTypes"_L1, inventoryItemTypes);
    writer.setIfPresent("verified"_L1, verified);
    return writer.object();
}

tl::expected<InstitutionCatalogEntry, JsonDecodeError> InstitutionCatalogEntry::fromJson(const QJsonValue &value,
                                                                                         const QStringList &path)
{
    JsonObjectReader reader(value, path);
    InstitutionCatalogEntry entry;
    entry.id = reader.required("id"_L1, &JsonObjectReader::decodeInt);
    entry.name = reader.string("name"_L1);
    entry.tradingName = reader.optionalString("tradingName"_L1);
    entry.abn = reader.optionalString("abn"_L1);
    entry.type = reader.enumeration("type"_L1, &fromRawValue<InstitutionType>, QStringLiteral("InstitutionType"));
    entry.estatesDepartment = reader.optionalString("estatesDepartment"_L1);
    entry.estatesEmail = reader.optionalString("email"_L1);
    entry.estatesPhone = reader.optionalString("phone"_L1);
    entry.postalAddress = reader.optionalString("postalAddress"_L1);
    entry.estatesPostalAddress = reader.optionalString("estatesPostalAddress"_L1);
    entry.requiredDocuments = reader.list("requiredDocuments"_L1, &JsonObjectReader::decodeString);
    entry.notificationMethod = reader.string("notificationMethod"_L1);
    entry.portalUrl = reader.optionalString("portalUrl"_L1);
    entry.logoUrl = reader.optionalString("logoUrl"_L1);
    entry.websiteUrl = reader.optionalString("websiteUrl"_L1);
    entry.processingWeeks = reader.optionalInt("processingWeeks"_L1);
    entry.notes = reader.optionalString("notes"_L1);
    entry.hardCopyRequired = reader.required("hardCopyRequired"_L1, &JsonObjectReader::decodeBool);
    entry.requiresWill = reader.required("requiresWill"_L1, &JsonObjectReader::decodeBool);
    entry.bsbPrefixes = reader.list("bsbPrefixes"_L1, &JsonObjectReader::decodeString);
    entry.inventoryItemTypes = reader.list("inventoryItemTypes"_L1, &JsonObjectReader::decodeString);
    entry.verified = reader.optionalString("verified"_L1);
    return reader.finish(std::move(entry));
}

size_t qHash(const InstitutionCatalogEntry &entry, size_t seed)
{
    seed = qHashMulti(seed, entry.id, entry.name);
    seed = hashOptional(seed, entry.tradingName);
    seed = hashOptional(seed, entry.abn);
    seed = qHash(rawValue(entry.type), seed);
    seed = hashOptional(seed, entry.estatesDepartment);
    seed = hashOptional(seed, entry.estatesEmail);
    seed = hashOptional(seed, entry.estatesPhone);
    seed = hashOptional(seed, entry.postalAddress);
    seed = hashOptional(seed, entry.estatesPostalAddress);
    seed = qHashMulti(seed, entry.requiredDocuments, entry.notificationMethod);
    seed = hashOptional(seed, entry.portalUrl);
    seed = hashOptional(seed, entry.logoUrl);
    seed = hashOptional(seed, entry.websiteUrl);
    seed = hashOptional(seed, entry.processingWeeks);
    seed = hashOptional(seed, entry.notes);
    seed = qHashMulti(seed, entry.hardCopyRequired, entry.requiresWill, entry.bsbPrefixes, entry.inventoryItemTypes);
    return hashOptional(seed, entry.verified);
}
