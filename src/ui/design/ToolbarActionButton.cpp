#include "ui/design/ToolbarActionButton.h"

#include "ui/design/DesignTokens.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The padding around the label, and the gap between the symbol and the label.
int padX()
{
    return DesignTokens::spacing(SpaceToken::space200);
}

int padY()
{
    return DesignTokens::spacing(SpaceToken::space100);
}

int iconGap()
{
    return DesignTokens::spacing(SpaceToken::space075);
}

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
        label.rwidth() += iconSize().width() + iconGap();
    return label + QSize(2 * padX(), 2 * padY());
}

void ToolbarActionButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool enabled = isEnabled();
    // A disabled button fades its frame but keeps its label readable: the secondary colour of the
    // active palette, not the style's disabled grey made fainter still.
    QPalette pal = palette();
    pal.setCurrentColorGroup(QPalette::Active);
    const ColorScheme scheme = DesignTokens::schemeOf(pal);
    painter.setOpacity(enabled ? 1.0 : 0.5);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);

    QPainterPath path;
    const qreal corner = DesignTokens::radius(RadiusToken::small);
    path.addRoundedRect(frame, corner, corner);
    if (showsPressedFill())
        painter.fillPath(path, DesignTokens::withOpacity(DesignTokens::color(ColorToken::accent, scheme, pal), 0.15));
    painter.setPen(QPen(DesignTokens::withOpacity(DesignTokens::color(ColorToken::secondary, scheme, pal), 0.15), 1));
    painter.drawPath(path);
    painter.setOpacity(1.0);

    QRect content = rect().adjusted(padX(), padY(), -padX(), -padY());
    if (!icon().isNull()) {
        const QSize size = iconSize();
        const QRect iconRect(content.left(), content.center().y() - size.height() / 2, size.width(), size.height());
        icon().paint(&painter, iconRect, Qt::AlignCenter, enabled ? QIcon::Normal : QIcon::Disabled);
        content.setLeft(iconRect.right() + 1 + iconGap());
    }
    painter.setPen(DesignTokens::color(enabled ? ColorToken::primary : ColorToken::secondary, scheme, pal));
    painter.drawText(content, Qt::AlignVCenter | Qt::AlignLeft, text());
}
