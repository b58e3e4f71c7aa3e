#include "ui/design/ToolbarActionButton.h"

#include "ui/design/DesignTokens.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kPadX = 14;
constexpr int kPadY = 8;
constexpr qreal kRadius = 6;
} // namespace

ToolbarActionButton::ToolbarActionButton(const QString &text, QWidget *parent) : QAbstractButton(parent)
{
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

QSize ToolbarActionButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    QSize label(metrics.horizontalAdvance(text()), metrics.height());
    if (!icon().isNull())
        label.rwidth() += iconSize().width() + 6;
    return label + QSize(2 * kPadX, 2 * kPadY);
}

void ToolbarActionButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1.0 : 0.5);
    const QPalette pal = palette();
    const ColorScheme scheme = DesignTokens::schemeOf(pal);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);

    QPainterPath path;
    path.addRoundedRect(frame, kRadius, kRadius);
    if (showsPressedFill())
        painter.fillPath(path, DesignTokens::withOpacity(DesignTokens::color(ColorToken::accent, scheme, pal), 0.15));
    painter.setPen(QPen(DesignTokens::withOpacity(DesignTokens::color(ColorToken::secondary, scheme, pal), 0.15), 1));
    painter.drawPath(path);

    QRect content = rect().adjusted(kPadX, kPadY, -kPadX, -kPadY);
    if (!icon().isNull()) {
        const QSize size = iconSize();
        const QRect iconRect(content.left(), content.center().y() - size.height() / 2, size.width(), size.height());
        icon().paint(&painter, iconRect);
        content.setLeft(iconRect.right() + 7);
    }
    painter.setPen(DesignTokens::color(ColorToken::primary, scheme, pal));
    painter.drawText(content, Qt::AlignVCenter | Qt::AlignLeft, text());
}
