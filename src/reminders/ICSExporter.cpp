/*
 * Builds an iCalendar text from a matter's calendar and saves it where the user chooses.
 * exportWithSavePanel() stops early when no entry is active; otherwise document() collects
 * unfolded content lines, event() adds those of each active entry, and joinLines() folds them and
 * adds the line ends. Free text passes through escapeText() before it enters a line, and folding
 * comes last because it counts the bytes of the finished line. The text is built by static
 * functions that work on their arguments alone, so the same calendar, matter and time give the
 * same text.
 */
#include "reminders/ICSExporter.h"

#include "foundation/files/AtomicFile.h"
#include "foundation/logging/Logger.h"
#include "foundation/text/TextTrimming.h"
#include "foundation/time/Clock.h"
#include "platform/DialogService.h"
#include "records/PlainDate.h"
#include "reminders/UrlOpener.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTime>
#include <QTimeZone>

#include <algorithm>

namespace {

const QString kSydney = QStringLiteral("Australia/Sydney");

// Pads with zeros to the eight digits an iCalendar date needs: 5 March 2026 gives 20260305.
QString dateValue(const PlainDate &date)
{
    return QString::asprintf("%04ld%02ld%02ld", date.year, date.month, date.day);
}

// ASCII only: QChar::isLetterOrNumber() would also let accented letters and other scripts into
// UIDs and file names.
bool isSlugCharacter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
        || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_');
}

// A missing key and a value of nothing but spaces and tabs both give none, so a caller can fall
// back with a single test.
std::optional<QString> trimmedValue(const MatterMetadata &matter, const QString &key)
{
    const auto found = matter.customData.constFind(key);
    if (found == matter.customData.constEnd())
        return std::nullopt;
    const QString trimmed = trimmedSpacesAndTabs(found.value()).toString();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

// Defines the zone that timed events refer to, so its TZID must stay equal to kSydney. Each
// DTSTART is a change given in the wall time before it: on 6 April 2008, 3:00 at +11 goes back to
// 2:00 at +10, and on 5 October 2008, 2:00 at +10 goes forward to 3:00 at +11. Both days are first
// Sundays, in step with the yearly 1SU rules.
QStringList timeZoneBlock()
{
    return {
        QStringLiteral("BEGIN:VTIMEZONE"),
        QStringLiteral("TZID:Australia/Sydney"),
        QStringLiteral("BEGIN:STANDARD"),
        QStringLiteral("DTSTART:20080406T030000"),
        QStringLiteral("RRULE:FREQ=YEARLY;BYMONTH=4;BYDAY=1SU"),
        QStringLiteral("TZOFFSETFROM:+1100"),
        QStringLiteral("TZOFFSETTO:+1000"),
        QStringLiteral("TZNAME:AEST"),
        QStringLiteral("END:STANDARD"),
        QStringLiteral("BEGIN:DAYLIGHT"),
        QStringLiteral("DTSTART:20081005T020000"),
        QStringLiteral("RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=1SU"),
        QStringLiteral("TZOFFSETFROM:+1000"),
        QStringLiteral("TZOFFSETTO:+1100"),
        QStringLiteral("TZNAME:AEDT"),
        QStringLiteral("END:DAYLIGHT"),
        QStringLiteral("END:VTIMEZONE"),
    };
}

} // namespace

ICSExporter::ICSExporter(DialogService &dialogs, UrlOpener &urlOpener, const Clock &clock)
    : m_dialogs(dialogs), m_urlOpener(urlOpener), m_clock(clock)
{ }

// `done` runs once on each path: at once when nothing is active, otherwise from the panel's
// callback as cancelled, failed or success. The callback holds its own copies of the text and the
// count, so it needs neither `calendar` nor `matter` by then.
void ICSExporter::exportWithSavePanel(const MatterCalendar &calendar, const MatterMetadata &matter,
                                      std::function<void(const Result &)> done)
{
    const auto activeCount = std::count_if(calendar.entries.cbegin(), calendar.entries.cend(), isActive);
    if (activeCount == 0) {
        done(Result::failed(
            QStringLiteral("No active dates to export. Completed, skipped, or hidden entries are excluded.")));
        return;
    }
    const QString text = document(calendar, matter, m_clock.now());

    FilePanelRequest request;
    request.mode = FilePanelRequest::Mode::saveFile;
    request.title = QStringLiteral("Export Critical Dates");
    request.message = QStringLiteral("Choose where to save the calendar file. Double-click the saved file to import "
                                     "into your calendar app.");
    request.prompt = QStringLiteral("Export");
    request.nameFieldLabel = QStringLiteral("File name:");
    request.suggestedName = defaultFileName(matter);
    request.nameFilters = {QStringLiteral("Calendar files (*.ics)")};
    // The panel is pointed at the desktop only if that folder exists; otherwise the request keeps
    // its default start folder.
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!desktop.isEmpty() && QFileInfo(desktop).isDir())
        request.startFolder = desktop;

    // The opener outlives any export in flight (it is the application's); the exporter may not.
    m_dialogs.choosePath(
        request, nullptr,
        [text, activeCount, opener = &m_urlOpener, done = std::move(done)](const std::optional<QString> &path) {
            // No path and an empty path both mean that the user backed out, which is reported as
            // cancelled and not as a failure.
            if (!path || path->isEmpty()) {
                done(Result::cancelled());
                return;
            }
            QStringEncoder encoder(QStringEncoder::Utf8);
            const QByteArray bytes = encoder.encode(text);
            // The encoder puts a replacement for what it cannot encode, such as an unpaired
            // surrogate, and merely remembers the error. The test therefore has to follow encode()
            // and come before the write, or altered text would reach the file.
            if (encoder.hasError()) {
                done(Result::failed(QStringLiteral("Could not encode calendar content as UTF-8")));
                return;
            }
            if (const auto written = writeFileAtomically(*path, bytes); !written) {
                done(Result::failed(QStringLiteral("Could not write file: ") + written.error().text()));
                return;
            }
            Logger::shared().info(QStringLiteral("Exported ") + QString::number(activeCount)
                                  + QStringLiteral(" calendar entries to ") + QFileInfo(*path).fileName());
            opener->openUrl(QUrl::fromLocalFile(*path));
            done(Result::success(*path));
        });
}

// Both the count before the panel and the loop in document() use this test, so an export that gets
// past the early exit holds at least one event. The date part is what lets event() rely on a date.
bool ICSExporter::isActive(const CalendarEntry &entry)
{
    return entry.status == CalendarEntry::Status::active && entry.date.has_value();
}

QString ICSExporter::document(const MatterCalendar &calendar, const MatterMetadata &matter, const QDateTime &now)
{
    QStringList lines{
        QStringLiteral("BEGIN:VCALENDAR"),
        QStringLiteral("VERSION:2.0"),
        QStringLiteral("PRODID:-//Kestrane Solicitors//Vellox Devoz//EN"),
        QStringLiteral("CALSCALE:GREGORIAN"),
        QStringLiteral("METHOD:PUBLISH"),
        QStringLiteral("X-WR-CALNAME:") + escapeText(matter.matterTitle),
        QStringLiteral("X-WR-TIMEZONE:Australia/Sydney"),
    };
    // The zone definition goes in once, ahead of the events that name it, and all events of an
    // export share one stamp.
    lines.append(timeZoneBlock());
    const QString stamp = utcStamp(now);
    for (const CalendarEntry &entry : calendar.entries) {
        if (isActive(entry))
            event(entry, matter, stamp, lines);
    }
    lines.append(QStringLiteral("END:VCALENDAR"));
    return joinLines(lines);
}

// Expects an entry that passes isActive(); the value_or() below only supplies a default PlainDate
// and does not skip an undated entry.
void ICSExporter::event(const CalendarEntry &entry, const MatterMetadata &matter, const QString &stamp,
                        QStringList &lines)
{
    lines.append(QStringLiteral("BEGIN:VEVENT"));
    lines.append(QStringLiteral("UID:") + uid(entry, matter));
    lines.append(QStringLiteral("DTSTAMP:") + stamp);
    const PlainDate date = entry.date.value_or(PlainDate{});
    // An entry whose time is absent, empty or unreadable becomes an all-day event instead of being
    // left out.
    const auto time = entry.localTime && !entry.localTime->isEmpty() ? parseTime(*entry.localTime) : std::nullopt;
    if (time) {
        const auto [hour, minute] = *time;
        lines.append(QStringLiteral("DTSTART;TZID=") + kSydney + QLatin1Char(':') + localStamp(date, hour, minute));
        lines.append(QStringLiteral("DTEND;TZID=") + kSydney + QLatin1Char(':') + endStamp(date, hour, minute));
    } else {
        lines.append(QStringLiteral("DTSTART;VALUE=DATE:") + dateValue(date));
        // The end of an all-day event is exclusive, so it is the following day: 30 June 2026 is
        // written as 20260630 to 20260701.
        lines.append(QStringLiteral("DTEND;VALUE=DATE:") + dateValue(date.adding(1)));
    }
    lines.append(QStringLiteral("SUMMARY:") + escapeText(summary(entry, matter)));
    const QString description = eventDescription(entry, matter);
    if (!description.isEmpty())
        lines.append(QStringLiteral("DESCRIPTION:") + escapeText(description));
    if (const auto place = location(matter))
        lines.append(QStringLiteral("LOCATION:") + escapeText(*place));
    // The comma written here separates two categories and so stays outside escapeText(); a comma
    // within the matter type is escaped and does not start a third.
    lines.append(QStringLiteral("CATEGORIES:Conveyancing,") + escapeText(matter.matterType));
    // A transparent event does not mark its time as busy.
    lines.append(QStringLiteral("TRANSP:TRANSPARENT"));
    lines.append(QStringLiteral("END:VEVENT"));
}

// Uses only the matter number, the entry's id and a fixed host name, so exporting an entry again
// gives the same UID and a calendar can recognise the event even after its date or title has
// changed.
QString ICSExporter::uid(const CalendarEntry &entry, const MatterMetadata &matter)
{
    return QStringLiteral("vellox-") + slug(matter.matterNumber) + QLatin1Char('-') + slug(entry.id) + QLatin1Char('@')
        + QLatin1StringView(kUidDomain);
}

// Each run of other characters becomes one hyphen, and hyphens at either end are then cut: "
// 2024/017 (b)" gives "2024-017-b". Text without a single slug character gives an empty string.
QString ICSExporter::slug(const QString &text)
{
    QString out;
    out.reserve(text.size());
    bool inRun = false;
    for (const QChar c : text) {
        if (isSlugCharacter(c)) {
            out.append(c);
            inRun = false;
        } else if (!inRun) {
            out.append(QLatin1Char('-'));
            inRun = true;
        }
    }
    qsizetype start = 0;
    qsizetype end = out.size();
    while (start < end && out[start] == QLatin1Char('-'))
        ++start;
    while (end > start && out[end - 1] == QLatin1Char('-'))
        --end;
    return out.mid(start, end - start);
}

// An empty slug would leave a name that starts with the hyphen of the suffix, hence the fixed
// stem.
QString ICSExporter::defaultFileName(const MatterMetadata &matter)
{
    const QString stem = slug(matter.matterNumber);
    return (stem.isEmpty() ? QStringLiteral("matter") : stem) + QStringLiteral("-calendar.ics");
}

// Works in one pass, so the backslashes it adds are not escaped a second time. "A, B; C" gives
// "A\, B\; C". A line feed must not stay as it is, since it would break the content line; a CR LF
// pair ends up as one "\n" because the CR is dropped.
QString ICSExporter::escapeText(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            out.append(QLatin1StringView("\\\\"));
            break;
        case '\n':
            out.append(QLatin1StringView("\\n"));
            break;
        case ';':
            out.append(QLatin1StringView("\\;"));
            break;
        case ',':
            out.append(QLatin1StringView("\\,"));
            break;
        case '\t':
            out.append(c);
            break;
        default:
            // Text values hold no control characters but the tab (a lone CR included).
            if (c.unicode() >= 0x20 && c.unicode() != 0x7F)
                out.append(c);
        }
    }
    return out;
}

QStringList ICSExporter::fold(const QString &line)
{
    const QByteArray bytes = line.toUtf8();
    if (bytes.size() <= 75)
        return {line};
    QStringList pieces;
    qsizetype start = 0;
    while (start < bytes.size()) {
        // Pieces after the first start with a space that counts towards the 75 octets, which
        // leaves 74 for text. A line of 160 ASCII bytes is cut into 75, 74 and 11.
        const qsizetype limit = pieces.isEmpty() ? 75 : 74;
        // UTF-8 continuation bytes have the form 10xxxxxx. If a three-byte character fills bytes
        // 74 to 76, the limit of 75 falls on its second byte and `end` moves back to 74. A
        // character has at most four bytes, so each piece still takes up some text and the loop
        // ends.
        qsizetype end = std::min(start + limit, bytes.size());
        // Back off to the first byte of a character when the limit falls inside one.
        while (end < bytes.size() && end > start && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80)
            --end;
        const QString piece = QString::fromUtf8(bytes.mid(start, end - start));
        pieces.append(pieces.isEmpty() ? piece : QLatin1Char(' ') + piece);
        start = end;
    }
    return pieces;
}

// Takes lines without line ends and puts CR LF after each folded piece, the last one included.
QString ICSExporter::joinLines(const QStringList &lines)
{
    QString out;
    for (const QString &line : lines) {
        for (const QString &piece : fold(line)) {
            out.append(piece);
            out.append(QLatin1StringView("\r\n"));
        }
    }
    return out;
}

// The Z is a quoted literal, so the conversion has to come first or a local time would be labelled
// as UTC.
QString ICSExporter::utcStamp(const QDateTime &instant)
{
    return instant.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

std::optional<std::pair<int, int>> ICSExporter::parseTime(const QString &text)
{
    QString upper = trimmedSpacesAndTabs(text).toString().toUpper();
    std::optional<bool> pm;
    if (upper.endsWith(QLatin1StringView("PM")) || upper.endsWith(QLatin1StringView("AM"))) {
        pm = upper.endsWith(QLatin1StringView("PM"));
        upper.chop(2);
        upper = trimmedSpacesAndTabs(upper).toString();
    }
    // The parts are views into `upper`, which must stay unchanged while they are in use.
    const QList<QStringView> parts = QStringView(upper).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (parts.size() != 2)
        return std::nullopt;
    auto hour = readDecimalInteger(parts[0]);
    const auto minute = readDecimalInteger(parts[1]);
    if (!hour || !minute || *hour < 0 || *hour > 23 || *minute < 0 || *minute > 59)
        return std::nullopt;
    // The suffix is applied after the range check: 1:00 pm gives 13:00, 12:15 am gives 0:15 and
    // 12:30 pm stays 12:30. Without a suffix `pm` is empty and equals neither true nor false, so a
    // 24-hour time is kept as read.
    if (pm == true && *hour < 12)
        *hour += 12;
    else if (pm == false && *hour == 12)
        *hour = 0;
    return std::pair<int, int>{static_cast<int>(*hour), static_cast<int>(*minute)};
}

std::optional<QDateTime> ICSExporter::wallTime(const PlainDate &date, int hour, int minute)
{
    if (!PlainDate::isValid(date.year, date.month, date.day) || hour < 0 || minute < 0 || minute >= 60)
        return std::nullopt;
    // Whole days in the hour move the date and the rest stays as the time: hour 24 with minute 10
    // is 0:10 on the next day.
    const QDate day =
        QDate(static_cast<int>(date.year), static_cast<int>(date.month), static_cast<int>(date.day)).addDays(hour / 24);
    // On the first Sunday of October 2:30 does not exist in Sydney. If Qt reports it as invalid,
    // counting 9000 elapsed seconds from midnight lands on 3:30.
    QDateTime instant(day, QTime(hour % 24, minute), PlainDate::sydneyTimeZone());
    // A wall time skipped when daylight saving starts moves forward by the skipped hour.
    if (!instant.isValid())
        instant = QDateTime(day, QTime(0, 0), PlainDate::sydneyTimeZone()).addSecs((hour % 24) * 3600 + minute * 60);
    if (!instant.isValid())
        return std::nullopt;
    return instant.toTimeZone(PlainDate::sydneyTimeZone());
}

QString ICSExporter::localStamp(const PlainDate &date, int hour, int minute)
{
    if (const auto local = wallTime(date, hour, minute))
        return local->toString(QStringLiteral("yyyyMMdd'T'HHmm'00'"));
    // Without a wall time the stamp is made from the bare numbers, with the hour wrapped into 0 to
    // 23, so that -1 gives 23.
    return QString::asprintf("%04ld%02ld%02ldT%02d%02d00", date.year, date.month, date.day, ((hour % 24) + 24) % 24,
                             minute);
}

QString ICSExporter::endStamp(const PlainDate &date, int hour, int minute)
{
    const auto start = wallTime(date, hour, minute);
    if (!start) {
        // With no start to count from, the end comes from the numbers alone: 9:45 gives hour 10
        // and minute 15.
        const int endHour = minute + kEventMinutes > 59 ? hour + 1 : hour;
        return localStamp(date, endHour, (minute + kEventMinutes) % 60);
    }
    // From the start as it stands on the clock (moved past a skipped hour), so the end never comes first.
    const int endMinutes = start->time().hour() * 60 + start->time().minute() + kEventMinutes;
    // A start at 23:45 gives 1455 minutes, thus hour 24 and minute 15, which wallTime() carries
    // over to 0:15 on the next day.
    return localStamp(PlainDate::fromDate(*start, PlainDate::sydneyTimeZone()), endMinutes / 60, endMinutes % 60);
}

// Only the first client's surname is used, and it is left out when there is no client or the
// surname is empty: "[1042] SURNAME - Settlement" or "[1042] - Settlement".
QString ICSExporter::summary(const CalendarEntry &entry, const MatterMetadata &matter)
{
    QStringList words{QLatin1Char('[') + matter.matterNumber + QLatin1Char(']')};
    if (matter.clients && !matter.clients->isEmpty() && !matter.clients->first().surname.isEmpty())
        words.append(matter.clients->first().surname.toUpper());
    return words.join(QLatin1Char(' ')) + QStringLiteral(" - ") + entry.title;
}

// The single-line address comes first; the other key is read only when that one is missing or
// blank.
std::optional<QString> ICSExporter::location(const MatterMetadata &matter)
{
    if (auto single = trimmedValue(matter, QStringLiteral("property.address_single_line")))
        return single;
    return trimmedValue(matter, QStringLiteral("property.address"));
}

// Joins with real line feeds and leaves the escaping to event(); escaping here as well would
// double the backslashes.
QString ICSExporter::eventDescription(const CalendarEntry &entry, const MatterMetadata &matter)
{
    QStringList lines{matter.matterTitle};
    if (const auto place = location(matter))
        lines.append(*place);
    if (entry.stage)
        lines.append(QStringLiteral("Stage: ") + *entry.stage);
    // The empty string leaves a blank line between the matter's details and the link.
    lines.append(QString());
    lines.append(QStringLiteral("Open in Vellox Devoz: vellox://open?matter=") + matter.matterNumber);
    return lines.join(QLatin1Char('\n'));
}
