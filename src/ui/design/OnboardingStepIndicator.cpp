#include "ui/design/OnboardingStepIndicator.h"

#include "ui/design/DesignTokens.h"

#include <QPainter>

namespace {
constexpr int kHeight = 4;
constexpr int kCapsuleSpacing = 6;
} // namespace

OnboardingStepIndicator::OnboardingStepIndicator(int currentStep, int totalSteps, QWidget *parent)
    : QWidget(parent), m_currentStep(currentStep), m_totalSteps(totalSteps)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Setup progress"));
    setAccessibleDescription(valueText(currentStep, totalSteps));
}

void OnboardingStepIndicator::setSteps(int currentStep, int totalSteps)
{
    if (currentStep == m_currentStep && totalSteps == m_totalSteps)
        return;
    m_currentStep = currentStep;
    m_totalSteps = totalSteps;
    setAccessibleDescription(valueText(currentStep, totalSteps));
    update();
}

int OnboardingStepIndicator::capsuleCount() const
{
    return std::max(m_totalSteps, 0);
}

QString OnboardingStepIndicator::valueText(int currentStep, int totalSteps)
{
    return QStringLiteral("Step ") + QString::number(qint64(currentStep) + 1) + QStringLiteral(" of ")
        + QString::number(totalSteps);
}

QSize OnboardingStepIndicator::sizeHint() const
{
    return QSize(240, kHeight);
}

QSize OnboardingStepIndicator::minimumSizeHint() const
{
    return QSize(0, kHeight);
}

void OnboardingStepIndicator::paintEvent(QPaintEvent *)
{
    const int count = capsuleCount();
    if (count == 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QPalette pal = palette();
    const ColorScheme scheme = DesignTokens::schemeOf(pal);
    const QColor done = DesignTokens::color(ColorToken::accent, scheme, pal);
    const QColor ahead = DesignTokens::withOpacity(DesignTokens::color(ColorToken::primary, scheme, pal), 0.1);
    const qreal width = std::max(0.0, (qreal(this->width()) - qreal(kCapsuleSpacing) * (count - 1)) / count);
    const qreal top = (height() - kHeight) / 2.0;
    for (int index = 0; index < count; ++index) {
        const QRectF capsule(index * (width + kCapsuleSpacing), top, width, kHeight);
        painter.setBrush(isFilled(index, m_currentStep) ? done : ahead);
        painter.drawRoundedRect(capsule, kHeight / 2.0, kHeight / 2.0);
    }
}
