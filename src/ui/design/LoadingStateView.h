#pragma once

#include <QWidget>

#include <optional>

class MotionPreference;
class QLabel;
class QVariantAnimation;

// The placeholder shown while a screen waits for work: a ring whose accent arc turns once a
// second (still under reduced motion), the title under it and, when given, a message.
class LoadingStateView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LoadingStateView)
    Q_PROPERTY(bool isAnimating READ isAnimating NOTIFY isAnimatingChanged)

public:
    LoadingStateView(const QString &title, const std::optional<QString> &message, const MotionPreference &motion,
                     QWidget *parent = nullptr);

    bool isAnimating() const { return m_isAnimating; }
    // How far the arc has turned, in degrees clockwise from its start at 3 o'clock.
    qreal arcAngle() const { return m_angle; }
    // Whether the arc is turning now.
    bool isTurning() const;

    QLabel *titleLabel() const { return m_title; }
    // None when there is no message.
    QLabel *messageLabel() const { return m_message; }

signals:
    void isAnimatingChanged(bool animating);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void setAnimating(bool animating);

    const MotionPreference &m_motion;
    QWidget *m_ring;
    QLabel *m_title;
    QLabel *m_message = nullptr;
    QVariantAnimation *m_turn;
    bool m_isAnimating = false;
    qreal m_angle = 0;
};
