#pragma once

#include "foundation/json/JsonDecodeError.h"
#include "records/templates/OverviewCardField.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <tl/expected.hpp>

class JsonObjectWriter;

// One card of a matter's overview, as stored in "overview" of matter.json and of a matter's
// metadata file. Identified by `id`.
struct OverviewCard final
{
    QString id;
    QString title;
    QString icon;
    QList<OverviewCardField> fields;

    static tl::expected<OverviewCard, JsonDecodeError> fromJson(const QJsonValue &value, const QStringList &path = {});
    void writeJson(JsonObjectWriter &writer) const;
    QJsonObject toJson() const;
};
