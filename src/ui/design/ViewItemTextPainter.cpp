#include "ui/design/ViewItemTextPainter.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHashFunctions>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QWidget>

#include <cstring>

// A text laid out in one line for its box, elided when wider, and where its line starts in the box.
struct ViewItemTextPainter::Laid
{
    QTextLayout layout;
    int top = 0;
};

namespace {

// The style whose item drawing paint() follows; another style draws its cells itself.
bool drawsAsFollowed(const QStyle &style)
{
    return std::strcmp(style.metaObject()->className(), "QFusionStyle") == 0;
}

// A cell the style draws as one plain line of text over a background that does not depend on the
// text (a selection shown behind the text alone does).
bool isPlainText(const QStyleOptionViewItem &option)
{
    if (option.state & QStyle::State_Selected && !option.showDecorationSelected)
        return false;
    constexpr QStyleOptionViewItem::ViewItemFeatures other =
        QStyleOptionViewItem::WrapText | QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration;
    return !option.text.isEmpty() && !(option.features & other) && !(option.state & QStyle::State_Editing)
        && !option.text.contains(QChar::LineFeed) && !option.text.contains(QChar::LineSeparator);
}

QTextOption lineOption(const QStyleOptionViewItem &option)
{
    QTextOption line;
    line.setWrapMode(QTextOption::ManualWrap);
    line.setTextDirection(option.direction);
    line.setAlignment(QStyle::visualAlignment(option.direction, option.displayAlignment));
    return line;
}

// Lays `layout` out in one line of `width` at the top; its natural width.
qreal layOutLine(QTextLayout &layout, int width)
{
    layout.beginLayout();
    QTextLine line = layout.createLine();
    qreal natural = 0;
    if (line.isValid()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, 0));
        natural = line.naturalTextWidth();
    }
    layout.endLayout();
    return natural;
}

QPalette::ColorGroup colorGroup(const QStyleOptionViewItem &option)
{
    if (!(option.state & QStyle::State_Enabled))
        return QPalette::Disabled;
    return option.state & QStyle::State_Active ? QPalette::Normal : QPalette::Inactive;
}

} // namespace

bool ViewItemTextPainter::Key::operator==(const Key &other) const
{
    return width == other.width && height == other.height && alignment == other.alignment
        && direction == other.direction && elide == other.elide && text == other.text && font == other.font;
}

size_t qHash(const ViewItemTextPainter::Key &key, size_t seed)
{
    return qHashMulti(seed, key.text, key.font, key.width, key.height, int(key.alignment), int(key.direction),
                      int(key.elide));
}

ViewItemTextPainter::ViewItemTextPainter(int capacity) : m_layouts(capacity) { }

ViewItemTextPainter::~ViewItemTextPainter() = default;

std::optional<QRect> ViewItemTextPainter::textBox(const QStyleOptionViewItem &option, const QStyle &style)
{
    if (!drawsAsFollowed(style) || !isPlainText(option))
        return std::nullopt;
    const int margin = style.pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
    return option.rect.adjusted(margin, 0, -margin, 0);
}

void ViewItemTextPainter::prepare(const QStyleOptionViewItem &option) const
{
    const QWidget *widget = option.widget;
    if (const std::optional<QRect> box = textBox(option, widget ? *widget->style() : *QApplication::style()))
        (void)laidOut(option, *box);
}

void ViewItemTextPainter::paint(QPainter *painter, const QStyleOptionViewItem &option) const
{
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    const std::optional<QRect> box = textBox(option, *style);
    if (!box) {
        style->drawControl(QStyle::CE_ItemViewItem, &option, painter, widget);
        return;
    }
    // The cell without its text and focus frame, then the text and the frame over it, as the
    // style would draw them.
    QStyleOptionViewItem bare = option;
    bare.text.clear();
    bare.state &= ~QStyle::State_HasFocus;
    style->drawControl(QStyle::CE_ItemViewItem, &bare, painter, widget);

    const Laid &laid = laidOut(option, *box);
    const QPalette::ColorGroup group = colorGroup(option);
    painter->save();
    painter->setClipRect(option.rect);
    painter->setPen(option.palette.color(
        group, option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    laid.layout.draw(painter, QPointF(box->x(), box->y() + laid.top));
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.rect = style->subElementRect(QStyle::SE_ItemViewItemFocusRect, &option, widget);
        focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
        const QPalette::ColorGroup frameGroup =
            option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        focus.backgroundColor = option.palette.color(
            frameGroup, option.state & QStyle::State_Selected ? QPalette::Highlight : QPalette::Window);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
    painter->restore();
}

const ViewItemTextPainter::Laid &ViewItemTextPainter::laidOut(const QStyleOptionViewItem &option,
                                                              const QRect &textBox) const
{
    Key key{.text = option.text,
            .font = option.font,
            .width = textBox.width(),
            .height = textBox.height(),
            .alignment = option.displayAlignment,
            .direction = option.direction,
            .elide = option.textElideMode};
    if (const Laid *kept = m_layouts.object(key))
        return *kept;

    auto *laid = new Laid;
    laid->layout.setText(option.text);
    laid->layout.setFont(option.font);
    laid->layout.setTextOption(lineOption(option));
    const qreal natural = layOutLine(laid->layout, textBox.width());
    // The line's place in the box follows the whole text's height, as the style places it.
    const QRect placed = QStyle::alignedRect(Qt::LayoutDirectionAuto, option.displayAlignment,
                                             laid->layout.boundingRect().size().toSize(), textBox);
    laid->top = placed.top() - textBox.top();
    if (natural > textBox.width()) {
        laid->layout.setText(QFontMetrics(option.font).elidedText(option.text, option.textElideMode, textBox.width()));
        layOutLine(laid->layout, textBox.width());
    }
    m_layouts.insert(std::move(key), laid);
    return *laid;
}
