#pragma once

#include "foundation/json/JsonDecodeError.h"

#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <tl/expected.hpp>

#include <optional>

class JsonObjectWriter;

// One listed party of the sanctions list, as the data set holds it and as a search reports a hit
// (then with the search's match score).
//
// `aliases` reads each element of the JSON array as a plain string or as an object with a text
// `name` (its `type` is not kept); empty texts are dropped and a list left empty is absent. It is
// written back as an array of strings.
struct SanctionsEntry final
{
    QString id;
    QString name;
    std::optional<QString> type;
    std::optional<QStringList> aliases;
    std::optional<QString> dateOfBirth;
    std::optional<QString> placeOfBirth;
    std::optional<QString> citizenship;
    std::optional<QString> address;
    std::optional<QString> additionalInformation;
    std::optional<QString> listingInformation;
    std::optional<QString> committees;
    std::optional<QString> controlDate;
    std::optional<double> score;

    void writeJson(JsonObjectWriter &writer) const;
    static tl::expected<SanctionsEntry, JsonDecodeError> fromJson(const QJsonValue &value,
                                                                  const QStringList &path = {});

    bool operator==(const SanctionsEntry &) const = default;
};
