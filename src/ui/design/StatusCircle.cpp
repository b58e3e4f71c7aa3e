#include "ui/design/StatusCircle.h"

#include "ui/design/DesignTokens.h"
#include "ui/design/SymbolIcons.h"

#include <QPainter>
#include <QPainterPath>

StatusCircle::StatusCircle(int completed, int total, int size, QWidget *parent)
    : QWidget(parent), m_completed(completed), m_total(total), m_size(size)
{
    setFixedSize(size, size);
    setAccessibleName(accessibleLabelFor(completed, total));
}

void StatusCircle::setCounts(int completed, int total)
{
    if (completed == m_completed && total == m_total)
        return;
    m_completed = completed;
    m_total = total;
    setAccessibleName(accessibleLabelFor(completed, total));
    update();
}

StatusCircle::Face StatusCircle::faceFor(int completed, int total)
{
    if (total < 1)
        return Face::outline;
    if (completed >= total)
        return Face::complete;
    return completed > 0 ? Face::progress : Face::outline;
}

double StatusCircle::progressFor(int completed, int total)
{
    return faceFor(completed, total) == Face::progress ? double(completed) / double(total) : 0.0;
}

QString StatusCircle::accessibleLabelFor(int completed, int total)
{
    if (total >= 1 && completed >= total)
        return QStringLiteral("Complete");
    return QString::number(completed) + QStringLiteral(" of ") + QString::number(total)
        + QStringLiteral(" fields complete");
}

QSize StatusCircle::sizeHint() const
{
    return QSize(m_size, m_size);
}

void StatusCircle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = palette();
    const ColorScheme scheme = DesignTokens::schemeOf(pal);
    const QRectF ring = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);

    QPen outline(DesignTokens::withOpacity(DesignTokens::color(ColorToken::secondary, scheme, pal), 0.25), 1.5);
    painter.setPen(outline);
    painter.drawEllipse(ring);

    switch (faceFor(m_completed, m_total)) {
    case Face::outline:
        break;
    case Face::complete: {
        painter.setPen(Qt::NoPen);
        painter.setBrush(DesignTokens::color(ColorToken::systemGreen, scheme, pal));
        painter.drawEllipse(QRectF(rect()));
        const int mark = qMax(1, qRound(m_size * 0.5));
        const QPixmap check =
            SymbolIcons::tintedPixmap(QStringLiteral("checkmark"), mark, Qt::white, devicePixelRatioF());
        painter.drawPixmap(QPointF((m_size - mark) / 2.0, (m_size - mark) / 2.0), check);
        break;
    }
    case Face::progress: {
        QPen arc(DesignTokens::color(ColorToken::accent, scheme, pal), 1.5);
        arc.setCapStyle(Qt::RoundCap);
        painter.setPen(arc);
        // Qt counts angles anticlockwise from 3 o'clock in sixteenths of a degree.
        const int span = -qRound(progressFor(m_completed, m_total) * 360.0 * 16.0);
        painter.drawArc(ring, 90 * 16, span);
        break;
    }
    }
}
