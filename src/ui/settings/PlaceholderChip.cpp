/*
 * Draws a button whose face holds two pieces of text in different fonts, which a standard tool
 * button can't do with its single text. sizeHint() measures both pieces and paintEvent() draws
 * them, using the same fonts, gap and padding; a change to one of these in only one place would
 * clip or misplace the text.
 */
#include "ui/settings/PlaceholderChip.h"

#include "ui/design/DesignTokens.h"
#include "ui/settings/MattersListSections.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

// The button's text is set as well, but paintEvent() draws from m_token and m_description, so
// calling setText() later wouldn't change what is seen. The fixed size policy makes layouts keep
// the chip at its sizeHint().
PlaceholderChip::PlaceholderChip(const QString &token, const QString &description, QWidget *parent)
    : QToolButton(parent), m_token(token), m_description(description)
{
    setText(token + QLatin1Char(' ') + description);
    setAccessibleName(token);
    setAccessibleDescription(description);
    setToolTip(QStringLiteral("Insert ") + token + QStringLiteral(" into template"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

PlaceholderChip::~PlaceholderChip() = default;

QFont PlaceholderChip::tokenFont() const
{
    return DesignTokens::monospacedFont(TypeToken::caption, font());
}

// Scales the caption font by the caption's own factor: at 10 points and a factor of 0.9 the result
// is 9. This needs a font sized in points, as pointSizeF() returns -1 for one sized in pixels.
QFont PlaceholderChip::descriptionFont() const
{
    // The second caption size: a step below the caption.
    QFont small = DesignTokens::font(TypeToken::caption, font());
    small.setPointSizeF(small.pointSizeF() * DesignTokens::typeScale(TypeToken::caption));
    return small;
}

// Adds the widths and takes the taller of the two heights, then adds padding. With a token 60
// wide, a gap of 4, a description 80 wide and 8 of padding on each side, the width is 60 + 4 + 80
// + 16 = 160.
QSize PlaceholderChip::sizeHint() const
{
    const QFontMetrics tokenMetrics(tokenFont());
    const QFontMetrics descriptionMetrics(descriptionFont());
    const QMargins padding = DesignTokens::margins(SpaceToken::space100, SpaceToken::space050);
    const int width = tokenMetrics.horizontalAdvance(m_token) + DesignTokens::spacing(SpaceToken::space050)
        + descriptionMetrics.horizontalAdvance(m_description);
    const int height = std::max(tokenMetrics.height(), descriptionMetrics.height());
    return {width + padding.left() + padding.right(), height + padding.top() + padding.bottom()};
}

// Replaces the tool button's painting entirely, so the pressed, hover and focus looks have to be
// drawn here.
void PlaceholderChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = DesignTokens::color(ColorToken::accent);
    const qreal radius = DesignTokens::radius(RadiusToken::small);
    QPainterPath shape;
    // A one-pixel pen is centred on its path; moving the edges in by half a pixel keeps the whole
    // outline inside the widget and sharp.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    const bool pressed = isDown();
    // Pressed is tested before hover, because the pointer is usually over the chip while it is
    // held down.
    painter.fillPath(shape, DesignTokens::withOpacity(accent, pressed ? 0.2 : underMouse() ? 0.15 : 0.1));
    painter.setPen(QPen(DesignTokens::withOpacity(accent, hasFocus() ? 0.8 : 0.3), 1));
    painter.drawPath(shape);

    const QRect inner = rect().marginsRemoved(DesignTokens::margins(SpaceToken::space100, SpaceToken::space050));
    painter.setFont(tokenFont());
    painter.setPen(DesignTokens::color(ColorToken::primary));
    const int tokenWidth = QFontMetrics(tokenFont()).horizontalAdvance(m_token);
    painter.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, m_token);
    painter.setFont(descriptionFont());
    painter.setPen(DesignTokens::color(ColorToken::secondary));
    // Starts the description where the token ends plus the gap, the same sum sizeHint() used for
    // the width.
    painter.drawText(inner.adjusted(tokenWidth + DesignTokens::spacing(SpaceToken::space050), 0, 0, 0),
                     Qt::AlignLeft | Qt::AlignVCenter, m_description);
}
