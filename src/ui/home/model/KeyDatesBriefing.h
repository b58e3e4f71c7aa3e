#pragma once

#include "dashboard/DeadlineItem.h"
#include "dashboard/TodaySummary.h"
#include "records/PlainDate.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

// One dated row of the key dates strip: a critical date of the today card or a hard deadline of the
// deadline watch.
struct KeyDateRow
{
    QString id;           // "date:" or "hard:" and the source item's id
    QString registeredId; // the control's identifier
    QString matterNumber;
    QString matterTitle;
    QString title; // the calendar entry's
    PlainDate date;
    long days = 0; // from today in Sydney; negative when past
    QString icon;  // a symbol name

    bool operator==(const KeyDateRow &) const = default;
};

// A matter created in the last day that has no dated row.
struct KeyDateChip
{
    QString id; // "new:" and the matter number
    QString registeredId;
    QString matterNumber;
    QString matterTitle;
    QString matterType;

    bool operator==(const KeyDateChip &) const = default;
};

// The strip's five columns, left to right.
enum class KeyDateColumn {
    overdue,
    today,
    week,
    fortnight,
    later,
};

// What the key dates strip shows at one moment: the dated rows in their columns, each sorted by date
// (stably: on one day critical dates come before hard deadlines, each source in its own order), and
// the chips of new matters without a row. Built afresh whenever either service publishes.
//
// A practice can hold tens of thousands of dated rows while the strip shows a few dozen, so a
// column keeps only where each of its rows comes from; a row is made when it is asked for.
class KeyDatesBriefing
{
public:
    static constexpr auto kOpenKeyDate = "dashboard.open_key_date";
    static constexpr auto kLinkPrefix = "vellox://open?matter=";
    static constexpr long kHardDeadlineWarningDays = 15; // below this, the warning symbol

    static constexpr std::array<KeyDateColumn, 5> kColumns = {KeyDateColumn::overdue, KeyDateColumn::today,
                                                              KeyDateColumn::week, KeyDateColumn::fortnight,
                                                              KeyDateColumn::later};

    QList<KeyDateChip> justCreated;

    // The rows and chips of `summary` and `deadlines` as of `today` (Sydney). The first element
    // made (the first critical date, else the first deadline, else the first chip) takes the bare
    // identifier; every other one the identifier, a dot and its id.
    static KeyDatesBriefing build(const TodaySummary &summary, const QList<DeadlineItem> &deadlines,
                                  const PlainDate &today);

    // The column of a row `days` from today.
    static KeyDateColumn columnFor(long days);

    // The column's rows in order; the first `limit` of them when `limit` is not negative.
    QList<KeyDateRow> rows(KeyDateColumn column, qsizetype limit = -1) const;
    qsizetype count(KeyDateColumn column) const { return m_columns[size_t(column)].size(); }
    // The rows of all five columns together (chips not counted).
    qsizetype total() const;
    // The first overdue row, else the first row due today.
    std::optional<QString> highlightedId() const;

    // "OVERDUE", "TODAY", "THIS WEEK", "NEXT FORTNIGHT", "LATER"; also the column's key.
    static QString title(KeyDateColumn column);
    // Whether the column stands even without rows (reading "Nothing due").
    static bool showsWhenEmpty(KeyDateColumn column);

    // The caption under a row's title: "3 days ago", "yesterday", none today, "tomorrow", the
    // weekday up to 6 days ahead, then "17 Mar", or "3 Jan 27" in another year than `today`'s.
    static std::optional<QString> relativeDayText(const KeyDateRow &row, const PlainDate &today);
    // "Smith John · #000123"; "#000123" for an empty title.
    static QString matterLabel(const QString &matterTitle, const QString &matterNumber);
    // The link that opens the matter, the number as stored.
    static QString matterLink(const QString &matterNumber);

private:
    friend class KeyDatesBriefingCache;

    // Where a row comes from: a critical date's index, or the bitwise complement of a hard
    // deadline's.
    using Source = qint32;

    // "date:" or "hard:" and the source item's id.
    QString id(Source source) const;
    const PlainDate &date(Source source) const;
    KeyDateRow row(Source source) const;
    // The control's identifier of the element with `elementId`; `first` for the first element made.
    static QString identifier(const QString &elementId, bool first);

    QList<TodaySummary::CriticalDateItem> m_criticalDates;
    QList<DeadlineItem> m_deadlines;
    PlainDate m_today;
    std::array<QList<Source>, 5> m_columns;
};

// The last briefing built, given again while it is asked for with the same lists on the same day:
// each dashboard page has a strip model of its own, and a practice's dates (tens of thousands of
// them) are placed once per change of the lists rather than at every return to the dashboard. The
// lists it holds, once replaced, are freed on a worker. Main thread.
class KeyDatesBriefingCache
{
public:
    KeyDatesBriefingCache() = default;
    ~KeyDatesBriefingCache();
    KeyDatesBriefingCache(const KeyDatesBriefingCache &) = delete;
    KeyDatesBriefingCache &operator=(const KeyDatesBriefingCache &) = delete;

    KeyDatesBriefing build(const TodaySummary &summary, const QList<DeadlineItem> &deadlines, const PlainDate &today);

private:
    void release();

    QList<TodaySummary::CriticalDateItem> m_criticalDates;
    QList<TodaySummary::RecentlyCreatedItem> m_recentlyCreated;
    QList<DeadlineItem> m_deadlines;
    std::optional<KeyDatesBriefing> m_built;
};
