#include "ui/workspace/MatterOverviewRules.h"

#include "foundation/time/Clock.h"
#include "foundation/time/DateFormatter.h"
#include "records/PlainDate.h"

#include <QLocale>
#include <QTimeZone>

#include <algorithm>

namespace MatterOverviewRules {

namespace {

constexpr int kThreeColumnWidth = 1000;
constexpr int kTwoColumnWidth = 620;
constexpr int kSoonWithinDays = 7;

const QString kCurrentStageKey = QStringLiteral("matter.current_stage");

bool hasOverviewCards(const std::optional<MatterTemplate> &matterTemplate)
{
    return matterTemplate && matterTemplate->overview && !matterTemplate->overview->isEmpty();
}

bool hasDeceasedField(const MatterTemplate &matterTemplate)
{
    return matterTemplate.field(QStringLiteral("deceased.full_name")).has_value();
}

const DateFormatter &deadlineDateFormatter()
{
    static const DateFormatter formatter(QStringLiteral("ddd d MMM yyyy"), QLocale(QStringLiteral("en_AU")),
                                         PlainDate::sydneyTimeZone());
    return formatter;
}

} // namespace

int columnCount(int width)
{
    if (width >= kThreeColumnWidth)
        return 3;
    return width >= kTwoColumnWidth ? 2 : 1;
}

QList<GridCard> gridCards(const std::optional<MatterTemplate> &matterTemplate, const FieldValues &values)
{
    QList<GridCard> cards{{GridCard::Kind::matter}};
    if (hasOverviewCards(matterTemplate)) {
        for (int index = 0; index < matterTemplate->overview->size(); ++index)
            cards.append({GridCard::Kind::templateCard, index});
        return cards;
    }
    cards.append({GridCard::Kind::client});
    if (hasPropertyDetails(values))
        cards.append({GridCard::Kind::property});
    cards.append({GridCard::Kind::status});
    return cards;
}

bool hasPropertyDetails(const FieldValues &values)
{
    QString address;
    for (const char *key : {"property.address", "property.full_address"}) {
        const auto found = values.constFind(QString::fromLatin1(key));
        if (found != values.cend()) {
            address = found.value();
            break;
        }
    }
    return !address.isEmpty() || !values.value(QStringLiteral("property.title_reference")).isEmpty()
        || !values.value(QStringLiteral("property.lot_number")).isEmpty();
}

bool showsIntakeHint(const std::optional<MatterTemplate> &matterTemplate, bool dismissed)
{
    if (dismissed || !matterTemplate)
        return false;
    if (const std::optional<bool> intake = matterTemplate->hasFeature(QStringLiteral("document_intake")))
        return *intake;
    return hasDeceasedField(*matterTemplate);
}

QString intakeExamples(const MatterTemplate &matterTemplate)
{
    return hasDeceasedField(matterTemplate)
        ? QStringLiteral("Death certificate, will, ID, statements or a title search")
        : QStringLiteral("Passport, driver licence or other client ID");
}

std::optional<NextDeadline> nextDeadline(const std::optional<MatterCalendar> &calendar, const Clock &clock)
{
    if (!calendar)
        return std::nullopt;
    const CalendarEntry *chosen = nullptr;
    for (const CalendarEntry &entry : calendar->entries) {
        if (entry.status != CalendarEntry::Status::active || !entry.date)
            continue;
        // Strictly earlier only, so that entries of one day keep the calendar's order.
        if (!chosen || *entry.date < *chosen->date)
            chosen = &entry;
    }
    if (!chosen)
        return std::nullopt;

    const QTimeZone &sydney = PlainDate::sydneyTimeZone();
    const QDateTime now = clock.now();
    const QDateTime due = chosen->date->date(std::nullopt, sydney).value_or(now);
    NextDeadline deadline;
    deadline.title = chosen->title;
    deadline.dayCount = int(now.toTimeZone(sydney).date().daysTo(due.toTimeZone(sydney).date()));
    deadline.relativeText = relativeDayText(deadline.dayCount);
    deadline.dateText = deadlineDateFormatter().string(due);
    deadline.urgency = DueUrgencies::classify(due, QTimeZone::systemTimeZone(), kSoonWithinDays, clock);
    if (deadline.dayCount < 0)
        deadline.symbol = QStringLiteral("exclamationmark.triangle.fill");
    else if (deadline.dayCount == 0)
        deadline.symbol = QStringLiteral("calendar.badge.exclamationmark");
    else
        deadline.symbol = QStringLiteral("calendar");
    return deadline;
}

QString relativeDayText(int dayCount)
{
    if (dayCount < -1)
        return QString::number(-dayCount) + QStringLiteral(" days overdue");
    switch (dayCount) {
    case -1:
        return QStringLiteral("1 day overdue");
    case 0:
        return QStringLiteral("Today");
    case 1:
        return QStringLiteral("Tomorrow");
    default:
        return QStringLiteral("In ") + QString::number(dayCount) + QStringLiteral(" days");
    }
}

QString stageDisplayText(const QString &stage)
{
    QStringList words = stage.split(QLatin1Char('_')).join(QLatin1Char(' ')).split(QLatin1Char(' '));
    for (QString &word : words) {
        if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1).toLower();
    }
    return words.join(QLatin1Char(' '));
}

QString stageControlId(const QString &stage)
{
    return QStringLiteral("matter.overview.set_stage.") + stage.toLower().replace(QLatin1Char(' '), QLatin1Char('_'));
}

QString currentStage(const QStringList &stages, const FieldValues &values)
{
    const auto found = values.constFind(kCurrentStageKey);
    if (found != values.cend())
        return found.value();
    return stages.value(0);
}

int currentStageIndex(const QStringList &stages, const FieldValues &values)
{
    return std::max(0, int(stages.indexOf(currentStage(stages, values))));
}

StageMark stageMark(int index, int currentIndex)
{
    if (index < currentIndex)
        return StageMark::done;
    return index == currentIndex ? StageMark::current : StageMark::upcoming;
}

bool connectorReached(int index, int currentIndex)
{
    return index <= currentIndex;
}

NotionLinkState notionLinkState(const std::optional<MatterMetadata> &metadata, bool notionConfigured, bool isLinking)
{
    if (metadata && metadata->crm && !metadata->crm->matterPageId.isEmpty())
        return NotionLinkState::linked;
    if (!notionConfigured)
        return NotionLinkState::notConfigured;
    if (metadata && metadata->crm)
        return NotionLinkState::recordWithoutPage;
    return isLinking ? NotionLinkState::linking : NotionLinkState::unlinked;
}

QString documentCountText(qsizetype count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" document") : QStringLiteral(" documents"));
}

// ---- Institutions ----

QList<PhaseCount> institutionPhaseCounts(const QList<MatterInstitution> &institutions,
                                         const std::optional<QDateTime> &grantDate)
{
    QList<PhaseCount> counts;
    for (const InstitutionPhase phase : allCases<InstitutionPhase>())
        counts.append({phase, 0});
    for (const MatterInstitution &institution : institutions)
        ++counts[qsizetype(institution.phase(grantDate))].count;
    counts.removeIf([](const PhaseCount &each) { return each.count == 0; });
    return counts;
}

QString moreInstitutionsText(qsizetype count)
{
    return count > kShownInstitutions ? QStringLiteral("+ %1 more").arg(count - kShownInstitutions) : QString();
}

} // namespace MatterOverviewRules
