#include "ui/home/model/KeyDatesBriefing.h"

#include "foundation/text/MatterFolderName.h"

#include <QDate>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <array>
#include <tuple>
#include <utility>

namespace {

const QLocale &australianEnglish()
{
    static const QLocale locale(QLocale::English, QLocale::Australia);
    return locale;
}

} // namespace

KeyDatesBriefing KeyDatesBriefing::build(const TodaySummary &summary, const QList<DeadlineItem> &deadlines,
                                         const PlainDate &today)
{
    KeyDatesBriefing briefing;
    QSet<QString> seen;
    seen.reserve(summary.criticalDates.size() + deadlines.size());
    bool first = true;
    const auto identifier = [&first](const QString &id) -> QString {
        if (first) {
            first = false;
            return QString::fromLatin1(kOpenKeyDate);
        }
        return QString::fromLatin1(kOpenKeyDate) + QLatin1Char('.') + id;
    };

    for (const TodaySummary::CriticalDateItem &item : summary.criticalDates) {
        const QString id = QStringLiteral("date:") + item.id;
        briefing.bucket(KeyDateRow{.id = id,
                                   .registeredId = identifier(id),
                                   .matterNumber = item.matterNumber,
                                   .matterTitle = item.matterTitle,
                                   .title = item.entryTitle,
                                   .date = item.date,
                                   .days = PlainDate::days(today, item.date),
                                   .icon = item.icon.value_or(QStringLiteral("calendar"))});
        seen.insert(item.matterNumber);
    }
    // Where each column's hard deadlines start.
    std::array<qsizetype, std::tuple_size_v<decltype(briefing.columns)>> deadlinesFrom{};
    for (size_t column = 0; column < briefing.columns.size(); ++column)
        deadlinesFrom[column] = briefing.columns[column].size();
    for (const DeadlineItem &item : deadlines) {
        const QString id = QStringLiteral("hard:") + item.id;
        const long days = PlainDate::days(today, item.date);
        briefing.bucket(KeyDateRow{.id = id,
                                   .registeredId = identifier(id),
                                   .matterNumber = item.matterNumber,
                                   .matterTitle = item.matterTitle,
                                   .title = item.entryTitle,
                                   .date = item.date,
                                   .days = days,
                                   .icon = days < kHardDeadlineWarningDays
                                       ? QStringLiteral("exclamationmark.triangle.fill")
                                       : QStringLiteral("flag.fill")});
        seen.insert(item.matterNumber);
    }
    for (const TodaySummary::RecentlyCreatedItem &item : summary.recentlyCreated) {
        if (seen.contains(item.matterNumber))
            continue;
        const QString id = QStringLiteral("new:") + item.matterNumber;
        briefing.justCreated.append(KeyDateChip{.id = id,
                                                .registeredId = identifier(id),
                                                .matterNumber = item.matterNumber,
                                                .matterTitle = item.matterTitle,
                                                .matterType = item.matterType});
    }
    // Each column holds two runs, the calendar's dates and then the hard deadlines, each nearly
    // always in date order already (both sources sort by date): the runs are sorted only when they
    // are not, then merged, which orders the column as one stable sort would, in a single pass.
    const auto byDate = [](const KeyDateRow &a, const KeyDateRow &b) { return a.date < b.date; };
    for (size_t index = 0; index < briefing.columns.size(); ++index) {
        QList<KeyDateRow> &column = briefing.columns[index];
        const auto middle = column.begin() + deadlinesFrom[index];
        if (!std::is_sorted(column.begin(), middle, byDate))
            std::stable_sort(column.begin(), middle, byDate);
        if (!std::is_sorted(middle, column.end(), byDate))
            std::stable_sort(middle, column.end(), byDate);
        std::inplace_merge(column.begin(), middle, column.end(), byDate);
    }
    return briefing;
}

KeyDateColumn KeyDatesBriefing::columnFor(long days)
{
    if (days < 0)
        return KeyDateColumn::overdue;
    if (days == 0)
        return KeyDateColumn::today;
    if (days <= 7)
        return KeyDateColumn::week;
    if (days <= 14)
        return KeyDateColumn::fortnight;
    return KeyDateColumn::later;
}

void KeyDatesBriefing::bucket(KeyDateRow row)
{
    columns[size_t(columnFor(row.days))].append(std::move(row));
}

qsizetype KeyDatesBriefing::total() const
{
    qsizetype count = 0;
    for (const QList<KeyDateRow> &column : columns)
        count += column.size();
    return count;
}

std::optional<QString> KeyDatesBriefing::highlightedId() const
{
    for (const KeyDateColumn column : {KeyDateColumn::overdue, KeyDateColumn::today})
        if (!rows(column).isEmpty())
            return rows(column).constFirst().id;
    return std::nullopt;
}

QString KeyDatesBriefing::title(KeyDateColumn column)
{
    switch (column) {
    case KeyDateColumn::overdue:
        return QStringLiteral("OVERDUE");
    case KeyDateColumn::today:
        return QStringLiteral("TODAY");
    case KeyDateColumn::week:
        return QStringLiteral("THIS WEEK");
    case KeyDateColumn::fortnight:
        return QStringLiteral("NEXT FORTNIGHT");
    case KeyDateColumn::later:
        break;
    }
    return QStringLiteral("LATER");
}

bool KeyDatesBriefing::showsWhenEmpty(KeyDateColumn column)
{
    return column != KeyDateColumn::overdue && column != KeyDateColumn::later;
}

std::optional<QString> KeyDatesBriefing::relativeDayText(const KeyDateRow &row, const PlainDate &today)
{
    if (row.days == 0)
        return std::nullopt;
    if (row.days == -1)
        return QStringLiteral("yesterday");
    if (row.days < -1)
        return QString::number(-row.days) + QStringLiteral(" days ago");
    if (row.days == 1)
        return QStringLiteral("tomorrow");
    if (!row.date.date(std::nullopt, PlainDate::sydneyTimeZone()))
        return QStringLiteral("in ") + QString::number(row.days) + QStringLiteral(" days");
    const QDate date(int(row.date.year), int(row.date.month), int(row.date.day));
    if (row.days < 7)
        return australianEnglish().toString(date, QStringLiteral("dddd"));
    return australianEnglish().toString(
        date, row.date.year == today.year ? QStringLiteral("d MMM") : QStringLiteral("d MMM yy"));
}

QString KeyDatesBriefing::matterLabel(const QString &matterTitle, const QString &matterNumber)
{
    const QString client = matterFolderDisplayName(matterTitle, matterNumber);
    if (client.isEmpty())
        return QStringLiteral("#") + matterNumber;
    return client + QStringLiteral(" · #") + matterNumber;
}

QString KeyDatesBriefing::matterLink(const QString &matterNumber)
{
    return QString::fromLatin1(kLinkPrefix) + matterNumber;
}
