#pragma once

#include "foundation/json/JsonDecodeError.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <tl/expected.hpp>

#include <optional>

// The engine's answer to a workbook update ("update-workbook").
struct WorkbookResult final
{
    bool success = false;
    std::optional<QString> error;
    std::optional<int> fieldsUpdated;
    // The name of the sheet that was written.
    std::optional<QString> sheet;

    static tl::expected<WorkbookResult, JsonDecodeError> fromJson(const QJsonValue &value,
                                                                  const QStringList &path = {});
    static tl::expected<WorkbookResult, JsonDecodeError> fromJsonData(const QByteArray &data);
    QJsonObject toJson() const;

    bool operator==(const WorkbookResult &) const = default;
};
