#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// One file copied into every new matter folder: `sourcePath` (relative to the matter type's source
// root) goes into the matter subfolder `destinationFolder`.
struct StarterFile
{
    QUuid id;
    QString sourcePath;
    QString destinationFolder;
    std::optional<QString> description;

    // A new entry with a fresh random identifier.
    static StarterFile make(const QString &sourcePath, const QString &destinationFolder,
                            std::optional<QString> description = std::nullopt);

    // The default list: made once per process, one entry (the office accounting spreadsheet).
    static const QList<StarterFile> &defaultStarterFiles();

    // The entry's own JSON form: "id", "sourcePath", "destinationFolder" and "description" (left
    // out when there is none). Reading needs the first three; anything else gives no entry.
    QJsonObject toJson() const;
    static std::optional<StarterFile> fromJson(const QJsonObject &object);

    friend bool operator==(const StarterFile &, const StarterFile &) = default;
};
