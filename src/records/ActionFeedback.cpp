#include "records/ActionFeedback.h"

ActionFeedback ActionFeedback::make(const QString &message, FeedbackType type)
{
    return ActionFeedback{QUuid::createUuid(), message, type};
}
