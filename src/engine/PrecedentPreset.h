#pragma once

#include "foundation/json/JsonDecodeError.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QString>
#include <QStringList>

#include <tl/expected.hpp>

// A named selection of precedents of one matter type, kept so that the same set can be selected
// again in one step. Stored as a JSON object whose keys are the member names; every key is
// required.
struct PrecedentPreset final
{
    // Upper-case hyphenated UUID text; deletion goes by it.
    QString id;
    QString name;
    // Compared exactly.
    QString matterType;
    // Each relative to the matter type's precedents folder.
    QStringList relativePaths;
    // Stored as seconds since 1 January 2001 00:00:00 UTC.
    QDateTime createdDate;

    static tl::expected<PrecedentPreset, JsonDecodeError> fromJson(const QJsonValue &value,
                                                                   const QStringList &path = {});
    QJsonObject toJson() const;

    // The preset's precedents that can be used now: those that exist as files in `precedentsFolder`
    // (never outside it, even through "..", an absolute path or a symbolic link) and are not
    // superseded copies. Exclusion is judged on the path below `templatesRoot` (the
    // configured templates root; the precedents folder when empty or not above it), so the pack and
    // precedents folders' own names count.
    QSet<QString> availableURLs(const QString &precedentsFolder, const QString &templatesRoot = {}) const;

    bool operator==(const PrecedentPreset &) const = default;
};
