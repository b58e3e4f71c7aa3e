#pragma once

#include "leads/MatterCreating.h"

#include <QObject>

class MatterManager;

// The matter store's answer to "which matter did this conversion attempt create". Main thread.
class MatterManagerLookup final
    : public QObject
    , public MatterCreating
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MatterManagerLookup)

public:
    explicit MatterManagerLookup(MatterManager &manager, QObject *parent = nullptr);
    ~MatterManagerLookup() override;

    QFuture<Lookup> matterMatchingLeadAttempt(const QUuid &attemptId) override;

private:
    MatterManager &m_manager;
};
