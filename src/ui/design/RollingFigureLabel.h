#pragma once

#include <QLabel>
#include <QPointer>

class MotionPreference;
class QVariantAnimation;

// A figure, such as an amount, whose characters roll when it changes: each character that differs
// slides up and out while its successor rises from below in its place, counting up, and characters
// that stay keep still (0.35 s, ease-in-out). The label's text is the new figure at once, for reading
// and accessibility; only its drawing moves. Under reduced motion the new figure simply shows.
class RollingFigureLabel final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RollingFigureLabel)

public:
    RollingFigureLabel(const QString &text, const MotionPreference &motion, QWidget *parent = nullptr);

    // Rolls from `previous` to the text shown, as the label that takes the place of one that showed
    // `previous` does. Nothing moves when the two are the same or motion is reduced.
    void rollFrom(const QString &previous);
    // The roll under way, or null when the figure is at rest.
    QVariantAnimation *animation() const;
    // Brings a roll under way to its end at once.
    void settle();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const MotionPreference &m_motion;
    QString m_previous;
    QPointer<QVariantAnimation> m_roll;
};
