#include "ui/design/FlowLine.h"

#include "ui/design/FlowLayout.h"

#include <algorithm>

FlowLine::FlowLine(int spacing, QWidget *parent)
    : QWidget(parent), m_gap(spacing), m_flow(new FlowLayout(spacing, this))
{ }

QSize FlowLine::sizeHint() const
{
    int width = 0;
    int height = 0;
    for (int index = 0; index < m_flow->count(); ++index) {
        const QLayoutItem *item = m_flow->itemAt(index);
        if (item->isEmpty())
            continue;
        const QSize size = item->sizeHint();
        width += (width > 0 ? m_gap : 0) + size.width();
        height = std::max(height, size.height());
    }
    return {width, height};
}
