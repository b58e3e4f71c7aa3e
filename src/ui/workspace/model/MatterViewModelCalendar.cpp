#include "foundation/logging/Logger.h"
#include "records/PlainDate.h"
#include "records/templates/TemplateCalendar.h"
#include "records/templates/TemplateCalendarRule.h"
#include "reminders/ICSExporter.h"
#include "reminders/MatterNotificationScheduler.h"
#include "reminders/MatterScheduleEngine.h"
#include "ui/workspace/model/MatterViewModel.h"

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

bool MatterViewModel::hasCalendarSection() const
{
    return m_template && m_template->calendar.has_value();
}

void MatterViewModel::compileCalendarNow()
{
    const Perf::IntervalState interval = Perf::begin("calendar.compile");
    if (!m_template) {
        Logger::shared().info(QStringLiteral("compileCalendarNow: skipping \u2014 template is nil"));
        setCompiledCalendar(std::nullopt);
    } else if (!m_template->calendar) {
        Logger::shared().info(QStringLiteral("compileCalendarNow: template '") + m_template->name
                              + QStringLiteral("' has no calendar section \u2014 card will not render"));
        setCompiledCalendar(std::nullopt);
    } else {
        const std::optional<MatterCalendar> existing =
            m_compiledCalendar ? m_compiledCalendar : (m_metadata ? m_metadata->calendar : std::nullopt);
        setCompiledCalendar(MatterScheduleEngine::compile(*m_template, m_formData, existing, m_services.clock));
        const QList<CalendarEntry> entries = m_compiledCalendar ? m_compiledCalendar->entries : QList<CalendarEntry>{};
        const auto dated = std::count_if(entries.cbegin(), entries.cend(),
                                         [](const CalendarEntry &entry) { return entry.date.has_value(); });
        Logger::shared().info(QStringLiteral("compileCalendarNow: template '") + m_template->name
                              + QStringLiteral("' compiled ") + QString::number(entries.size())
                              + QStringLiteral(" entries (") + QString::number(dated) + QStringLiteral(" dated)"));
        if (dated == 0) {
            for (const TemplateCalendarRule &rule : m_template->calendar->dates) {
                if (rule.kind != TemplateCalendarRule::Kind::anchor || !rule.sourceField)
                    continue;
                const auto value = m_formData.constFind(*rule.sourceField);
                Logger::shared().info(
                    QStringLiteral("compileCalendarNow: anchor '") + rule.id + QStringLiteral("' source_field='")
                    + *rule.sourceField + QStringLiteral("' formData value='")
                    + (value == m_formData.cend() ? QStringLiteral("<missing>") : value.value()) + QLatin1Char('\''));
            }
        }
    }
    Perf::end("calendar.compile", interval);
}

void MatterViewModel::scheduleCalendarRecompile()
{
    if (!hasCalendarSection()) {
        setCompiledCalendar(std::nullopt);
        return;
    }
    if (m_recompileTask)
        m_recompileTask->cancel();
    m_recompileTask = m_services.clock.callAfter(kCalendarRecompileDelay, this, [this] {
        if (!m_template)
            return;
        setCompiledCalendar(
            MatterScheduleEngine::compile(*m_template, m_formData, m_compiledCalendar, m_services.clock));
    });
}

bool MatterViewModel::changeCalendarEntry(const QString &entryID, const std::function<void(CalendarEntry &)> &change)
{
    if (m_isReadOnly || !m_compiledCalendar)
        return false;
    MatterCalendar calendar = *m_compiledCalendar;
    CalendarEntry *entry = findEntry(calendar, entryID);
    if (!entry)
        return false;
    change(*entry);
    setCompiledCalendar(calendar);
    return true;
}

void MatterViewModel::toggleCriticalDate(const QString &entryID)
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
    markChangedDirectly();
    scheduleNotificationReconcile(QStringLiteral("criticalDate.toggle:") + entryID);
}

void MatterViewModel::overrideCriticalDate(const QString &entryID, const std::optional<QDateTime> &date)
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
    markChangedDirectly();
    scheduleNotificationReconcile(QStringLiteral("criticalDate.override:") + entryID);
}

void MatterViewModel::setAnchorDate(const QString &key, const std::optional<QString> &isoDate)
{
    if (m_isReadOnly)
        return;
    updateField(key, isoDate.value_or(QString()).trimmed(), MutationSource::programmaticUser);
    if (m_recompileTask)
        m_recompileTask->cancel();
    compileCalendarNow();
}

void MatterViewModel::exportCriticalDates(DialogService &savePanel, UrlOpener &urlOpener)
{
    if (!m_metadata || !m_compiledCalendar) {
        showFeedback(QStringLiteral("No critical dates to export"), ActionFeedback::FeedbackType::error);
        return;
    }
    ICSExporter exporter(savePanel, urlOpener, m_services.clock);
    QPointer<MatterViewModel> self(this);
    exporter.exportWithSavePanel(*m_compiledCalendar, *m_metadata, [self](const ICSExporter::Result &result) {
        if (!self)
            return;
        switch (result.kind) {
        case ICSExporter::Result::Kind::success:
            self->showFeedback(QStringLiteral("Exported to ") + QFileInfo(result.location).fileName(),
                               ActionFeedback::FeedbackType::success);
            break;
        case ICSExporter::Result::Kind::failed:
            self->showFeedback(QStringLiteral("Export failed: ") + result.message, ActionFeedback::FeedbackType::error);
            break;
        case ICSExporter::Result::Kind::cancelled:
            break;
        }
    });
}

void MatterViewModel::scheduleNotificationReconcile(const QString &reason)
{
    if (m_reconcileTask)
        m_reconcileTask->cancel();
    // The shared scheduler coalesces every matter's requests to at most one reconcile a minute.
    MatterNotificationScheduler &reminders = m_services.reminders;
    m_reconcileTask = m_services.clock.callAfter(kReconcileDelay, this,
                                                 [&reminders, reason] { reminders.requestSaveReconcile(reason); });
}
