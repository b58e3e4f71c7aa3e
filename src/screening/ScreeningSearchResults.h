#pragma once

#include "foundation/json/JsonDecodeError.h"
#include "records/ScreeningCheckRecord.h"
#include "screening/PEPEntry.h"
#include "screening/SanctionsEntry.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <tl/expected.hpp>

#include <optional>

class JsonObjectWriter;

// The sanctions side of one name's search: its exact and its partial (fuzzy) hits.
struct SanctionsSearchResult final
{
    QString searchTerm;
    std::optional<QString> searchDate; // as the search states them
    std::optional<QString> dataDate;
    QList<SanctionsEntry> exact;
    QList<SanctionsEntry> fuzzy;

    // match with an exact hit, possibleMatch with only partial ones, else clear.
    ScreeningOutcome outcome() const;

    void writeJson(JsonObjectWriter &writer) const;
    static tl::expected<SanctionsSearchResult, JsonDecodeError> fromJson(const QJsonValue &value,
                                                                         const QStringList &path = {});

    bool operator==(const SanctionsSearchResult &) const = default;
};

// The PEP side of one name's search.
struct PEPSearchResult final
{
    QString searchTerm;
    std::optional<QString> searchDate;
    QList<PEPEntry> exact;
    QList<PEPEntry> fuzzy;

    ScreeningOutcome outcome() const;

    void writeJson(JsonObjectWriter &writer) const;
    static tl::expected<PEPSearchResult, JsonDecodeError> fromJson(const QJsonValue &value,
                                                                   const QStringList &path = {});

    bool operator==(const PEPSearchResult &) const = default;
};

// One party of a run: the name as it was searched and both lists' results.
struct PartyScreeningResult final
{
    QString partyName;
    SanctionsSearchResult sanctions;
    PEPSearchResult pep;

    void writeJson(JsonObjectWriter &writer) const;
    static tl::expected<PartyScreeningResult, JsonDecodeError> fromJson(const QJsonValue &value,
                                                                        const QStringList &path = {});

    bool operator==(const PartyScreeningResult &) const = default;
};
