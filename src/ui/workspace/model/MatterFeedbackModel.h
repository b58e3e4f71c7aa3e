#pragma once

#include "foundation/viewmodel/ViewModel.h"
#include "records/ActionFeedback.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

class Clock;

// The matter window's result banner: the outcome of the last action, save, generation or edit that
// reports one. Every model of the open matter reports here. Main thread only; actionFeedback
// notifies on every assignment.
class MatterFeedbackModel final : public ViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MatterFeedbackModel)
    Q_PROPERTY(std::optional<ActionFeedback> actionFeedback READ actionFeedback NOTIFY actionFeedbackChanged)

public:
    struct Services
    {
        Clock &clock;
    };

    // How long a success or info banner stays.
    static constexpr std::chrono::milliseconds kFeedbackDuration{3000};

    explicit MatterFeedbackModel(const Services &services, QObject *parent = nullptr);

    const std::optional<ActionFeedback> &actionFeedback() const { return m_actionFeedback; }
    // Shows a result banner; success and info banners go 3 s later unless another message replaced them.
    void showFeedback(const QString &message, ActionFeedback::FeedbackType type);
    void dismissFeedback();

signals:
    void actionFeedbackChanged();

private:
    Services m_services;
    std::optional<ActionFeedback> m_actionFeedback;
};
