#include "ui/home/model/KeyDatesBriefing.h"

#include "foundation/concurrency/FreeOnWorker.h"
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
    briefing.m_criticalDates = summary.criticalDates;
    briefing.m_deadlines = deadlines;
    briefing.m_today = today;

    // New matters, a handful at most, each until a row of its matter turns up.
    QSet<QString> withoutRow;
    for (const TodaySummary::RecentlyCreatedItem &item : summary.recentlyCreated)
        withoutRow.insert(item.matterNumber);
    const auto place = [&briefing, &withoutRow, &today](Source source, const PlainDate &date,
                                                        const QString &matterNumber) {
        briefing.m_columns[size_t(columnFor(PlainDate::days(today, date)))].append(source);
        if (!withoutRow.isEmpty())
            withoutRow.remove(matterNumber);
    };
    for (qsizetype index = 0; index < summary.criticalDates.size(); ++index) {
        const TodaySummary::CriticalDateItem &item = summary.criticalDates.at(index);
        place(Source(index), item.date, item.matterNumber);
    }
    // Where each column's hard deadlines start.
    std::array<qsizetype, std::tuple_size_v<decltype(briefing.m_columns)>> deadlinesFrom{};
    for (size_t column = 0; column < briefing.m_columns.size(); ++column)
        deadlinesFrom[column] = briefing.m_columns[column].size();
    for (qsizetype index = 0; index < deadlines.size(); ++index) {
        const DeadlineItem &item = deadlines.at(index);
        place(~Source(index), item.date, item.matterNumber);
    }

    const bool firstIsChip = summary.criticalDates.isEmpty() && deadlines.isEmpty();
    for (const TodaySummary::RecentlyCreatedItem &item : summary.recentlyCreated) {
        if (!withoutRow.contains(item.matterNumber))
            continue;
        const QString chipId = QStringLiteral("new:") + item.matterNumber;
        briefing.justCreated.append(
            KeyDateChip{.id = chipId,
                        .registeredId = identifier(chipId, firstIsChip && briefing.justCreated.isEmpty()),
                        .matterNumber = item.matterNumber,
                        .matterTitle = item.matterTitle,
                        .matterType = item.matterType});
    }

    // Each column holds two runs, the calendar's dates and then the hard deadlines, each nearly
    // always in date order already (both sources sort by date): the runs are sorted only when they
    // are not, then merged, which orders the column as one stable sort would, in a single pass.
    const auto byDate = [&briefing](Source a, Source b) { return briefing.date(a) < briefing.date(b); };
    for (size_t index = 0; index < briefing.m_columns.size(); ++index) {
        QList<Source> &column = briefing.m_columns[index];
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

QList<KeyDateRow> KeyDatesBriefing::rows(KeyDateColumn column, qsizetype limit) const
{
    const QList<Source> &sources = m_columns[size_t(column)];
    const qsizetype size = limit < 0 ? sources.size() : std::min(limit, sources.size());
    QList<KeyDateRow> rows;
    rows.reserve(size);
    for (qsizetype index = 0; index < size; ++index)
        rows.append(row(sources.at(index)));
    return rows;
}

qsizetype KeyDatesBriefing::total() const
{
    qsizetype count = 0;
    for (const QList<Source> &column : m_columns)
        count += column.size();
    return count;
}

std::optional<QString> KeyDatesBriefing::highlightedId() const
{
    for (const KeyDateColumn column : {KeyDateColumn::overdue, KeyDateColumn::today}) {
        const QList<Source> &sources = m_columns[size_t(column)];
        if (sources.isEmpty())
            continue;
        return id(sources.constFirst());
    }
    return std::nullopt;
}

QString KeyDatesBriefing::id(Source source) const
{
    return source >= 0 ? QStringLiteral("date:") + m_criticalDates.at(source).id
                       : QStringLiteral("hard:") + m_deadlines.at(~source).id;
}

const PlainDate &KeyDatesBriefing::date(Source source) const
{
    return source >= 0 ? m_criticalDates.at(source).date : m_deadlines.at(~source).date;
}

KeyDateRow KeyDatesBriefing::row(Source source) const
{
    if (source >= 0) {
        const TodaySummary::CriticalDateItem &item = m_criticalDates.at(source);
        const QString rowId = id(source);
        return KeyDateRow{.id = rowId,
                          .registeredId = identifier(rowId, source == 0),
                          .matterNumber = item.matterNumber,
                          .matterTitle = item.matterTitle,
                          .title = item.entryTitle,
                          .date = item.date,
                          .days = PlainDate::days(m_today, item.date),
                          .icon = item.icon.value_or(QStringLiteral("calendar"))};
    }
    const DeadlineItem &item = m_deadlines.at(~source);
    const QString rowId = id(source);
    const long days = PlainDate::days(m_today, item.date);
    return KeyDateRow{.id = rowId,
                      .registeredId = identifier(rowId, m_criticalDates.isEmpty() && ~source == 0),
                      .matterNumber = item.matterNumber,
                      .matterTitle = item.matterTitle,
                      .title = item.entryTitle,
                      .date = item.date,
                      .days = days,
                      .icon = days < kHardDeadlineWarningDays ? QStringLiteral("exclamationmark.triangle.fill")
                                                              : QStringLiteral("flag.fill")};
}

QString KeyDatesBriefing::identifier(const QString &elementId, bool first)
{
    if (first)
        return QString::fromLatin1(kOpenKeyDate);
    return QString::fromLatin1(kOpenKeyDate) + QLatin1Char('.') + elementId;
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

KeyDatesBriefingCache::~KeyDatesBriefingCache()
{
    release();
}

KeyDatesBriefing KeyDatesBriefingCache::build(const TodaySummary &summary, const QList<DeadlineItem> &deadlines,
                                              const PlainDate &today)
{
    // The services hand out the lists they hold: the same list shares its data with the one kept.
    if (m_built && m_built->m_today == today && m_criticalDates.isSharedWith(summary.criticalDates)
        && m_recentlyCreated.isSharedWith(summary.recentlyCreated) && m_deadlines.isSharedWith(deadlines))
        return *m_built;
    release();
    m_criticalDates = summary.criticalDates;
    m_recentlyCreated = summary.recentlyCreated;
    m_deadlines = deadlines;
    m_built = KeyDatesBriefing::build(summary, deadlines, today);
    return *m_built;
}

void KeyDatesBriefingCache::release()
{
    // The briefing shares the lists: it goes with them.
    std::optional<KeyDatesBriefing> built = std::exchange(m_built, std::nullopt);
    QList<QList<qint32>> columns;
    if (built) {
        for (QList<qint32> &column : built->m_columns)
            columns.append(std::move(column));
    }
    built.reset();
    freeOnPool(false, std::exchange(m_criticalDates, {}), std::exchange(m_recentlyCreated, {}),
               std::exchange(m_deadlines, {}), std::move(columns));
}
