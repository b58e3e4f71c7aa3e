#include "ui/design/FlowLayout.h"

#include <QWidget>

#include <algorithm>

FlowLayout::FlowLayout(int spacing, QWidget *parent) : QLayout(parent), m_gap(spacing)
{
    setContentsMargins({});
}

FlowLayout::~FlowLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

int FlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;
    for (QLayoutItem *item : m_items) {
        if (item->widget() && item->widget()->isHidden())
            continue;
        // An item wider than the line is narrowed to it, as far as it goes, and as high as it then needs.
        QSize size = item->sizeHint();
        if (size.width() > area.width()) {
            size.setWidth(std::max(item->minimumSize().width(), area.width()));
            if (item->hasHeightForWidth())
                size.setHeight(std::max(item->heightForWidth(size.width()), item->minimumSize().height()));
        }
        if (x > area.x() && x + size.width() > area.right() + 1) {
            x = area.x();
            y += lineHeight + m_gap;
            lineHeight = 0;
        }
        // One aligned right goes to its line's right end; one justified takes the rest of its line.
        const Qt::Alignment alignment = item->alignment();
        if (alignment & Qt::AlignRight)
            x = std::max(x, area.right() + 1 - size.width());
        const bool justified = (alignment & Qt::AlignJustify) && area.right() + 1 - x > size.width();
        if (justified) {
            size.setWidth(area.right() + 1 - x);
            if (item->hasHeightForWidth())
                size.setHeight(std::max(item->heightForWidth(size.width()), item->minimumSize().height()));
        }
        // (A widget's item keeps an aligned widget to its preferred width, so a justified one is placed itself.)
        if (apply && justified && item->widget())
            item->widget()->setGeometry(QRect(QPoint(x, y), size));
        else if (apply)
            item->setGeometry(QRect(QPoint(x, y), size));
        x += size.width() + m_gap;
        lineHeight = std::max(lineHeight, size.height());
    }
    return y + lineHeight - rect.y() + contentsMargins().bottom();
}
