/*
 * Gives scroll bars a style that paints a darker handle in the light scheme. ScrollBarLook works
 * as an event filter and hands one shared ScrollBarStyle to each scroll bar whose Polish event it
 * sees. That style lets its base style draw the whole bar, then paints over the handle. The
 * constructor does not install the filter, so the owner must do so.
 */
#include "ui/design/ScrollBarLook.h"

#include "ui/design/DesignTokens.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionSlider>

#include <algorithm>

namespace {

// The handle: the text colour at these shares, resting, under the pointer and held.
constexpr double kHandle = 0.42;
constexpr double kHandleHovered = 0.52;
constexpr double kHandlePressed = 0.62;
// The groove shows this far around the handle.
constexpr qreal kHandleInset = 1.5;

} // namespace

// A proxy style takes ownership of its base, so it gets a new instance made from the application
// style's name and not the application's own object.
ScrollBarStyle::ScrollBarStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) { }

ScrollBarStyle::~ScrollBarStyle() = default;

void ScrollBarStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                        const QWidget *widget) const
{
    // The base style draws first, since the handle has to lie on top of its groove and slider.
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (control != CC_ScrollBar || !bar || !(bar->subControls & SC_ScrollBarSlider)
        || DesignTokens::schemeOf(option->palette) != ColorScheme::light)
        return;
    const QRect slider = subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget);
    if (slider.isEmpty())
        return;
    double share = kHandle;
    // Sunken matters only while the slider is the active part, so pressing an arrow or the groove
    // leaves the handle at its resting shade.
    if (bar->activeSubControls & SC_ScrollBarSlider)
        share = (bar->state & State_Sunken) ? kHandlePressed : kHandleHovered;
    const QRectF shape = QRectF(slider).adjusted(kHandleInset, kHandleInset, -kHandleInset, -kHandleInset);
    // Half the shorter side gives fully round ends: a 12 by 60 slider is inset to 9 by 57 and gets
    // a radius of 4.5.
    const qreal radius = std::min(shape.width(), shape.height()) / 2;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(DesignTokens::withOpacity(option->palette.color(QPalette::WindowText), share));
    painter->drawRoundedRect(shape, radius, radius);
    painter->restore();
}

// The application object must exist already, because it becomes the style's parent.
// QWidget::setStyle takes no ownership, so the bars merely borrow the style.
ScrollBarLook::ScrollBarLook(QObject *parent) : QObject(parent), m_style(new ScrollBarStyle)
{
    // The scroll bars keep the style as long as they live: it goes with the application, after its
    // windows.
    m_style->setParent(QCoreApplication::instance());
}

ScrollBarLook::~ScrollBarLook() = default;

bool ScrollBarLook::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Polish) {
        // A bar that already has the style is left alone if it is polished again.
        if (auto *bar = qobject_cast<QScrollBar *>(watched); bar && bar->style() != m_style)
            bar->setStyle(m_style);
    }
    return QObject::eventFilter(watched, event);
}
