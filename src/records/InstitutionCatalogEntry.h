#pragma once

#include "foundation/json/JsonDecodeError.h"
#include "records/InstitutionEnumerations.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <tl/expected.hpp>

#include <optional>

// One row of the shipped institution catalog (institutions.json), from which a matter's
// institutions are created and refreshed. Identified by `id`.
struct InstitutionCatalogEntry
{
    int id = 0;
    QString name; // legal name
    std::optional<QString> tradingName;
    std::optional<QString> abn;
    InstitutionType type = InstitutionType::other;
    std::optional<QString> estatesDepartment;
    std::optional<QString> estatesEmail; // JSON key "email"
    std::optional<QString> estatesPhone; // JSON key "phone"
    std::optional<QString> postalAddress;
    std::optional<QString> estatesPostalAddress;
    QStringList requiredDocuments;
    QString notificationMethod;
    std::optional<QString> portalUrl;
    std::optional<QString> logoUrl;
    std::optional<QString> websiteUrl;
    std::optional<int> processingWeeks;
    std::optional<QString> notes;
    bool hardCopyRequired = false;
    bool requiresWill = false;
    QStringList bsbPrefixes;
    QStringList inventoryItemTypes;
    std::optional<QString> verified;

    QJsonObject toJson() const;
    // Strict: no defaults, no lenient enumerations, no alternative keys.
    static tl::expected<InstitutionCatalogEntry, JsonDecodeError> fromJson(const QJsonValue &value,
                                                                           const QStringList &path = {});

    bool operator==(const InstitutionCatalogEntry &) const = default;
};

size_t qHash(const InstitutionCatalogEntry &entry, size_t seed = 0);
