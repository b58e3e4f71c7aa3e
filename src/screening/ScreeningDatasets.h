#pragma once

#include "foundation/json/JsonDecodeError.h"
#include "screening/PEPEntry.h"
#include "screening/SanctionsEntry.h"
#include "screening/ScreeningStaleness.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <tl/expected.hpp>

#include <optional>

// The decoded sanctions list file.
struct SanctionsDataset final
{
    std::optional<QString> lastUpdated; // ISO 8601 date-time text, as the file states it
    std::optional<QString> source;
    std::optional<QString> downloadUrl;
    std::optional<qint64> totalEntries;
    std::optional<QString> sha256;
    QList<SanctionsEntry> entries;

    static tl::expected<SanctionsDataset, JsonDecodeError> fromJson(const QJsonValue &value,
                                                                    const QStringList &path = {});

    bool operator==(const SanctionsDataset &) const = default;
};

// The decoded PEP list file.
struct PEPDataset final
{
    std::optional<QString> lastUpdated;
    std::optional<QString> source;
    std::optional<QString> downloadUrl;
    std::optional<qint64> totalPersons;
    std::optional<QString> sha256;
    QList<PEPEntry> entries;

    static tl::expected<PEPDataset, JsonDecodeError> fromJson(const QJsonValue &value, const QStringList &path = {});

    bool operator==(const PEPDataset &) const = default;
};

// Both lists as loaded for one run: decoded, as whole texts for the search, with the digests the
// files declared, where they came from and how old they are.
struct ScreeningDatasets final
{
    SanctionsDataset sanctions;
    PEPDataset pep;
    QString sanctionsRawJSON;
    QString pepRawJSON;
    std::optional<QString> sanctionsSHA256;
    std::optional<QString> pepSHA256;
    bool fromCache = false; // both files came from the local copy
    ScreeningStaleness staleness;

    bool operator==(const ScreeningDatasets &) const = default;
};
