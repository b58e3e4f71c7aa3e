#pragma once

#include "records/CalendarEntry.h"
#include "records/MatterInstitution.h"
#include "records/MatterMetadata.h"
#include "records/templates/TemplateCalendar.h"
#include "reminders/BuildCandidatesError.h"
#include "reminders/ScheduledReminder.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <tl/expected.hpp>

#include <optional>

// Which reminders should be pending right now, read from every matter folder under the matters
// root: the template's calendar notifications on the matter's compiled dates, default reminders
// for hard deadlines no notification covers, and follow-ups of contacted estate institutions.
// Pure: reads files, writes and logs nothing, keeps no state. Runs off the main thread.
class ReminderPlan final
{
public:
    struct Input
    {
        QString mattersRoot;
        QSet<QString> mutedMatters;
        bool institutionRemindersEnabled = true;
        QDateTime now;
        QDateTime shortHorizon;
        // Template name to calendar, for templates read from their own matter.json.
        QHash<QString, TemplateCalendar> calendars;
        QString defaultDeliveryTime = QStringLiteral("09:00");
        QList<int> defaultHardDeadlineLeadDays{-90, -30, -14, -7, -1, 0};
        QDateTime longHorizon;
        bool matterRemindersEnabled = true;
    };

    struct Lists
    {
        QList<ScheduledReminder> priority; // reminders of hard-deadline dates
        QList<ScheduledReminder> ordinary; // everything else, institution follow-ups included
    };

    static tl::expected<Lists, BuildCandidatesError> build(const Input &input);

    // The reminders of one matter's metadata (already read from `folderPath`).
    static void addMatterReminders(const MatterMetadata &matter, const QString &folderPath, const Input &input,
                                   Lists &lists);

    // "vellox.m.<matter>.<block>.d<offset>" with both texts sanitised.
    static QString notificationIdentifier(const QString &matterNumber, const QString &blockId, int offsetDays);
    // Every user-perceived character other than an ASCII letter, digit, ".", "_" or "-" becomes "_".
    static QString sanitizeIdentifierComponent(const QString &text);
    // "<number> <SURNAME> · <street part of the address>", each later part only when known.
    static QString reminderBody(const MatterMetadata &matter);
    static QString relativePhrase(int offsetDays);
    static QString reminderTitle(const CalendarEntry &entry, int offsetDays);
    // The instant `offsetDays` after `date` at the "HH:mm" delivery time (midnight when unreadable)
    // in Sydney; none when no such instant exists.
    static std::optional<QDateTime> fireTime(const PlainDate &date, int offsetDays, const QString &deliveryTime);
    // The next two default reminders of a hard deadline inside (now, horizon].
    static QList<ScheduledReminder> hardDeadlineReminders(const CalendarEntry &entry, const QString &matterNumber,
                                                          const QString &body, const QString &folderPath,
                                                          const QDateTime &now, const QDateTime &horizon,
                                                          const QList<int> &leadDays);
    static QList<ScheduledReminder> institutionFollowUpReminders(const MatterMetadata &matter, const QString &body,
                                                                 const QString &folderPath, const QDateTime &now,
                                                                 const QDateTime &horizon);
    // SHA-256 (lower-case hex) of the reminders sorted by identifier, as compact sorted-key JSON.
    static QString planFingerprint(QList<ScheduledReminder> reminders);

    ReminderPlan() = delete;
};
