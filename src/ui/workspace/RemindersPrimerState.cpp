#include "ui/workspace/RemindersPrimerState.h"

RemindersPrimerState::RemindersPrimerState(QObject *parent) : QObject(parent) { }

RemindersPrimerState::~RemindersPrimerState() = default;

void RemindersPrimerState::dismiss()
{
    if (m_dismissed)
        return;
    m_dismissed = true;
    emit dismissedChanged();
}
