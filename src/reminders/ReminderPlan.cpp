#include "reminders/ReminderPlan.h"

#include "foundation/concurrency/WorkerPool.h"
#include "foundation/text/TextTrimming.h"
#include "records/PlainDate.h"
#include "reminders/DigestJson.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QTextBoundaryFinder>
#include <QTime>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>

namespace {

const QString kDefaultDeliveryTime = QStringLiteral("09:00");

bool isIdentifierCharacter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
        || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') || c == QLatin1Char('_')
        || c == QLatin1Char('-');
}

// "HH:mm": exactly two non-empty parts around one colon, hour 0-23, minute 0-59.
std::optional<std::pair<int, int>> parseHourMinute(const QString &text)
{
    const QList<QStringView> parts = QStringView(text).split(QLatin1Char(':'));
    if (parts.size() != 2 || parts[0].isEmpty() || parts[1].isEmpty())
        return std::nullopt;
    const auto hour = readDecimalInteger(parts[0]);
    const auto minute = readDecimalInteger(parts[1]);
    if (!hour || !minute || *hour < 0 || *hour > 23 || *minute < 0 || *minute > 59)
        return std::nullopt;
    return std::pair<int, int>{static_cast<int>(*hour), static_cast<int>(*minute)};
}

void sortByFireAt(QList<ScheduledReminder> &reminders)
{
    std::stable_sort(reminders.begin(), reminders.end(),
                     [](const ScheduledReminder &a, const ScheduledReminder &b) { return a.fireAt < b.fireAt; });
}

// A hard deadline keeps only its next two reminders.
void keepNextTwo(QList<ScheduledReminder> &reminders)
{
    sortByFireAt(reminders);
    if (reminders.size() > 2)
        reminders.resize(2);
}

ScheduledReminder makeReminder(const QString &matterNumber, const QString &blockId, const QString &dateId,
                               int offsetDays, const QDateTime &fireAt, const QString &title, const QString &body,
                               const QString &folderPath)
{
    ScheduledReminder reminder;
    reminder.notificationIdentifier = ReminderPlan::notificationIdentifier(matterNumber, blockId, offsetDays);
    reminder.matterNumber = matterNumber;
    reminder.notificationBlockId = blockId;
    reminder.dateId = dateId;
    reminder.offsetDays = offsetDays;
    reminder.fireAt = fireAt;
    reminder.title = title;
    reminder.body = body;
    reminder.matterFolderPath = folderPath;
    return reminder;
}

bool isPlannable(const std::optional<QDateTime> &fireAt, const QDateTime &now, const QDateTime &limit)
{
    return fireAt && *fireAt > now && *fireAt <= limit;
}

} // namespace

tl::expected<ReminderPlan::Lists, BuildCandidatesError> ReminderPlan::build(const Input &input)
{
    const QFileInfo root(input.mattersRoot);
    if (!root.exists())
        return tl::unexpected(BuildCandidatesError::mattersRootUnreadable(
            QStringLiteral("The folder “") + input.mattersRoot + QStringLiteral("” doesn’t exist.")));
    if (!root.isDir())
        return tl::unexpected(BuildCandidatesError::mattersRootUnreadable(QStringLiteral("“") + input.mattersRoot
                                                                          + QStringLiteral("” is not a folder.")));
    if (!root.isReadable() || !root.isExecutable())
        return tl::unexpected(
            BuildCandidatesError::mattersRootUnreadable(QStringLiteral("You don’t have permission to view the folder “")
                                                        + input.mattersRoot + QStringLiteral("”.")));

    QStringList folders;
    const QFileInfoList entries =
        QDir(input.mattersRoot).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
    folders.reserve(entries.size());
    for (const QFileInfo &entry : entries)
        folders.append(entry.absoluteFilePath());

    // Matters are read and planned side by side; the lists keep the order of the folder listing.
    const QList<Lists> perMatter =
        QtConcurrent::blockingMapped<QList<Lists>>(&workerPool(), folders, [&input](const QString &folder) {
            Lists lists;
            if (const auto matter = MatterMetadata::load(folder))
                addMatterReminders(*matter, folder, input, lists);
            return lists;
        });
    Lists lists;
    for (const Lists &matterLists : perMatter) {
        lists.priority.append(matterLists.priority);
        lists.ordinary.append(matterLists.ordinary);
    }
    return lists;
}

void ReminderPlan::addMatterReminders(const MatterMetadata &matter, const QString &folderPath, const Input &input,
                                      Lists &lists)
{
    if (input.mutedMatters.contains(matter.matterNumber))
        return;
    const QString body = reminderBody(matter);
    if (input.institutionRemindersEnabled)
        lists.ordinary.append(institutionFollowUpReminders(matter, body, folderPath, input.now, input.shortHorizon));

    if (!matter.calendar || matter.calendar->entries.isEmpty())
        return;
    const auto calendar = input.calendars.constFind(matter.matterType);
    if (calendar == input.calendars.constEnd())
        return;
    const QList<CalendarEntry> &entries = matter.calendar->entries;

    QHash<QString, const CalendarEntry *> byID;
    for (const CalendarEntry &entry : entries)
        byID.insert(entry.id, &entry);

    const QList<TemplateCalendarNotification> notifications =
        calendar->notifications.value_or(QList<TemplateCalendarNotification>{});
    QSet<QString> covered;
    for (const TemplateCalendarNotification &notification : notifications) {
        covered.insert(notification.dateId);
        const CalendarEntry *entry = byID.value(notification.dateId);
        if (!entry || entry->status != CalendarEntry::Status::active || !entry->date)
            continue;
        const QString deliveryTime = notification.deliveryTime.value_or(input.defaultDeliveryTime);
        const bool hard = entry->hardDeadline == true;
        QList<int> leadDays;
        QString blockId;
        QDateTime limit;
        if (hard) {
            leadDays = notification.offsetDays.isEmpty() ? input.defaultHardDeadlineLeadDays : notification.offsetDays;
            blockId = QStringLiteral("hard.") + entry->id;
            limit = input.longHorizon;
        } else {
            if (!input.matterRemindersEnabled)
                continue;
            leadDays = notification.offsetDays;
            blockId = notification.id;
            limit = input.shortHorizon;
        }
        QList<ScheduledReminder> kept;
        for (const int days : std::as_const(leadDays)) {
            const auto fireAt = fireTime(*entry->date, days, deliveryTime);
            if (!isPlannable(fireAt, input.now, limit))
                continue;
            kept.append(makeReminder(matter.matterNumber, blockId, entry->id, days, *fireAt,
                                     reminderTitle(*entry, days), body, folderPath));
        }
        if (hard) {
            keepNextTwo(kept);
            lists.priority.append(kept);
        } else {
            lists.ordinary.append(kept);
        }
    }

    for (const CalendarEntry &entry : entries) {
        if (entry.hardDeadline != true || entry.status != CalendarEntry::Status::active || !entry.date
            || covered.contains(entry.id))
            continue;
        lists.priority.append(hardDeadlineReminders(entry, matter.matterNumber, body, folderPath, input.now,
                                                    input.longHorizon, input.defaultHardDeadlineLeadDays));
    }
}

QString ReminderPlan::notificationIdentifier(const QString &matterNumber, const QString &blockId, int offsetDays)
{
    return QStringLiteral("vellox.m.") + sanitizeIdentifierComponent(matterNumber) + QLatin1Char('.')
        + sanitizeIdentifierComponent(blockId) + QStringLiteral(".d") + QString::number(offsetDays);
}

QString ReminderPlan::sanitizeIdentifierComponent(const QString &text)
{
    QString out;
    out.reserve(text.size());
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = graphemes.toNextBoundary(); end != -1; end = graphemes.toNextBoundary()) {
        const QStringView cluster = QStringView(text).mid(start, end - start);
        if (cluster.size() == 1 && isIdentifierCharacter(cluster.front()))
            out.append(cluster.front());
        else
            out.append(QLatin1Char('_'));
        start = end;
    }
    return out;
}

QString ReminderPlan::reminderBody(const MatterMetadata &matter)
{
    QString line = matter.matterNumber;
    if (matter.clients && !matter.clients->isEmpty() && !matter.clients->first().surname.isEmpty())
        line += QLatin1Char(' ') + matter.clients->first().surname.toUpper();
    const auto address = matter.customData.constFind(QStringLiteral("property.address"));
    if (address != matter.customData.constEnd()) {
        const QStringView trimmed = trimmedSpacesAndTabs(address.value());
        if (!trimmed.isEmpty()) {
            const qsizetype comma = trimmed.indexOf(QLatin1Char(','));
            line += QStringLiteral(" · ") + (comma < 0 ? trimmed : trimmed.left(comma));
        }
    }
    return line;
}

QString ReminderPlan::relativePhrase(int offsetDays)
{
    if (offsetDays == 1)
        return QStringLiteral("yesterday");
    if (offsetDays == 0)
        return QStringLiteral("today");
    if (offsetDays == -1)
        return QStringLiteral("tomorrow");
    if (offsetDays == -7)
        return QStringLiteral("in 1 week");
    if (offsetDays < 0) {
        const qint64 ahead = -static_cast<qint64>(offsetDays);
        if (ahead == 14 || (ahead >= 15 && ahead % 7 == 0))
            return QStringLiteral("in ") + QString::number(ahead / 7) + QStringLiteral(" weeks");
        return QStringLiteral("in ") + QString::number(ahead) + QStringLiteral(" days");
    }
    return QString::number(offsetDays) + QStringLiteral(" days ago");
}

QString ReminderPlan::reminderTitle(const CalendarEntry &entry, int offsetDays)
{
    return entry.title + QLatin1Char(' ') + relativePhrase(offsetDays);
}

std::optional<QDateTime> ReminderPlan::fireTime(const PlainDate &date, int offsetDays, const QString &deliveryTime)
{
    const PlainDate day = date.adding(offsetDays);
    if (!PlainDate::isValid(day.year, day.month, day.day))
        return std::nullopt;
    const auto [hour, minute] = parseHourMinute(deliveryTime).value_or(std::pair<int, int>{0, 0});
    const QDate qdate(static_cast<int>(day.year), static_cast<int>(day.month), static_cast<int>(day.day));
    QDateTime instant(qdate, QTime(hour, minute), PlainDate::sydneyTimeZone());
    // A wall time skipped when daylight saving starts moves forward by the skipped hour.
    if (!instant.isValid())
        instant = QDateTime(qdate, QTime(0, 0), PlainDate::sydneyTimeZone()).addSecs(hour * 3600 + minute * 60);
    if (!instant.isValid())
        return std::nullopt;
    return instant.toUTC();
}

QList<ScheduledReminder> ReminderPlan::hardDeadlineReminders(const CalendarEntry &entry, const QString &matterNumber,
                                                             const QString &body, const QString &folderPath,
                                                             const QDateTime &now, const QDateTime &horizon,
                                                             const QList<int> &leadDays)
{
    QList<ScheduledReminder> kept;
    if (!entry.date)
        return kept;
    const QString blockId = QStringLiteral("hard.") + entry.id;
    for (const int days : leadDays) {
        const auto fireAt = fireTime(*entry.date, days, kDefaultDeliveryTime);
        if (isPlannable(fireAt, now, horizon))
            kept.append(makeReminder(matterNumber, blockId, entry.id, days, *fireAt, reminderTitle(entry, days), body,
                                     folderPath));
    }
    keepNextTwo(kept);
    return kept;
}

QList<ScheduledReminder> ReminderPlan::institutionFollowUpReminders(const MatterMetadata &matter, const QString &body,
                                                                    const QString &folderPath, const QDateTime &now,
                                                                    const QDateTime &horizon)
{
    QList<ScheduledReminder> reminders;
    if (!matter.institutions)
        return reminders;
    for (const MatterInstitution &institution : *matter.institutions) {
        if (institution.status == NotificationStatus::complete)
            continue;
        const auto lastContact = institution.lastContactDate();
        if (!lastContact || !lastContact->isValid())
            continue;
        const QDateTime due = lastContact->toTimeZone(PlainDate::sydneyTimeZone()).addDays(14);
        if (!due.isValid())
            continue;
        const auto fireAt = PlainDate::fromDate(due, PlainDate::sydneyTimeZone())
                                .date(kDefaultDeliveryTime, PlainDate::sydneyTimeZone());
        if (!fireAt || !isPlannable(fireAt->toUTC(), now, horizon))
            continue;
        const QString id = institution.id.toString(QUuid::WithoutBraces).toUpper();
        reminders.append(makeReminder(matter.matterNumber, QStringLiteral("institution_followup_") + id, id, 0,
                                      fireAt->toUTC(), QStringLiteral("Follow up ") + institution.name, body,
                                      folderPath));
    }
    return reminders;
}

QString ReminderPlan::planFingerprint(QList<ScheduledReminder> reminders)
{
    std::stable_sort(reminders.begin(), reminders.end(), [](const ScheduledReminder &a, const ScheduledReminder &b) {
        return a.notificationIdentifier < b.notificationIdentifier;
    });
    QJsonArray array;
    for (const ScheduledReminder &reminder : std::as_const(reminders))
        array.append(reminder.toJson());
    return DigestJson::sha256Hex(DigestJson::encode(array));
}
