#pragma once

#include "foundation/json/JsonDecodeError.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <tl/expected.hpp>

#include <optional>

class JsonObjectWriter;

// One politically exposed person of the PEP list, as the data set holds it and as a search reports
// a hit (then with the search's match score).
struct PEPEntry final
{
    // One office the person holds.
    struct Role
    {
        std::optional<QString> title;
        std::optional<QString> organisation;
        std::optional<QString> organisationAcronym;
        std::optional<QString> roleType;

        void writeJson(JsonObjectWriter &writer) const;
        static tl::expected<Role, JsonDecodeError> fromJson(const QJsonValue &value, const QStringList &path = {});

        bool operator==(const Role &) const = default;
    };

    QString id;
    std::optional<QString> name;
    std::optional<QString> firstName;
    std::optional<QString> lastName;
    std::optional<QString> personalTitle;
    std::optional<QList<Role>> roles;
    std::optional<double> score;

    void writeJson(JsonObjectWriter &writer) const;
    static tl::expected<PEPEntry, JsonDecodeError> fromJson(const QJsonValue &value, const QStringList &path = {});

    bool operator==(const PEPEntry &) const = default;
};
