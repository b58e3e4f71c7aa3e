#include "ui/newmatter/NewMatterLook.h"

#include "ui/design/SymbolIcons.h"
#include "ui/design/TextStyles.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace NewMatterLook {

QLabel *label(const QString &text, TypeToken type, ColorToken colour, QWidget *parent, bool wraps)
{
    auto *shown = new QLabel(text, parent);
    shown->setTextFormat(Qt::PlainText);
    shown->setFont(DesignTokens::font(type, parent ? parent->font() : shown->font()));
    TextStyles::setForeground(shown, DesignTokens::color(colour));
    shown->setWordWrap(wraps);
    return shown;
}

QLabel *heading(const QString &text, TypeToken type, QWidget *parent)
{
    auto *shown = label(text, type, ColorToken::primary, parent);
    shown->setFont(DesignTokens::font(type, shown->font(), QFont::DemiBold));
    return shown;
}

QLabel *symbol(const QString &name, int extent, const QColor &colour, QWidget *parent)
{
    auto *shown = new QLabel(parent);
    shown->setPixmap(SymbolIcons::tintedPixmap(name, extent, colour, parent ? parent->devicePixelRatioF() : 1.0));
    shown->setFixedSize(extent, extent);
    return shown;
}

} // namespace NewMatterLook

NewMatterCard::NewMatterCard(QWidget *parent, RadiusToken radius) : QFrame(parent), m_radius(radius) { }

void NewMatterCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal corner = DesignTokens::radius(m_radius);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), corner, corner);
    painter.fillPath(shape, DesignTokens::color(ColorToken::controlBackground));
    painter.setPen(QPen(DesignTokens::withOpacity(DesignTokens::color(ColorToken::primary), 0.06), 1));
    painter.drawPath(shape);
}
