#pragma once

#include "notion/NotionFailure.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QUrlQuery>

#include <tl/expected.hpp>

#include <optional>

// One request of the Notion API before it is sent: the method, the path under the API base, the
// URL query and the JSON body. Paths holding an id are built by forObject(), which refuses ids
// that are not Notion ids.
struct NotionRequest
{
    enum class Method {
        Get,
        Post,
        Patch
    };

    Method method = Method::Get;
    QString path; // "/pages/<id>", "/search" ...
    QUrlQuery query;
    std::optional<QJsonObject> body;

    // A fixed path ("/search", "/pages", "/databases", "/users", "/comments").
    static NotionRequest make(Method method, const QString &path, std::optional<QJsonObject> body = {});
    // "/<collection>/<id><tail>", e.g. forObject(Post, "databases", id, "/query", body).
    static tl::expected<NotionRequest, CRMError> forObject(Method method, const QString &collection, const QString &id,
                                                           const QString &tail = {},
                                                           std::optional<QJsonObject> body = {});

    QByteArray verb() const;
    // The compact JSON text of the body; empty without one.
    QByteArray bodyBytes() const;
};
