#pragma once

#include "foundation/json/JsonDecodeError.h"
#include "foundation/settings/StarterFile.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <tl/expected.hpp>

#include <optional>

// A starter file as the settings export carries it: without its identifier, so that the machine
// that imports it gives the entry an identifier of its own.
struct ShareableStarterFile
{
    QString sourcePath;
    QString destinationFolder;
    std::optional<QString> description;

    static ShareableStarterFile from(const StarterFile &file);
    // A configured entry with a newly generated identifier.
    StarterFile toStarterFile() const;

    // "sourcePath", "destinationFolder" and "description" (left out when there is none).
    QJsonObject toJson() const;
    // Needs "sourcePath" and "destinationFolder"; "description" may be absent.
    static tl::expected<ShareableStarterFile, JsonDecodeError> decode(const QJsonValue &value, const QStringList &path);

    friend bool operator==(const ShareableStarterFile &, const ShareableStarterFile &) = default;
};
