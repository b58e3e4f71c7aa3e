/*
 * Runs settings writes now or after a pause and reports their outcome in the toast. save() first
 * settles on a write, the caller's or the configuration's own; a write at once runs inside the
 * call, while a paused one waits in the debouncer under its key until its time or flush().
 */
#include "ui/settings/model/SettingsSaver.h"

#include "foundation/logging/Logger.h"
#include "foundation/settings/ConfigurationService.h"
#include "ui/settings/model/SettingsSaveFeedback.h"

#include <QPointer>

SettingsSaver::SettingsSaver(const Services &services, QObject *parent)
    : QObject(parent), m_configuration(services.configuration), m_feedback(services.feedback), m_pending(services.clock)
{ }

SettingsSaver::~SettingsSaver()
{
    // Done in the body, while the members and the QPointers to this object still hold, so the last
    // writes can report; the feedback must therefore outlive the saver.
    flush();
}

void SettingsSaver::save(const QString &key, SavePolicy policy, Write write)
{
    Write run = writeOrSave(std::move(write));
    if (policy != SavePolicy::afterPause) {
        // What waits for the same setting is replaced, not written after this.
        m_pending.cancel(key);
        const tl::expected<void, UserFacingError> outcome = run();
        if (policy == SavePolicy::atOnce || !outcome)
            report(outcome);
        return;
    }
    // The closure has its own copy of the write and guards the saver: the write runs regardless,
    // the report only while the saver exists.
    m_pending.schedule(key, [saver = QPointer<SettingsSaver>(this), run] {
        const tl::expected<void, UserFacingError> outcome = run();
        if (saver)
            saver->report(outcome);
    });
}

void SettingsSaver::flush()
{
    m_pending.flushAll();
}

void SettingsSaver::report(const tl::expected<void, UserFacingError> &outcome)
{
    if (outcome) {
        m_feedback.show(QLatin1String(SettingsSaveFeedback::kSaved), false, SettingsSaveFeedback::kSavedFor);
        return;
    }
    const QString text = QLatin1String(kFailurePrefix) + outcome.error().message;
    Logger::shared().warning(text);
    m_feedback.show(text, true);
}

void SettingsSaver::reportPath(const tl::expected<void, UserFacingError> &outcome, const QString &logPrefix)
{
    if (outcome) {
        report(outcome);
        return;
    }
    // The log takes the error's text(), the toast its message.
    Logger::shared().error(logPrefix + outcome.error().text());
    m_feedback.show(QLatin1String(kPathFailurePrefix) + outcome.error().message, true);
}

SettingsSaver::Write SettingsSaver::writeOrSave(Write write)
{
    if (write)
        return write;
    return [configuration = QPointer<ConfigurationService>(&m_configuration)]() -> tl::expected<void, UserFacingError> {
        // With the service gone there is no configuration to save.
        if (!configuration)
            return {};
        return configuration->save();
    };
}
