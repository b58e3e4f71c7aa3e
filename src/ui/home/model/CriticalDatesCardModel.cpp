/*
 * Turns a matter's calendar into what a card shows: visible entries split into anchors and derived
 * dates, their texts, icons and tints, plus the hover, popover and mute state. The lists are
 * worked out from m_calendar on each call, so nothing derived from it has to be refreshed after
 * setCalendar(). Edits go outward as request signals and leave m_calendar as it is; a change shows
 * once a new calendar is set. Muting differs: it flips at once and flips back if saving fails.
 * Today is taken in Sydney's time zone, whatever zone the machine is in.
 */
#include "ui/home/model/CriticalDatesCardModel.h"

#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/time/Clock.h"
#include "records/PlainDate.h"

#include <QLocale>
#include <QSet>

#include <algorithm>
#include <iterator>
#include <memory>

namespace {

// Skipped and hidden entries stay out of the lists and counts built on visibleEntries().
bool isVisible(const CalendarEntry &entry)
{
    return entry.status == CalendarEntry::Status::active || entry.status == CalendarEntry::Status::completed;
}

bool isDerived(const CalendarEntry &entry)
{
    return entry.kind == CalendarEntry::Kind::derived;
}

QDate dayOf(const PlainDate &date)
{
    return QDate(int(date.year), int(date.month), int(date.day));
}

// Fixed, so day and month names don't follow the system's language; built once, on first use.
const QLocale &australianLocale()
{
    static const QLocale locale(QLocale::English, QLocale::Australia);
    return locale;
}

} // namespace

CriticalDatesCardModel::CriticalDatesCardModel(QString matterNumber, const Services &services,
                                               Capabilities capabilities, QObject *parent)
    : ViewModel(parent), m_matterNumber(std::move(matterNumber)), m_services(services),
      m_capabilities(std::move(capabilities)), m_calendar(MatterCalendar::empty())
{ }

CriticalDatesCardModel::~CriticalDatesCardModel() = default;

void CriticalDatesCardModel::setCalendar(const MatterCalendar &calendar)
{
    assign(m_calendar, calendar, &CriticalDatesCardModel::calendarChanged);
}

// ---- The lists ----

QList<CalendarEntry> CriticalDatesCardModel::visibleEntries() const
{
    QList<CalendarEntry> visible;
    std::copy_if(m_calendar.entries.cbegin(), m_calendar.entries.cend(), std::back_inserter(visible), isVisible);
    return visible;
}

// Anchors without a source key are left out, and the first visible entry of a key wins: keys a, b,
// a give two anchors, in calendar order.
QList<CalendarEntry> CriticalDatesCardModel::anchorEntries() const
{
    QList<CalendarEntry> anchors;
    QSet<QString> keys;
    for (const CalendarEntry &entry : visibleEntries()) {
        if (entry.kind != CalendarEntry::Kind::anchor || entry.sourceFieldKey.value_or(QString()).isEmpty())
            continue;
        if (keys.contains(*entry.sourceFieldKey))
            continue;
        keys.insert(*entry.sourceFieldKey);
        anchors.append(entry);
    }
    return anchors;
}

QList<CalendarEntry> CriticalDatesCardModel::datedDerivedEntries() const
{
    QList<CalendarEntry> dated;
    for (const CalendarEntry &entry : visibleEntries()) {
        if (isDerived(entry) && entry.date)
            dated.append(entry);
    }
    // Stable, so entries on the same day keep their calendar order. Dereferencing is fine here
    // because undated entries were left out above.
    std::stable_sort(dated.begin(), dated.end(),
                     [](const CalendarEntry &a, const CalendarEntry &b) { return *a.date < *b.date; });
    return dated;
}

// A visible derived entry without a date falls in one of two groups: with a calculation warning it
// is listed here, without one it is merely counted by pendingDerivedCount().
QList<CalendarEntry> CriticalDatesCardModel::unresolvedDerivedEntries() const
{
    QList<CalendarEntry> unresolved;
    for (const CalendarEntry &entry : visibleEntries()) {
        if (isDerived(entry) && !entry.date && entry.calculationWarning)
            unresolved.append(entry);
    }
    return unresolved;
}

int CriticalDatesCardModel::pendingDerivedCount() const
{
    const QList<CalendarEntry> visible = visibleEntries();
    return int(std::count_if(visible.cbegin(), visible.cend(), [](const CalendarEntry &entry) {
        return isDerived(entry) && !entry.date && !entry.calculationWarning;
    }));
}

// True when no derived date could be worked out yet and some anchor still lacks its date. Without
// anchors it is false, since there is nothing to fill in.
bool CriticalDatesCardModel::needsKeyDate() const
{
    const QList<CalendarEntry> anchors = anchorEntries();
    return datedDerivedEntries().isEmpty()
        && std::any_of(anchors.cbegin(), anchors.cend(), [](const CalendarEntry &entry) { return !entry.date; });
}

// Pending derived dates don't count: a calendar holding nothing else has no content.
bool CriticalDatesCardModel::hasContent() const
{
    return !anchorEntries().isEmpty() || !datedDerivedEntries().isEmpty() || !unresolvedDerivedEntries().isEmpty();
}

bool CriticalDatesCardModel::hasExportableDates() const
{
    const QList<CalendarEntry> anchors = anchorEntries();
    return !datedDerivedEntries().isEmpty()
        || std::any_of(anchors.cbegin(), anchors.cend(), [](const CalendarEntry &entry) { return entry.date; });
}

// ---- Texts and looks ----

QString CriticalDatesCardModel::anchorKey(const CalendarEntry &entry)
{
    // The id stands in for a missing key, so an anchor that anchorEntries() would leave out still
    // has something to be looked up by.
    return entry.sourceFieldKey.value_or(QString()).isEmpty() ? entry.id : *entry.sourceFieldKey;
}

QString CriticalDatesCardModel::anchorLabel(const CalendarEntry &entry) const
{
    // Both the lookup and its answer may be missing; the entry's own title is used in either case.
    if (m_capabilities.anchorLabel) {
        if (const std::optional<QString> label = m_capabilities.anchorLabel(anchorKey(entry)))
            return *label;
    }
    return entry.title;
}

QString CriticalDatesCardModel::statusIcon(const CalendarEntry &entry)
{
    switch (entry.status) {
    case CalendarEntry::Status::completed:
        return QStringLiteral("checkmark.circle.fill");
    case CalendarEntry::Status::skipped:
        return QStringLiteral("circle.slash");
    case CalendarEntry::Status::hidden:
        return QStringLiteral("eye.slash");
    // Active is the one status without an icon of its own; it leaves the switch and takes the icon
    // of the entry's kind.
    case CalendarEntry::Status::active:
        break;
    }
    return isDerived(entry) ? QStringLiteral("arrow.triangle.turn.up.right.circle") : QStringLiteral("pin.circle");
}

// The order of the checks decides: completed is green even when overdue or undated, and other
// entries need to be active and dated to be compared with today. Yesterday gives -1 and the faded
// tint, today 0 and orange, day 1 up to and including kSoonWithinDays the accent, later days the
// secondary tint.
CriticalDatesCardModel::Tint CriticalDatesCardModel::statusTint(const CalendarEntry &entry) const
{
    if (entry.status == CalendarEntry::Status::completed)
        return Tint::green;
    if (entry.status != CalendarEntry::Status::active || !entry.date)
        return Tint::secondary;
    const qint64 days = todayInSydney().daysTo(dayOf(*entry.date));
    if (days < 0)
        return Tint::fadedSecondary;
    if (days == 0)
        return Tint::orange;
    return days <= kSoonWithinDays ? Tint::accent : Tint::secondary;
}

// Names the source by the capability's label, else by the title of the first anchor with that key,
// else by the key itself. Empty for entries that aren't derived or have no source key.
QString CriticalDatesCardModel::derivedSourceText(const CalendarEntry &entry) const
{
    const QString key = entry.sourceFieldKey.value_or(QString());
    if (!isDerived(entry) || key.isEmpty())
        return {};
    std::optional<QString> name = m_capabilities.anchorLabel ? m_capabilities.anchorLabel(key) : std::nullopt;
    if (!name) {
        // Searches the whole calendar, not visibleEntries(), so a hidden or skipped anchor can
        // still give its title.
        const auto anchor = std::find_if(
            m_calendar.entries.cbegin(), m_calendar.entries.cend(), [&key](const CalendarEntry &candidate) {
                return candidate.kind == CalendarEntry::Kind::anchor && candidate.sourceFieldKey == key;
            });
        name = anchor == m_calendar.entries.cend() ? key : anchor->title;
    }
    if (entry.isManualOverride)
        return QStringLiteral("Normally calculated from ") + *name + QStringLiteral(" \u2014 manually overridden.");
    return QStringLiteral("Calculated from ") + *name + QLatin1Char('.');
}

// A dated entry reads like "Mon 5 May 2025"; a local time, when not empty, follows after a dot
// exactly as stored.
QString CriticalDatesCardModel::derivedDateText(const CalendarEntry &entry)
{
    if (!entry.date)
        return {};
    QString text = australianLocale().toString(dayOf(*entry.date), QStringLiteral("ddd d MMM yyyy"));
    if (!entry.localTime.value_or(QString()).isEmpty())
        text += QStringLiteral(" \u00B7 ") + *entry.localTime;
    return text;
}

QString CriticalDatesCardModel::anchorDateText(const CalendarEntry &entry)
{
    if (!entry.date)
        return {};
    return australianLocale().toString(dayOf(*entry.date), QStringLiteral("d MMM yyyy"));
}

QString CriticalDatesCardModel::pendingLine(int count)
{
    if (count == 1)
        return QStringLiteral("1 more date will appear once its source date is entered.");
    return QString::number(count) + QStringLiteral(" more dates will appear once their source dates are entered.");
}

// The day a picker starts on. A stored date that is no real calendar day, such as 31 April, makes
// an invalid QDate and falls back to today, as a missing date does.
QDate CriticalDatesCardModel::pickerDay(const CalendarEntry &entry) const
{
    if (entry.date) {
        if (const QDate day = dayOf(*entry.date); day.isValid())
            return day;
    }
    return todayInSydney();
}

QString CriticalDatesCardModel::isoText(const QDate &day)
{
    // The C locale keeps the digits plain ASCII whatever the user's locale, as the text is data
    // and not for display.
    return QLocale::c().toString(day, QStringLiteral("yyyy-MM-dd"));
}

QDate CriticalDatesCardModel::todayInSydney() const
{
    // The zone is converted before the date is taken: 20:00 UTC on 4 May is already 5 May in
    // Sydney, and statusTint() would be a day off without it.
    return m_services.clock.now().toTimeZone(PlainDate::sydneyTimeZone()).date();
}

// ---- Header state ----

void CriticalDatesCardModel::appeared()
{
    // Numbers this read, so that when the card appears again before the flag arrives, the older
    // answer is ignored.
    const int generation = ++m_readGeneration;
    const NotificationAuthorizationStatus status = m_services.authorizationStatus
        ? m_services.authorizationStatus()
        : NotificationAuthorizationStatus::notDetermined;
    const QFuture<bool> muted =
        m_services.readMuted ? m_services.readMuted(m_matterNumber) : QtFuture::makeReadyFuture(false);
    // Both are shown together, once the flag is known; a toggle meanwhile wins over the read.
    continueOnContext(this, muted, [this, generation, status, mutes = m_muteGeneration](bool stored) {
        if (generation != m_readGeneration)
            return;
        // toggleMute() raises m_muteGeneration, so a click since the read began keeps its value;
        // the authorization is still taken over.
        if (mutes == m_muteGeneration)
            assign(m_isMuted, stored, &CriticalDatesCardModel::isMutedChanged);
        assign(m_authorization, status, &CriticalDatesCardModel::authorizationChanged);
    });
}

// Shows the new state and clears the last error before saving starts. Without a setMuted service
// the flip stays in this model alone.
void CriticalDatesCardModel::toggleMute()
{
    const bool muted = !m_isMuted;
    const int generation = ++m_muteGeneration;
    assign(m_isMuted, muted, &CriticalDatesCardModel::isMutedChanged);
    assign(m_muteError, QString(), &CriticalDatesCardModel::muteErrorChanged);
    if (!m_services.setMuted)
        return;
    continueOnContext(
        this, m_services.setMuted(muted, m_matterNumber), [this, muted, generation](const MuteOutcome &outcome) {
            // A later click has its own outcome to show.
            if (outcome || generation != m_muteGeneration)
                return;
            // Goes back to the value before this click. With two quick clicks, a failure of the
            // first is ignored and one of the second shows its error.
            assign(m_isMuted, !muted, &CriticalDatesCardModel::isMutedChanged);
            assign(m_muteError, QStringLiteral("Couldn't save the mute setting: ") + outcome.error().message,
                   &CriticalDatesCardModel::muteErrorChanged);
        });
}

void CriticalDatesCardModel::openNotificationSettings()
{
    if (m_services.openNotificationSettings)
        m_services.openNotificationSettings();
}

// ---- Requests ----

void CriticalDatesCardModel::toggleCompleted(const CalendarEntry &entry)
{
    if (canToggle(entry))
        emit toggleRequested(entry.id);
}

void CriticalDatesCardModel::exportDates()
{
    if (m_capabilities.exportDates)
        emit exportRequested();
}

// Entering a row replaces the hovered one, but leaving counts only for the row that is still
// hovered. If B is entered before A reports its leave, B stays hovered.
void CriticalDatesCardModel::setHovered(bool hovered, const QString &entryId)
{
    if (hovered)
        assign(m_hoveredEntryId, std::optional(entryId), &CriticalDatesCardModel::hoveredEntryIdChanged);
    else if (m_hoveredEntryId == entryId)
        assign(m_hoveredEntryId, std::nullopt, &CriticalDatesCardModel::hoveredEntryIdChanged);
}

void CriticalDatesCardModel::toggleAnchorPicker(const QString &key)
{
    // A single key is held, so opening one picker closes another; the same key again closes its
    // own.
    const std::optional<QString> next = m_openPickerKey == key ? std::nullopt : std::optional(key);
    assign(m_openPickerKey, next, &CriticalDatesCardModel::openPickerKeyChanged);
}

void CriticalDatesCardModel::dismissAnchorPicker()
{
    assign(m_openPickerKey, std::nullopt, &CriticalDatesCardModel::openPickerKeyChanged);
}

// Emits the day as ISO text and leaves the picker open; closing it is up to dismissAnchorPicker().
// An invalid day or a missing setAnchor capability emits nothing.
void CriticalDatesCardModel::pickAnchorDay(const QString &key, const QDate &day)
{
    if (m_capabilities.setAnchor && day.isValid())
        emit anchorDateRequested(key, isoText(day));
}

void CriticalDatesCardModel::clearAnchorDate(const QString &key, bool fromPopover)
{
    if (m_capabilities.setAnchor)
        emit anchorDateRequested(key, std::nullopt);
    if (fromPopover)
        dismissAnchorPicker();
}

void CriticalDatesCardModel::toggleOverride(const QString &entryId)
{
    const std::optional<QString> next = m_openOverrideId == entryId ? std::nullopt : std::optional(entryId);
    assign(m_openOverrideId, next, &CriticalDatesCardModel::openOverrideIdChanged);
}

// Unlike toggleOverride(), a repeated call for the same entry leaves its popover open.
void CriticalDatesCardModel::openOverride(const QString &entryId)
{
    assign(m_openOverrideId, std::optional(entryId), &CriticalDatesCardModel::openOverrideIdChanged);
}

void CriticalDatesCardModel::saveOverride(const QString &entryId, const QDate &day)
{
    // The request carries midnight in Sydney, so the day must be read back in that zone: 5 May is
    // 14:00 on 4 May in UTC.
    if (m_capabilities.overrideDerived && day.isValid())
        emit overrideRequested(entryId, QDateTime(day, QTime(0, 0), PlainDate::sydneyTimeZone()));
    // Closes the popover even when no request went out.
    dismissOverride();
}

// An empty value asks for the override to be removed. Outside the popover m_openOverrideId is left
// alone, so a popover open for another entry stays.
void CriticalDatesCardModel::resetOverride(const QString &entryId, bool fromPopover)
{
    if (m_capabilities.overrideDerived)
        emit overrideRequested(entryId, std::nullopt);
    if (fromPopover)
        dismissOverride();
}

void CriticalDatesCardModel::dismissOverride()
{
    assign(m_openOverrideId, std::nullopt, &CriticalDatesCardModel::openOverrideIdChanged);
}
