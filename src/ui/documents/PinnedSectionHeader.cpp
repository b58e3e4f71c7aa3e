/*
 * Keeps a section's header drawn at the list's top edge once its own header row has scrolled out
 * above. The work is in refresh(): it goes from the top row to its section and that section's
 * header index, then hides the widget or places it and stores index and section. Painting and
 * pressing only use what refresh() stored last.
 */
#include "ui/documents/PinnedSectionHeader.h"

#include "ui/documents/model/PrecedentListModel.h"

#include <QAbstractItemDelegate>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionViewItem>

#include <algorithm>

#include <utility>

PinnedSectionHeader::PinnedSectionHeader(QListView *view, PrecedentListModel *model,
                                         std::function<void(int section)> onJump)
    : QWidget(view->viewport()), m_view(view), m_model(model), m_onJump(std::move(onJump))
{
    setObjectName(QStringLiteral("new_document.pinned_section_header"));
    setCursor(Qt::PointingHandCursor);
    hide();
}

std::optional<int> PinnedSectionHeader::pinnedSection() const
{
    // m_section keeps its last value while hidden, so the hidden state has to be asked first.
    return isHidden() ? std::nullopt : std::optional(m_section);
}

void PinnedSectionHeader::refresh()
{
    const QModelIndex top = m_view->indexAt(QPoint(1, 1));
    const int section = top.isValid() ? top.data(PrecedentListModel::SectionRole).toInt() : -1;
    const int headerRow = section < 0 ? -1 : m_model->headerRow(section);
    const QModelIndex header = headerRow < 0 ? QModelIndex() : m_model->index(headerRow);
    // Nothing to pin above the first row, or while the section's own header is at the top.
    if (!header.isValid() || m_view->visualRect(header).top() >= 0) {
        hide();
        return;
    }
    QStyleOptionViewItem option;
    option.initFrom(m_view);
    const int height = m_view->itemDelegate()->sizeHint(option, header).height();
    int y = 0;
    const int nextRow = m_model->headerRow(section + 1);
    // With a height of 28 and the next header's top at 10, y is -18; a top at 28 or lower leaves y
    // at 0.
    if (nextRow >= 0)
        y = std::min(0, m_view->visualRect(m_model->index(nextRow)).top() - height);
    m_header = header;
    m_section = section;
    setGeometry(0, y, m_view->viewport()->width(), height);
    show();
    raise();
    update();
}

void PinnedSectionHeader::paintEvent(QPaintEvent *)
{
    // The persistent index turns invalid when its row is removed, which can happen before the next
    // refresh().
    if (!m_header.isValid())
        return;
    QPainter painter(this);
    painter.fillRect(rect(), m_view->palette().color(QPalette::Base));
    QStyleOptionViewItem option;
    option.initFrom(m_view);
    option.rect = rect();
    m_view->itemDelegate()->paint(&painter, option, m_header);
}

void PinnedSectionHeader::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_section >= 0 && m_onJump)
        m_onJump(m_section);
    event->accept();
}
