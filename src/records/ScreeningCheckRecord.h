#pragma once

#include "foundation/json/EnumCoding.h"
#include "foundation/json/JsonDecodeError.h"
#include "foundation/json/JsonEncodeError.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <tl/expected.hpp>

#include <optional>

class JsonObjectWriter;

// The result of a sanctions or PEP search, lowest first; stored by raw value.
enum class ScreeningOutcome {
    clear,
    possibleMatch,
    match
};

template <>
struct EnumCoding<ScreeningOutcome>
{
    static constexpr auto table = RawValueTable<ScreeningOutcome, 3>({{
        {ScreeningOutcome::clear, "clear"},
        {ScreeningOutcome::possibleMatch, "possibleMatch"},
        {ScreeningOutcome::match, "match"},
    }});
};

// The operator's decision on a screening run; stored by raw value.
enum class ScreeningDisposition {
    recorded,
    reviewedNoTrueMatch
};

template <>
struct EnumCoding<ScreeningDisposition>
{
    static constexpr auto table = RawValueTable<ScreeningDisposition, 2>({{
        {ScreeningDisposition::recorded, "recorded"},
        {ScreeningDisposition::reviewedNoTrueMatch, "reviewedNoTrueMatch"},
    }});
};

// One confirmed sanctions and PEP screening check, kept in the matter metadata's
// `screeningChecks`. A record without `disposition` is a plain recorded check.
struct ScreeningCheckRecord
{
    QUuid id;
    QDateTime checkedAt;
    QString operatorName;
    QStringList partyNames;
    ScreeningOutcome sanctionsOutcome = ScreeningOutcome::clear;
    ScreeningOutcome pepOutcome = ScreeningOutcome::clear;
    std::optional<QString> sanctionsDataDate;
    std::optional<QString> pepDataDate;
    std::optional<QString> sanctionsSHA256;
    std::optional<QString> pepSHA256;
    std::optional<QString> evidencePDFFileName;
    std::optional<QString> evidenceJSONFileName;
    std::optional<ScreeningDisposition> disposition;

    void writeJson(JsonObjectWriter &writer) const;

    tl::expected<QJsonObject, JsonEncodeError> toJson() const;
    static tl::expected<ScreeningCheckRecord, JsonDecodeError> fromJson(const QJsonValue &value,
                                                                        const QStringList &path = {});

    bool operator==(const ScreeningCheckRecord &) const = default;
};
