#include "ui/workspace/model/CriticalDatesModel.h"

#include "foundation/logging/Logger.h"
#include "foundation/logging/Perf.h"
#include "records/PlainDate.h"
#include "records/templates/TemplateCalendar.h"
#include "records/templates/TemplateCalendarRule.h"
#include "reminders/ICSExporter.h"
#include "reminders/MatterNotificationScheduler.h"
#include "reminders/MatterScheduleEngine.h"
#include "ui/workspace/model/CriticalDatesMatter.h"
#include "ui/workspace/model/MatterFeedbackModel.h"

#include <QFileInfo>
#include <QPointer>

#include <algorithm>

namespace {

// The first entry with the id, or null.
CalendarEntry *findEntry(MatterCalendar &calendar, const QString &entryID)
{
    const auto found = std::find_if(calendar.entries.begin(), calendar.entries.end(),
                                    [&entryID](const CalendarEntry &entry) { return entry.id == entryID; });
    return found == calendar.entries.end() ? nullptr : &*found;
}

} // namespace

CriticalDatesModel::CriticalDatesModel(CriticalDatesMatter &matter, MatterFeedbackModel &feedback,
                                       const Services &services, QObject *parent)
    : ViewModel(parent), m_matter(matter), m_feedback(feedback), m_services(services)
{ }

CriticalDatesModel::~CriticalDatesModel()
{
    for (const ScheduledCallPtr &task : {m_recompileTask, m_reconcileTask}) {
        if (task)
            task->cancel();
    }
}

void CriticalDatesModel::setCompiledCalendar(const std::optional<MatterCalendar> &calendar)
{
    assign(m_compiledCalendar, calendar, &CriticalDatesModel::compiledCalendarChanged);
}

bool CriticalDatesModel::hasCalendarSection() const
{
    const std::optional<MatterTemplate> &matterTemplate = m_matter.matterTemplate();
    return matterTemplate && matterTemplate->calendar.has_value();
}

void CriticalDatesModel::compileCalendarNow()
{
    const Perf::IntervalState interval = Perf::begin("calendar.compile");
    const std::optional<MatterTemplate> &matterTemplate = m_matter.matterTemplate();
    const FieldValues &formData = m_matter.formData();
    if (!matterTemplate) {
        Logger::shared().info(QStringLiteral("compileCalendarNow: skipping \u2014 template is nil"));
        setCompiledCalendar(std::nullopt);
    } else if (!matterTemplate->calendar) {
        Logger::shared().info(QStringLiteral("compileCalendarNow: template '") + matterTemplate->name
                              + QStringLiteral("' has no calendar section \u2014 card will not render"));
        setCompiledCalendar(std::nullopt);
    } else {
        const std::optional<MatterCalendar> existing = m_compiledCalendar
            ? m_compiledCalendar
            : (m_matter.metadata() ? m_matter.metadata()->calendar : std::nullopt);
        setCompiledCalendar(MatterScheduleEngine::compile(*matterTemplate, formData, existing, m_services.clock));
        const QList<CalendarEntry> entries = m_compiledCalendar ? m_compiledCalendar->entries : QList<CalendarEntry>{};
        const auto dated = std::count_if(entries.cbegin(), entries.cend(),
                                         [](const CalendarEntry &entry) { return entry.date.has_value(); });
        Logger::shared().info(QStringLiteral("compileCalendarNow: template '") + matterTemplate->name
                              + QStringLiteral("' compiled ") + QString::number(entries.size())
                              + QStringLiteral(" entries (") + QString::number(dated) + QStringLiteral(" dated)"));
        if (dated == 0) {
            for (const TemplateCalendarRule &rule : matterTemplate->calendar->dates) {
                if (rule.kind != TemplateCalendarRule::Kind::anchor || !rule.sourceField)
                    continue;
                const auto value = formData.constFind(*rule.sourceField);
                Logger::shared().info(
                    QStringLiteral("compileCalendarNow: anchor '") + rule.id + QStringLiteral("' source_field='")
                    + *rule.sourceField + QStringLiteral("' formData value='")
                    + (value == formData.cend() ? QStringLiteral("<missing>") : value.value()) + QLatin1Char('\''));
            }
        }
    }
    Perf::end("calendar.compile", interval);
}

void CriticalDatesModel::scheduleCalendarRecompile()
{
    if (!hasCalendarSection()) {
        setCompiledCalendar(std::nullopt);
        return;
    }
    if (m_recompileTask)
        m_recompileTask->cancel();
    m_recompileTask = m_services.clock.callAfter(kCalendarRecompileDelay, this, [this] {
        const std::optional<MatterTemplate> &matterTemplate = m_matter.matterTemplate();
        if (!matterTemplate)
            return;
        setCompiledCalendar(
            MatterScheduleEngine::compile(*matterTemplate, m_matter.formData(), m_compiledCalendar, m_services.clock));
    });
}

bool CriticalDatesModel::changeCalendarEntry(const QString &entryID, const std::function<void(CalendarEntry &)> &change)
{
    if (m_matter.isReadOnly() || !m_compiledCalendar)
        return false;
    MatterCalendar calendar = *m_compiledCalendar;
    CalendarEntry *entry = findEntry(calendar, entryID);
    if (!entry)
        return false;
    change(*entry);
    setCompiledCalendar(calendar);
    return true;
}

void CriticalDatesModel::toggleCriticalDate(const QString &entryID)
{
    const QDateTime now = m_services.clock.now();
    const bool changed = changeCalendarEntry(entryID, [&now](CalendarEntry &entry) {
        if (entry.status == CalendarEntry::Status::completed) {
            entry.status = CalendarEntry::Status::active;
            entry.completedAt.reset();
        } else {
            entry.status = CalendarEntry::Status::completed;
            entry.completedAt = now;
        }
    });
    if (!changed)
        return;
    m_matter.markChangedDirectly();
    scheduleNotificationReconcile(QStringLiteral("criticalDate.toggle:") + entryID);
}

void CriticalDatesModel::overrideCriticalDate(const QString &entryID, const std::optional<QDateTime> &date)
{
    const bool changed = changeCalendarEntry(entryID, [&date](CalendarEntry &entry) {
        if (!date) {
            entry.isManualOverride = false;
            return;
        }
        entry.date = PlainDate::fromDate(*date, PlainDate::sydneyTimeZone());
        entry.isManualOverride = true;
        entry.calculationWarning.reset();
        if (entry.status == CalendarEntry::Status::completed) {
            entry.status = CalendarEntry::Status::active;
            entry.completedAt.reset();
        }
    });
    if (!changed)
        return;
    if (!date) {
        // The date the rules give comes back at once.
        if (m_recompileTask)
            m_recompileTask->cancel();
        compileCalendarNow();
    }
    m_matter.markChangedDirectly();
    scheduleNotificationReconcile(QStringLiteral("criticalDate.override:") + entryID);
}

void CriticalDatesModel::setAnchorDate(const QString &key, const std::optional<QString> &isoDate)
{
    if (m_matter.isReadOnly())
        return;
    m_matter.updateField(key, isoDate.value_or(QString()).trimmed(), MutationSource::programmaticUser);
    if (m_recompileTask)
        m_recompileTask->cancel();
    compileCalendarNow();
}

void CriticalDatesModel::exportCriticalDates(DialogService &savePanel, UrlOpener &urlOpener)
{
    const std::optional<MatterMetadata> &metadata = m_matter.metadata();
    if (!metadata || !m_compiledCalendar) {
        m_feedback.showFeedback(QStringLiteral("No critical dates to export"), ActionFeedback::FeedbackType::error);
        return;
    }
    ICSExporter exporter(savePanel, urlOpener, m_services.clock);
    QPointer<CriticalDatesModel> self(this);
    exporter.exportWithSavePanel(*m_compiledCalendar, *metadata, [self](const ICSExporter::Result &result) {
        if (!self)
            return;
        switch (result.kind) {
        case ICSExporter::Result::Kind::success:
            self->m_feedback.showFeedback(QStringLiteral("Exported to ") + QFileInfo(result.location).fileName(),
                                          ActionFeedback::FeedbackType::success);
            break;
        case ICSExporter::Result::Kind::failed:
            self->m_feedback.showFeedback(QStringLiteral("Export failed: ") + result.message,
                                          ActionFeedback::FeedbackType::error);
            break;
        case ICSExporter::Result::Kind::cancelled:
            break;
        }
    });
}

void CriticalDatesModel::scheduleNotificationReconcile(const QString &reason)
{
    if (m_reconcileTask)
        m_reconcileTask->cancel();
    // The shared scheduler coalesces every matter's requests to at most one reconcile a minute.
    MatterNotificationScheduler &reminders = m_services.reminders;
    m_reconcileTask = m_services.clock.callAfter(kReconcileDelay, this,
                                                 [&reminders, reason] { reminders.requestSaveReconcile(reason); });
}
