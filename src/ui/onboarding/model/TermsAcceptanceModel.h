#pragma once

#include "foundation/viewmodel/ViewModel.h"

class Clock;
class UserDefaults;

// The terms acceptance sheet: the agreement checkbox unlocks once the terms have been read to the
// end (the visible bottom within 10 pixels of the end of the text; text that fits without
// scrolling counts as read) and stays unlocked; "Continue" needs the box ticked and records the
// acceptance (flag, date, version) in the per-user defaults. The sheet cannot be left otherwise.
// Main thread.
class TermsAcceptanceModel final : public ViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TermsAcceptanceModel)

public:
    struct Services
    {
        UserDefaults &defaults;
        Clock &clock;
    };

    // How close to the end the visible bottom must come, in pixels.
    static constexpr int kEndTolerance = 10;

    explicit TermsAcceptanceModel(const Services &services, QObject *parent = nullptr);
    ~TermsAcceptanceModel() override;

    bool hasScrolledToBottom() const { return m_hasScrolledToBottom; }
    bool isAccepted() const { return m_isAccepted; }
    bool canTick() const { return m_hasScrolledToBottom; }
    bool canContinue() const { return m_isAccepted; }

    // Whether a view scrolled to `offset`, showing `visibleHeight` of `contentHeight`, shows the end.
    static bool isAtEnd(int offset, int visibleHeight, int contentHeight);
    // The scroll area's position changed.
    void scrolled(int offset, int visibleHeight, int contentHeight);
    // The checkbox; ignored while it is locked.
    void setAccepted(bool accepted);
    // "Continue": records the acceptance and reports it (accepted()); nothing while unticked.
    void accept();

signals:
    void stateChanged();
    void accepted();

private:
    Services m_services;
    bool m_hasScrolledToBottom = false;
    bool m_isAccepted = false;
};
