#pragma once

#include "engine/GeneratedDocument.h"

#include <QByteArray>

// The engine's answer to a render ("render-docs").
struct RenderResult final
{
    // Counts of the run.
    struct RenderSummary final
    {
        int total = 0;
        int successful = 0;
        int failed = 0;

        static tl::expected<RenderSummary, JsonDecodeError> fromJson(const QJsonValue &value, const QStringList &path);
        QJsonObject toJson() const;
        bool operator==(const RenderSummary &) const = default;
    };

    bool success = false;
    QList<GeneratedDocument> generated;
    // Run-level error messages.
    QStringList errors;
    std::optional<RenderSummary> summary;

    static tl::expected<RenderResult, JsonDecodeError> fromJson(const QJsonValue &value, const QStringList &path = {});
    static tl::expected<RenderResult, JsonDecodeError> fromJsonData(const QByteArray &data);
    QJsonObject toJson() const;

    bool operator==(const RenderResult &) const = default;
};
