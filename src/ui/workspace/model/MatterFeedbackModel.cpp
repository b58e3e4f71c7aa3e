#include "ui/workspace/model/MatterFeedbackModel.h"

#include "foundation/time/Clock.h"

MatterFeedbackModel::MatterFeedbackModel(const Services &services, QObject *parent)
    : ViewModel(parent), m_services(services)
{ }

void MatterFeedbackModel::showFeedback(const QString &message, ActionFeedback::FeedbackType type)
{
    m_actionFeedback = ActionFeedback::make(message, type);
    emit actionFeedbackChanged();
    if (type == ActionFeedback::FeedbackType::error)
        return;
    // Not cancelled by later banners: it clears whichever banner then carries the same words.
    m_services.clock.callAfter(kFeedbackDuration, this, [this, message] {
        if (m_actionFeedback && m_actionFeedback->message == message)
            dismissFeedback();
    });
}

void MatterFeedbackModel::dismissFeedback()
{
    if (!m_actionFeedback)
        return;
    m_actionFeedback.reset();
    emit actionFeedbackChanged();
}
