#pragma once

#include <QString>
#include <QUuid>

// The short result message a screen shows in a banner after an action. Not stored.
struct ActionFeedback
{
    enum class FeedbackType {
        success,
        error,
        info
    };

    QUuid id; // every message gets a new one
    QString message;
    FeedbackType type = FeedbackType::info;

    static ActionFeedback make(const QString &message, FeedbackType type);
};
