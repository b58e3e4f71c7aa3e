#include "ui/design/SortingHeader.h"

#include "ui/design/DesignTokens.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPen>
#include <QTableView>

SortingHeader *SortingHeader::install(QTableView &table)
{
    auto *header = new SortingHeader(&table);
    table.setHorizontalHeader(header);
    // Read before the rows under it.
    QWidget::setTabOrder(header, &table);
    return header;
}

SortingHeader::SortingHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    // The keyboard reaches it by Tab; a click sorts and leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
}

int SortingHeader::keyboardSection() const
{
    if (m_keyboardSection >= 0 && m_keyboardSection < count() && !isSectionHidden(m_keyboardSection))
        return m_keyboardSection;
    if (isSortIndicatorShown() && sortIndicatorSection() >= 0 && sortIndicatorSection() < count()
        && !isSectionHidden(sortIndicatorSection()))
        return sortIndicatorSection();
    const int first = shownFrom(0, 1);
    return first >= 0 ? logicalIndex(first) : -1;
}

int SortingHeader::shownFrom(int visual, int step) const
{
    for (; visual >= 0 && visual < count(); visual += step) {
        if (!isSectionHidden(logicalIndex(visual)))
            return visual;
    }
    return -1;
}

void SortingHeader::moveTo(int logicalIndex)
{
    if (logicalIndex < 0)
        return;
    m_keyboardSection = logicalIndex;
    viewport()->update();
}

void SortingHeader::keyPressEvent(QKeyEvent *event)
{
    const int current = keyboardSection();
    if (current < 0) {
        QHeaderView::keyPressEvent(event);
        return;
    }
    const int visual = visualIndex(current);
    const auto moveToVisual = [this](int shown) {
        if (shown >= 0)
            moveTo(logicalIndex(shown));
    };
    switch (event->key()) {
    case Qt::Key_Left:
        moveToVisual(shownFrom(visual - 1, -1));
        break;
    case Qt::Key_Right:
        moveToVisual(shownFrom(visual + 1, 1));
        break;
    case Qt::Key_Home:
        moveToVisual(shownFrom(0, 1));
        break;
    case Qt::Key_End:
        moveToVisual(shownFrom(count() - 1, -1));
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_keyboardSection = current;
        emit sectionClicked(current);
        viewport()->update();
        break;
    default:
        QHeaderView::keyPressEvent(event);
        return;
    }
    event->accept();
}

void SortingHeader::focusInEvent(QFocusEvent *event)
{
    QHeaderView::focusInEvent(event);
    viewport()->update();
}

void SortingHeader::focusOutEvent(QFocusEvent *event)
{
    QHeaderView::focusOutEvent(event);
    viewport()->update();
}

void SortingHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    // The style may leave the painter clipped to the heading's words.
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    if (!hasFocus() || logicalIndex != keyboardSection())
        return;
    // The ring the application marks the keyboard's place with, in the accent colour.
    const qreal width = 2;
    const QPalette &colours = palette();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(DesignTokens::color(ColorToken::accent, DesignTokens::schemeOf(colours), colours), width));
    painter->setBrush(Qt::NoBrush);
    const qreal radius = DesignTokens::radius(RadiusToken::small);
    painter->drawRoundedRect(QRectF(rect).adjusted(width / 2 + 1, width / 2, -width / 2 - 1, -width / 2), radius,
                             radius);
    painter->restore();
}
