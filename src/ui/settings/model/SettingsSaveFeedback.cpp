/*
 * Holds one toast and at most one scheduled hide, which cancelHide() takes back before a new
 * toast, a dismissal or destruction.
 */
#include "ui/settings/model/SettingsSaveFeedback.h"

SettingsSaveFeedback::SettingsSaveFeedback(Clock &clock, QObject *parent) : ViewModel(parent), m_clock(clock) { }

SettingsSaveFeedback::~SettingsSaveFeedback()
{
    cancelHide();
}

void SettingsSaveFeedback::show(const QString &message, bool isError,
                                std::optional<std::chrono::milliseconds> hideAfter)
{
    cancelHide();
    // Set before the text, so that a listener to messageChanged already reads the flag that
    // belongs to it.
    assign(m_isError, isError, &SettingsSaveFeedback::isErrorChanged);
    assign(m_message, std::optional<QString>(message), &SettingsSaveFeedback::messageChanged);
    if (hideAfter)
        m_hide = m_clock.callAfter(*hideAfter, this, [this] {
            // The call has run, so there is nothing left to cancel.
            m_hide.reset();
            assign(m_message, std::optional<QString>(), &SettingsSaveFeedback::messageChanged);
        });
}

void SettingsSaveFeedback::dismiss()
{
    cancelHide();
    assign(m_message, std::optional<QString>(), &SettingsSaveFeedback::messageChanged);
}

void SettingsSaveFeedback::cancelHide()
{
    if (m_hide) {
        m_hide->cancel();
        m_hide.reset();
    }
}
