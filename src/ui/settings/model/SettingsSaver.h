#pragma once

#include "foundation/errors/UserFacingError.h"
#include "foundation/time/PerFieldDebouncer.h"

#include <QObject>
#include <QString>

#include <tl/expected.hpp>

#include <functional>

class Clock;
class ConfigurationService;
class SettingsSaveFeedback;

// When a change to a setting is written.
enum class SavePolicy {
    atOnce,      // toggles, pickers, committed fields
    atOnceQuiet, // at once, for switches whose effect shows elsewhere: only a failure is reported
    afterPause,  // free text and editable lists: half a second after the last change
};

// The one save path of the settings window: every pane hands its changes here, and every save
// answers in the window's toast, "Saved" or what failed (also logged as a warning). A save after a
// pause is kept per setting (a newer change replaces it) and belongs to the saver, not to the pane,
// so that it is still written when the user switches panes; flush() writes what is pending (the
// window calls it when it closes and when the application quits). Main thread.
//
//   saver.save(QStringLiteral("weatherCity"), SavePolicy::afterPause);   // config.json
//   saver.save(QStringLiteral("userDisplayName"), SavePolicy::afterPause,
//              [&defaults, name] { defaults.setString(key, name); return defaults.sync(); });
class SettingsSaver final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingsSaver)

public:
    using Write = std::function<tl::expected<void, UserFacingError>()>;

    static constexpr auto kFailurePrefix = "Failed to save configuration: ";
    static constexpr auto kPathFailurePrefix = "Failed to save path: ";

    struct Services
    {
        ConfigurationService &configuration;
        SettingsSaveFeedback &feedback; // the window's toast
        Clock &clock;                   // the pause before a save
    };

    explicit SettingsSaver(const Services &services, QObject *parent = nullptr);
    // Writes what is still pending.
    ~SettingsSaver() override;

    // Writes the change to `key` now or after the pause: with `write`, or by saving config.json
    // with the settings as they are when the write runs. A write at once also takes the place of
    // a pending write of the same key.
    void save(const QString &key, SavePolicy policy, Write write = {});
    // Writes every pending change now.
    void flush();
    int pendingCount() const { return m_pending.pendingCount(); }

    // Reports a write's outcome in the toast (and a failure in the log).
    void report(const tl::expected<void, UserFacingError> &outcome);
    // Reports a chosen folder's outcome: "Saved", or "Failed to save path: " and what failed, logged
    // as an error after `logPrefix` ("Failed to save matters root path: ").
    void reportPath(const tl::expected<void, UserFacingError> &outcome, const QString &logPrefix);

private:
    Write writeOrSave(Write write);

    ConfigurationService &m_configuration;
    SettingsSaveFeedback &m_feedback;
    PerFieldDebouncer m_pending;
};
