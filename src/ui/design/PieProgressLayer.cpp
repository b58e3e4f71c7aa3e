#include "ui/design/PieProgressLayer.h"

#include "ui/design/DesignTokens.h"

#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

#include <algorithm>
#include <cmath>

PieProgressLayer::PieProgressLayer(QWidget *parent)
    : QWidget(parent), m_foregroundColor(DesignTokens::color(ColorToken::accent)),
      m_trackColor(DesignTokens::withOpacity(DesignTokens::color(ColorToken::accent), 0.3))
{ }

PieProgressLayer::~PieProgressLayer() = default;

void PieProgressLayer::setForegroundColor(const QColor &color)
{
    m_foregroundColor = color;
    update();
}

void PieProgressLayer::setTrackColor(const QColor &color)
{
    m_trackColor = color;
    update();
}

void PieProgressLayer::setProgress(double progress)
{
    if (progress == m_progress)
        return;
    m_progress = progress;
    update();
    emit progressChanged(progress);
}

void PieProgressLayer::animateProgress(double progress, int durationMs)
{
    if (!m_animation)
        m_animation = new QPropertyAnimation(this, "progress", this);
    m_animation->stop();
    m_animation->setStartValue(m_progress);
    m_animation->setEndValue(progress);
    m_animation->setDuration(durationMs);
    m_animation->start();
}

QSize PieProgressLayer::sizeHint() const
{
    return QSize(20, 20);
}

void PieProgressLayer::draw(QPainter &painter, const QRectF &bounds, double progress, const QColor &foreground,
                            const QColor &track)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(track);
    painter.drawEllipse(bounds);
    if (progress > 0) {
        const QPointF centre = bounds.center();
        const double radius = std::min(bounds.width(), bounds.height()) / 2;
        const QRectF circle(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
        // Qt measures angles counter-clockwise from three o'clock in degrees, on a y-down surface:
        // start at twelve o'clock (90) and sweep clockwise (negative).
        const double sweep = std::min(progress, 1.0) * 360.0;
        QPainterPath sector(centre);
        sector.arcTo(circle, 90.0, -sweep);
        sector.closeSubpath();
        sector.setFillRule(Qt::WindingFill);
        painter.setBrush(foreground);
        painter.drawPath(sector);
    }
    painter.restore();
}

void PieProgressLayer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    draw(painter, QRectF(rect()), m_progress, m_foregroundColor, m_trackColor);
}
