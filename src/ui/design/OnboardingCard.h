#pragma once

#include <QWidget>

class EffectLayer;

// A card of the onboarding and setup screens: its content padded 20 on a faint rounded panel
// (a little stronger when highlighted) with a soft shadow below.
class OnboardingCard final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OnboardingCard)

public:
    // The card takes `content`.
    OnboardingCard(QWidget *content, bool isHighlighted, QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }
    bool isHighlighted() const { return m_isHighlighted; }
    void setHighlighted(bool highlighted);

    // The panel's fill and outline opacities (of the primary colour) for each state.
    static double fillOpacity(bool highlighted) { return highlighted ? 0.06 : 0.03; }
    static double outlineOpacity(bool highlighted) { return highlighted ? 0.10 : 0.05; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_content;
    bool m_isHighlighted;
    EffectLayer *m_shadow;
};
