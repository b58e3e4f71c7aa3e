/*
 * Draws a text change as a roll from the old characters to the new ones. rollFrom keeps the old
 * text and starts an animation whose value runs from 0 to 1; each step asks for a repaint, and
 * paintEvent places both figures by that value. Whenever no animation is running, painting falls
 * back to QLabel. The motion preference is held by reference and must outlive the label.
 */
#include "ui/design/RollingFigureLabel.h"

#include "ui/design/Motion.h"
#include "ui/design/MotionPreference.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

RollingFigureLabel::RollingFigureLabel(const QString &text, const MotionPreference &motion, QWidget *parent)
    : QLabel(text, parent), m_motion(motion)
{
    // Plain text keeps QLabel from reading markup that the roll would draw literally. Right
    // alignment matches the edge the roll measures from, so the figure does not jump when the roll
    // ends.
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void RollingFigureLabel::rollFrom(const QString &previous)
{
    // An earlier roll is ended first, so two animations never drive the label together.
    settle();
    if (previous == text() || m_motion.reduceMotion())
        return;
    m_previous = previous;
    auto *roll = new QVariantAnimation(this);
    roll->setStartValue(0.0);
    roll->setEndValue(1.0);
    roll->setDuration(int(Motion::gentle().playTime().count()));
    roll->setEasingCurve(Motion::gentle().easingCurve());
    connect(roll, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    // This last repaint replaces the final frame of the roll with QLabel's own drawing.
    connect(roll, &QAbstractAnimation::finished, this, qOverload<>(&QWidget::update));
    m_roll = roll;
    roll->start(QAbstractAnimation::DeleteWhenStopped);
}

QVariantAnimation *RollingFigureLabel::animation() const
{
    // A stopped animation can exist until its deferred deletion, so a pointer that is not null
    // does not yet mean a roll.
    return m_roll && m_roll->state() == QAbstractAnimation::Running ? m_roll.data() : nullptr;
}

void RollingFigureLabel::settle()
{
    // Reaching the total duration stops the animation, which emits finished and lets
    // DeleteWhenStopped free it.
    if (QVariantAnimation *roll = animation())
        roll->setCurrentTime(roll->totalDuration());
    m_roll = nullptr;
}

void RollingFigureLabel::paintEvent(QPaintEvent *event)
{
    const QVariantAnimation *roll = animation();
    if (!roll) {
        QLabel::paintEvent(event);
        return;
    }
    // The value serves as an opacity and as a share of the travel, so it is held within 0 to 1
    // whatever the easing curve gives.
    const qreal progress = std::clamp(roll->currentValue().toReal(), 0.0, 1.0);
    const QString figure = text();
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    const QFontMetricsF metrics(font());
    const QRectF area = contentsRect();
    const qreal baseline = area.top() + (area.height() - metrics.height()) / 2 + metrics.ascent();
    const qreal travel = metrics.height();
    // Both figures stand at the right edge; characters are paired from there leftwards.
    qreal oldLeft = area.left() + area.width();
    qreal newLeft = oldLeft;
    const qsizetype columns = std::max(m_previous.size(), figure.size());
    // From "99" to "100" there are three columns: 9 and 0, 9 and 0, then nothing and 1, so the 1
    // rises with no character leaving.
    for (qsizetype k = 1; k <= columns; ++k) {
        const QChar before = k <= m_previous.size() ? m_previous.at(m_previous.size() - k) : QChar();
        const QChar after = k <= figure.size() ? figure.at(figure.size() - k) : QChar();
        oldLeft -= before.isNull() ? 0 : metrics.horizontalAdvance(before);
        newLeft -= after.isNull() ? 0 : metrics.horizontalAdvance(after);
        // The same character must also stand in the same place. In a proportional font a change
        // further right can shift it, and then it rolls as well.
        if (before == after && std::abs(oldLeft - newLeft) < 0.01) {
            painter.setOpacity(1.0);
            painter.drawText(QPointF(newLeft, baseline), QString(after));
            continue;
        }
        // At progress 0.25 the old character is a quarter line up at opacity 0.75, and the new one
        // three quarters of a line down at 0.25.
        if (!before.isNull()) {
            painter.setOpacity(1.0 - progress);
            painter.drawText(QPointF(oldLeft, baseline - progress * travel), QString(before));
        }
        if (!after.isNull()) {
            painter.setOpacity(progress);
            painter.drawText(QPointF(newLeft, baseline + (1.0 - progress) * travel), QString(after));
        }
    }
}
