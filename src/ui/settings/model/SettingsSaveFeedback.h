#pragma once

#include "foundation/time/Clock.h"
#include "foundation/viewmodel/ViewModel.h"

#include <QString>

#include <chrono>
#include <optional>

// The settings window's save toast: "Saved" for a moment after a save went through, or what failed
// until the user dismisses it. One per settings window, over whichever pane is shown. There is no
// queue: each show() replaces the toast and its pending hide. Main thread.
//
//   feedback.show(QStringLiteral("Saved"), false, SettingsSaveFeedback::kSavedFor);
//   feedback.show(QStringLiteral("Failed to save configuration: ") + reason, true);
class SettingsSaveFeedback final : public ViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingsSaveFeedback)

public:
    static constexpr std::chrono::milliseconds kSavedFor{2000};
    static constexpr auto kSaved = "Saved";

    explicit SettingsSaveFeedback(Clock &clock, QObject *parent = nullptr);
    ~SettingsSaveFeedback() override;

    // The toast's text; none: no toast.
    const std::optional<QString> &message() const { return m_message; }
    bool isError() const { return m_isError; }

    // Shows `message` at once, cancelling a pending hide; with `hideAfter` it goes by itself after
    // that long, without it it stays until dismiss() or the next show().
    void show(const QString &message, bool isError, std::optional<std::chrono::milliseconds> hideAfter = {});
    void dismiss();

signals:
    void messageChanged();
    void isErrorChanged();

private:
    void cancelHide();

    Clock &m_clock;
    std::optional<QString> m_message;
    bool m_isError = false;
    ScheduledCallPtr m_hide;
};
