#pragma once

#include "foundation/json/JsonDecodeError.h"
#include "foundation/json/JsonEncodeError.h"
#include "records/LeadEnumerations.h"
#include "records/RecordFileError.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <tl/expected.hpp>

#include <optional>

// The anchor file "lead.json" that ties a lead's folder to its Notion page. Every member but
// `convertedMatterNumber` is required in the file.
struct LeadAnchor
{
    QString version = QStringLiteral("1.0");
    QUuid leadId;
    QString notionPageId;
    QDateTime createdAt;
    QString originalFolderName; // the folder's own name when the anchor was written
    LeadSyncStatus syncStatus = LeadSyncStatus::synced;
    std::optional<QString> convertedMatterNumber;

    // "lead.json".
    static QString fileName();

    tl::expected<QJsonObject, JsonEncodeError> toJson() const;
    static tl::expected<LeadAnchor, JsonDecodeError> fromJson(const QJsonValue &value, const QStringList &path = {});
    // Pretty-printed, keys sorted.
    tl::expected<QByteArray, JsonEncodeError> encoded() const;
    static tl::expected<LeadAnchor, JsonDecodeError> decoded(const QByteArray &data);

    // Reads the folder's lead.json (readFailed, or malformed with the decoding failure).
    static tl::expected<LeadAnchor, RecordFileError> load(const QString &folder);
    // Writes the folder's lead.json atomically, refusing a symbolic link at the file or at any folder
    // between the matters root and it.
    tl::expected<void, RecordFileError> save(const QString &folder, const QString &mattersRoot) const;

    bool operator==(const LeadAnchor &) const = default;
};
