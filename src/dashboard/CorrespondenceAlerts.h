#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The alerts file an outside filing run leaves under the matters root, and the notification it
// leads to.
namespace CorrespondenceAlerts {

// ".vuvurozid/alerts-today.json", relative to the matters root.
inline constexpr auto kRelativePath = ".vuvurozid/alerts-today.json";

struct Entry
{
    QString matter; // the matter's number
    QString folder; // the matter folder's name
    bool operator==(const Entry &) const = default;
};

struct File
{
    QString date; // yyyy-MM-dd, the run's day in Sydney
    QString runId;
    QList<Entry> alerted;
    bool operator==(const File &) const = default;
};

// The new run's announcement.
struct Alert
{
    QString runId;
    QString body;                        // up to three names, then ", and N more"
    std::optional<QString> matterNumber; // when the run names exactly one matter
    bool operator==(const Alert &) const = default;
};

// The file's record; none when it is not JSON or a required key is missing or mistyped.
std::optional<File> decode(const QByteArray &data);

// The alert for a file read (`data`, none when it could not be read) on `today` (yyyy-MM-dd in
// Sydney), none when there is nothing new to announce: unreadable, another day's, the run already
// notified, or no matters named.
std::optional<Alert> alertFor(const std::optional<QByteArray> &data, const QString &today,
                              const std::optional<QString> &lastNotifiedRunId);

// The client part of a correspondence folder's name: the name after a leading token that holds a
// digit (one trailing hyphen dropped) and " - " or a blank, up to the next " - ", trimmed. The name
// unchanged when there is no such token or that part is empty or only hyphens.
QString displayName(const QString &folder);

} // namespace CorrespondenceAlerts
