#pragma once

#include "foundation/time/Clock.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

// Keeps an intake status line that offers an undo on screen for 12 seconds, even when intake
// clears its own line sooner; a newer line starts the count again, and a line without an undo
// clears the held one at once. Going away cancels the hold.
class IntakeFlashHold final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IntakeFlashHold)

public:
    static constexpr std::chrono::milliseconds kHold{12'000};

    explicit IntakeFlashHold(Clock &clock, QObject *parent = nullptr);
    ~IntakeFlashHold() override;

    // Intake's status line changed to `text` (none: it cleared its own); `undoOffered` whether its
    // last apply can be undone.
    void flashChanged(const std::optional<QString> &text, bool undoOffered);
    const std::optional<QString> &held() const { return m_held; }
    // Drops the held line at once and stops its count (the user pressed its Undo).
    void release();
    // What the status overlay shows: intake's own line, else the held one.
    std::optional<QString> shown(const std::optional<QString> &flash) const { return flash ? flash : m_held; }

signals:
    void heldChanged();

private:
    void setHeld(const std::optional<QString> &text);

    Clock &m_clock;
    std::optional<QString> m_held;
    ScheduledCallPtr m_release;
};
