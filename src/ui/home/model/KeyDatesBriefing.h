#pragma once

#include "records/PlainDate.h"
#include "ui/home/services/DeadlineItem.h"
#include "ui/home/services/TodaySummary.h"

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
struct KeyDatesBriefing
{
    static constexpr auto kOpenKeyDate = "dashboard.open_key_date";
    static constexpr auto kLinkPrefix = "vellox://open?matter=";
    static constexpr long kHardDeadlineWarningDays = 15; // below this, the warning symbol

    static constexpr std::array<KeyDateColumn, 5> kColumns = {KeyDateColumn::overdue, KeyDateColumn::today,
                                                              KeyDateColumn::week, KeyDateColumn::fortnight,
                                                              KeyDateColumn::later};

    std::array<QList<KeyDateRow>, 5> columns;
    QList<KeyDateChip> justCreated;

    // The rows and chips of `summary` and `deadlines` as of `today` (Sydney). The first element
    // made (the first critical date, else the first deadline, else the first chip) takes the bare
    // identifier; every other one the identifier, a dot and its id.
    static KeyDatesBriefing build(const TodaySummary &summary, const QList<DeadlineItem> &deadlines,
                                  const PlainDate &today);

    // The column of a row `days` from today.
    static KeyDateColumn columnFor(long days);
    // Appends `row` to its column.
    void bucket(KeyDateRow row);

    const QList<KeyDateRow> &rows(KeyDateColumn column) const { return columns[size_t(column)]; }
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
};
