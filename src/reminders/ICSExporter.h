#pragma once

#include "records/CalendarEntry.h"
#include "records/MatterCalendar.h"
#include "records/MatterMetadata.h"
#include "records/PlainDate.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

class Clock;
class DialogService;
class UrlOpener;

// Writes a matter's active critical dates as an iCalendar file (RFC 5545) that desktop calendars
// import: the user picks the place in a save panel, the file is written atomically, then opened
// with the desktop's calendar application. Main thread; the text is built before the panel shows.
class ICSExporter final
{
public:
    struct Result
    {
        enum class Kind {
            success,
            failed,
            cancelled
        };
        Kind kind = Kind::cancelled;
        QString location; // success: the written file
        QString message;  // failed: what the user is told

        static Result success(QString location) { return {Kind::success, std::move(location), {}}; }
        static Result failed(QString message) { return {Kind::failed, {}, std::move(message)}; }
        static Result cancelled() { return {}; }
        bool operator==(const Result &) const = default;
    };

    // The host name in every event's UID.
    static constexpr auto kUidDomain = "vellox.brenquist.net";
    // How long a timed entry lasts.
    static constexpr int kEventMinutes = 30;

    // The dialogs, the opener and the clock must outlive the exporter.
    ICSExporter(DialogService &dialogs, UrlOpener &urlOpener, const Clock &clock);

    // Asks for a location and writes the file there; `done` receives the outcome (at once, without a
    // panel, when the calendar has no active dated entry).
    void exportWithSavePanel(const MatterCalendar &calendar, const MatterMetadata &matter,
                             std::function<void(const Result &)> done);

    // The whole calendar text, CR LF line ends, stamped with `now`.
    static QString document(const MatterCalendar &calendar, const MatterMetadata &matter, const QDateTime &now);

    static bool isActive(const CalendarEntry &entry);
    static void event(const CalendarEntry &entry, const MatterMetadata &matter, const QString &stamp,
                      QStringList &lines);
    static QString uid(const CalendarEntry &entry, const MatterMetadata &matter);
    static QString slug(const QString &text);
    static QString defaultFileName(const MatterMetadata &matter);
    static QString escapeText(const QString &text);
    // A content line cut into pieces of at most 75 octets, never inside a character's UTF-8 bytes.
    static QStringList fold(const QString &line);
    static QString joinLines(const QStringList &lines);
    static QString utcStamp(const QDateTime &instant);
    // "9:05", "09:05 am", "12:15 AM", "1:00 pm" to hour and minute; none for anything else.
    static std::optional<std::pair<int, int>> parseTime(const QString &text);
    // The Sydney wall time of `date` at `hour`:`minute`, a time skipped when daylight saving starts
    // moved forward by the skipped hour; an hour of 24 or more carries into the following days. None
    // for a date that does not exist.
    static std::optional<QDateTime> wallTime(const PlainDate &date, int hour, int minute);
    // wallTime() as yyyyMMddTHHmm00.
    static QString localStamp(const PlainDate &date, int hour, int minute);
    // The end of a timed entry that starts at `hour`:`minute` of `date`: kEventMinutes after its
    // start as the wall clock shows it.
    static QString endStamp(const PlainDate &date, int hour, int minute);
    static QString summary(const CalendarEntry &entry, const MatterMetadata &matter);
    static std::optional<QString> location(const MatterMetadata &matter);
    static QString eventDescription(const CalendarEntry &entry, const MatterMetadata &matter);

private:
    DialogService &m_dialogs;
    UrlOpener &m_urlOpener;
    const Clock &m_clock;
};
