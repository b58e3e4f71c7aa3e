#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <tl/expected.hpp>

#include <optional>

// The two processing-time feeds the practice's web site publishes, read strictly: every listed key
// is required and of its type (only "lag_days" may be missing or null); other keys are ignored.
namespace ProcessingFeeds {

inline constexpr auto kCourtFileName = "court-updates.json";
inline constexpr auto kLRSFileName = "lrs-updates.json";

// One kind of probate application and the range of dates the court is processing for it.
struct CourtUpdateCategory
{
    QString type;
    QString dates;
    bool operator==(const CourtUpdateCategory &) const = default;
};

struct CourtUpdateResponse
{
    QString updated;
    QString processingWeek;
    QList<CourtUpdateCategory> categories;
};

// One kind of dealing and the date the land registry has reached for it.
struct LRSUpdateCategory
{
    QString type;
    QString date;
    QString verb;
    std::optional<qint64> lagDays;
    bool operator==(const LRSUpdateCategory &) const = default;
};

struct LRSUpdateResponse
{
    QString updated;
    QString pageUpdated;
    QList<LRSUpdateCategory> categories;
};

// The feed, or why it does not read.
tl::expected<CourtUpdateResponse, QString> decodeCourt(const QByteArray &body);
tl::expected<LRSUpdateResponse, QString> decodeLRS(const QByteArray &body);

// An RFC 3339 date-time with "Z" or an offset and optional fractional seconds, in UTC; none for
// anything else ("3 June 2025").
std::optional<QDateTime> parseUpdated(const QString &text);

// Days from the first date of a court category's "dates" ("12 May 25 – 16 May 25": the piece before
// the first en dash, else em dash, else hyphen, read as "d MMM yy" in en_AU with "Sep" or "Sept")
// to `today`; negative when it lies ahead. None when there is no dash or the piece is not such a date.
std::optional<qint64> formatProcessingWeek(const QString &text, const QDate &today);

} // namespace ProcessingFeeds
