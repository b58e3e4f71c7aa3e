#pragma once

#include <QWidget>

// How far through the setup the user is: a row of thin capsules sharing the width, the steps done
// and the current one in the accent colour. Read out as "Setup progress", "Step <n> of <total>".
class OnboardingStepIndicator final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OnboardingStepIndicator)

public:
    // `currentStep` counts from 0; a negative `totalSteps` draws no capsule, as 0 does.
    OnboardingStepIndicator(int currentStep, int totalSteps, QWidget *parent = nullptr);

    void setSteps(int currentStep, int totalSteps);
    int capsuleCount() const;

    // Whether the capsule at `index` is coloured: every step up to and including the current one.
    static bool isFilled(int index, int currentStep) { return index <= currentStep; }
    static QString valueText(int currentStep, int totalSteps);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_currentStep;
    int m_totalSteps;
};
