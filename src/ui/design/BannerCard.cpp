/*
 * Paints a rounded card in a faint tint with a stronger outline behind whatever is placed in its
 * content layout. The tint is settled once in the constructor, and each paint event passes it to
 * the shared painting routine.
 */
#include "ui/design/BannerCard.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

BannerCard::BannerCard(BannerSeverity severity, std::optional<QColor> tint, QWidget *parent)
    : QFrame(parent), m_tint(tintFor(severity, tint, palette())), m_content(new QVBoxLayout(this))
{
    m_content->setContentsMargins(DesignTokens::margins(kPadding));
}

BannerCard::~BannerCard() = default;

// A given tint wins over the severity. Otherwise the severity's colour is looked up for the light
// or dark scheme that the palette belongs to.
QColor BannerCard::tintFor(BannerSeverity severity, const std::optional<QColor> &tint, const QPalette &palette)
{
    if (tint)
        return *tint;
    return DesignTokens::color(BannerSeverities::colorToken(severity), DesignTokens::schemeOf(palette), palette);
}

void BannerCard::paintCard(QPainter &painter, const QRectF &bounds, const QColor &tint)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal corner = DesignTokens::radius(kCorner);
    QPainterPath fill;
    fill.addRoundedRect(bounds, corner, corner);
    painter.fillPath(fill, DesignTokens::withOpacity(tint, 0.10));

    // The outline lies inside the edge: the shape inset by half the line width.
    constexpr qreal lineWidth = 1;
    constexpr qreal inset = lineWidth / 2;
    QPen pen(DesignTokens::withOpacity(tint, 0.25), lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The radius shrinks with the inset to keep the outline parallel to the fill's edge: a corner
    // of 8 becomes 7.5.
    painter.drawRoundedRect(bounds.adjusted(inset, inset, -inset, -inset), corner - inset, corner - inset);
    painter.restore();
}

void BannerCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintCard(painter, QRectF(rect()), m_tint);
}
