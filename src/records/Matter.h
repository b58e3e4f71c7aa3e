#pragma once

#include "foundation/json/EnumCoding.h"
#include "foundation/json/JsonDecodeError.h"
#include "foundation/json/JsonEncodeError.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <tl/expected.hpp>

#include <optional>

// A matter as the practice's Notion matters database holds it (one page). Distinct from the
// matter's own metadata file.
struct Matter
{
    // Stored by raw value, which is also the display text.
    enum class MatterStatus {
        open,
        active,
        closed,
        completed,
        archived,
        onHold,
        notStarted
    };

    QString id; // the Notion page
    QString matterNumber;
    QString matterName;
    QString matterType;
    QString clientId;
    MatterStatus status = MatterStatus::open;
    std::optional<QString> fileReference;
    std::optional<QDateTime> openDate;
    std::optional<QDateTime> closeDate;
    std::optional<QString> notes;
    std::optional<QString> property;
    std::optional<QString> scPacketNo;
    std::optional<QString> personActing;

    // The status for a Notion status text: exact matches of "Active", "Completed", "Closed",
    // "On Hold" and "Not started"; any other text (including "Open" and "Archived") is open.
    static MatterStatus statusFromNotion(QStringView notionStatus);

    // The 13 "matter.*" document fields, every one present (absent members give "").
    QHash<QString, QString> templateFieldValues() const;

    tl::expected<QJsonObject, JsonEncodeError> toJson() const;
    static tl::expected<Matter, JsonDecodeError> fromJson(const QJsonValue &value, const QStringList &path = {});

    bool operator==(const Matter &) const = default;
};

size_t qHash(const Matter &matter, size_t seed = 0);

template <>
struct EnumCoding<Matter::MatterStatus>
{
    static constexpr auto table = RawValueTable<Matter::MatterStatus, 7>({{
        {Matter::MatterStatus::open, "Open"},
        {Matter::MatterStatus::active, "Active"},
        {Matter::MatterStatus::closed, "Closed"},
        {Matter::MatterStatus::completed, "Completed"},
        {Matter::MatterStatus::archived, "Archived"},
        {Matter::MatterStatus::onHold, "On Hold"},
        {Matter::MatterStatus::notStarted, "Not started"},
    }});
};
