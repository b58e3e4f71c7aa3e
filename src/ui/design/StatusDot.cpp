#include "ui/design/StatusDot.h"

#include "ui/design/SymbolIcons.h"

#include <QPainter>

StatusDot::StatusDot(const QColor &color, const QString &symbol, int size, QWidget *parent)
    : QWidget(parent), m_color(color), m_symbol(symbol), m_size(size)
{
    setFixedSize(sizeHint());
    setAccessibleName(QString());
}

void StatusDot::setDifferentiateWithoutColor(bool on)
{
    if (on == m_differentiateWithoutColor)
        return;
    m_differentiateWithoutColor = on;
    update();
}

QSize StatusDot::sizeHint() const
{
    // Room for the symbol, drawn 2 larger than the dot.
    return QSize(m_size + 2, m_size + 2);
}

void StatusDot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_differentiateWithoutColor) {
        painter.drawPixmap(0, 0, SymbolIcons::tintedPixmap(m_symbol, m_size + 2, m_color, devicePixelRatioF()));
        return;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawEllipse(QRectF(1, 1, m_size, m_size));
}
