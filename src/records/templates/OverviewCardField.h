#pragma once

#include "foundation/json/JsonDecodeError.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <tl/expected.hpp>

#include <optional>

class JsonObjectWriter;

// One row of an overview card: a labelled field value. Identified by `id`.
struct OverviewCardField final
{
    QString id;
    QString label;
    QString key;
    bool copyable = false;
    // A system symbol name drawn with the row.
    std::optional<QString> icon;

    static tl::expected<OverviewCardField, JsonDecodeError> fromJson(const QJsonValue &value,
                                                                     const QStringList &path = {});
    void writeJson(JsonObjectWriter &writer) const;
    QJsonObject toJson() const;
};
