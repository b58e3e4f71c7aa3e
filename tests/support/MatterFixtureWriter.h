#pragma once

#include "records/CalendarEntry.h"
#include "records/MatterInstitution.h"
#include "records/MatterMetadata.h"
#include "records/PlainDate.h"

#include <QDateTime>
#include <QString>

#include <optional>

// Writes matter folders with their metadata files under one matters root, for tests that read a
// practice: each folder holds "<number>-matter.json" as the application saves it.
class MatterFixtureWriter final
{
public:
    explicit MatterFixtureWriter(QString root);

    const QString &root() const { return m_root; }

    // A matter with the required members only: version 2.0, the number, "<number> title", the type
    // and the creation time.
    static MatterMetadata matter(const QString &number, const QString &type, const QDateTime &created);
    // An active calendar entry on `date`.
    static CalendarEntry entry(const QString &id, const std::optional<PlainDate> &date, bool hardDeadline,
                               CalendarEntry::Status status = CalendarEntry::Status::active,
                               const std::optional<QString> &ruleID = std::nullopt);
    // An institution whose notice went out at `noticeSentAt` (none: never written to).
    static MatterInstitution institution(const QString &name, const std::optional<QDateTime> &noticeSentAt,
                                         NotificationStatus status = NotificationStatus::sent);

    // Saves `metadata` in the folder `folderName` under the root (made when missing); the folder's
    // path. A failed write fails the running test.
    QString write(const QString &folderName, const MatterMetadata &metadata) const;
    // Writes `contents` to `relative` under the root (folders made) with the modification time
    // `modified`; the file's path.
    QString writeFile(const QString &relative, const QDateTime &modified, const QByteArray &contents = "x") const;

private:
    QString m_root;
};
