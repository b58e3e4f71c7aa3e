#include "ui/workspace/StoredValuesList.h"

#include "ui/design/DesignTokens.h"
#include "ui/design/LineLimitedLabel.h"

#include <QAbstractItemDelegate>
#include <QAbstractListModel>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOption>
#include <QToolTip>

#include <algorithm>
#include <utility>

namespace {

// A value shows on at most this many lines.
constexpr int kValueLines = 2;

constexpr Qt::Alignment kTextAlignment = Qt::AlignLeft | Qt::AlignTop;

// The height `text` takes, drawn as a label draws it in `metrics`' font: never under a line.
int textHeight(const QFontMetrics &metrics, const QString &text)
{
    return std::max(metrics.boundingRect(QRect(0, 0, 2000, 2000), int(kTextAlignment), text).height(),
                    metrics.lineSpacing());
}

// Whether `text` breaks its line anywhere but at the width it is given.
bool breaksLines(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t') || c == QLatin1Char('\v')
            || c == QLatin1Char('\f') || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
    });
}

} // namespace

// The values, one row each: the key to show, and the whole row for assistive technology.
class StoredValuesList::RowModel final : public QAbstractListModel
{
public:
    RowModel(Values values, QObject *parent) : QAbstractListModel(parent), m_values(std::move(values)) { }

    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : int(m_values.size()); }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
            return {};
        const auto &[key, value] = m_values.at(index.row());
        switch (role) {
        case Qt::DisplayRole:
            return key;
        case Qt::AccessibleTextRole:
            return QString(key + QStringLiteral(": ") + value);
        default:
            return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
    }

private:
    const Values m_values;
};

// Draws the list's rows as it lays them out.
class StoredValuesList::RowDelegate final : public QAbstractItemDelegate
{
public:
    explicit RowDelegate(StoredValuesList &list) : QAbstractItemDelegate(&list), m_list(list) { }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        m_list.paintRow(painter, option, index.row());
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        // As wide as nothing: the list gives every row its whole width.
        return {0, m_list.itemHeight(index.row())};
    }

    bool helpEvent(QHelpEvent *event, QAbstractItemView *, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override
    {
        if (event->type() != QEvent::ToolTip || !index.isValid())
            return false;
        m_list.showToolTip(*event, option.rect, index.row());
        return true;
    }

private:
    StoredValuesList &m_list;
};

StoredValuesList::StoredValuesList(Values values, const QFont &keyFont, const QFont &valueFont, QWidget *parent)
    : QListView(parent), m_values(std::move(values)), m_keyFont(keyFont), m_valueFont(valueFont),
      m_padding(DesignTokens::spacing(SpaceToken::space100)), m_rowSpacing(DesignTokens::spacing(SpaceToken::space025)),
      m_keyWidth(DesignTokens::size(SizeToken::storedValuesKey))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    // Rows are as tall as their values at the list's width: laid out again when it changes.
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(false);
    viewport()->setAutoFillBackground(false); // what the list stands on shows through
    setItemDelegate(new RowDelegate(*this));
    setModel(new RowModel(m_values, this));
}

StoredValuesList::~StoredValuesList() = default;

StoredValuesList::ShownRow StoredValuesList::shownRow(int row) const
{
    layOutRows();
    if (row < 0 || row >= m_rows.size())
        return {};
    const Row &shown = m_rows.at(row);
    return {shown.key, shown.value, shown.keyCut, shown.valueCut};
}

QSize StoredValuesList::viewportSizeHint() const
{
    layOutRows();
    return {2 * m_padding + m_keyWidth, m_contentHeight};
}

void StoredValuesList::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    if (viewport()->width() == m_laidOutWidth)
        return;
    // The values wrap afresh at the new width: the list may grow or shrink with them.
    const int before = m_contentHeight;
    layOutRows();
    if (m_contentHeight != before)
        updateGeometry();
}

bool StoredValuesList::measureRows(int rows) const
{
    // What does not hang on the width, once.
    const QFontMetrics keyMetrics(m_keyFont);
    const QFontMetrics valueMetrics(m_valueFont);
    const QFontMetricsF valueMetricsF(m_valueFont);
    m_rows.resize(m_values.size());
    const qsizetype end = std::min(m_values.size(), m_measured + std::max(rows, 0));
    for (; m_measured < end; ++m_measured) {
        const auto &[key, value] = m_values.at(m_measured);
        Row &row = m_rows[m_measured];
        const LineLimitedLabel::Limited limitedKey = LineLimitedLabel::limitToLines(key, m_keyFont, m_keyWidth, 1);
        row.key = limitedKey.text;
        row.keyCut = limitedKey.cut;
        row.keyHeight = textHeight(keyMetrics, row.key);
        const bool oneRun = !breaksLines(value);
        row.valueAdvance = oneRun ? valueMetricsF.horizontalAdvance(value) : -1;
        row.oneLineHeight = textHeight(valueMetrics, oneRun ? value.trimmed() : QString());
    }
    return m_measured < m_values.size();
}

void StoredValuesList::layOutRows() const
{
    const int width = viewport()->width();
    if (width == m_laidOutWidth && m_measured == m_values.size())
        return;
    if (m_measured < m_values.size())
        measureRows(int(m_values.size() - m_measured));
    m_laidOutWidth = width;
    const int valueWidth = width - 2 * m_padding - m_keyWidth;
    const QFontMetrics valueMetrics(m_valueFont);
    int height = 2 * m_padding;
    for (qsizetype i = 0; i < m_values.size(); ++i) {
        const QString &value = m_values.at(i).second;
        Row &row = m_rows[i];
        if (valueWidth <= 0) {
            // Not laid out yet: the value as it is.
            row.value = value;
            row.valueCut = false;
            row.height = std::max(row.keyHeight, row.oneLineHeight);
        } else if (row.valueAdvance >= 0 && row.valueAdvance < valueWidth - 1) {
            // Fits on one line with room to spare: no wrapping to work out.
            row.value = value.trimmed();
            row.valueCut = false;
            row.height = std::max(row.keyHeight, row.oneLineHeight);
        } else {
            const LineLimitedLabel::Limited limited =
                LineLimitedLabel::limitToLines(value, m_valueFont, valueWidth, kValueLines);
            row.value = limited.text;
            row.valueCut = limited.cut;
            row.height = std::max(row.keyHeight, textHeight(valueMetrics, limited.text));
        }
        height += row.height + (i > 0 ? m_rowSpacing : 0);
    }
    m_contentHeight = m_values.isEmpty() ? 0 : height;
}

int StoredValuesList::itemHeight(int row) const
{
    layOutRows();
    if (row < 0 || row >= m_rows.size())
        return 0;
    const int before = row == 0 ? m_padding : m_rowSpacing;
    const int after = row == m_rows.size() - 1 ? m_padding : 0;
    return before + m_rows.at(row).height + after;
}

StoredValuesList::RowRects StoredValuesList::rowRects(const QRect &itemRect, int row) const
{
    const int top = itemRect.top() + (row == 0 ? m_padding : m_rowSpacing);
    const int height = m_rows.at(row).height;
    const QRect key(itemRect.left() + m_padding, top, m_keyWidth, height);
    return {key, QRect(key.right() + 1, top, std::max(0, itemRect.right() - m_padding - key.right()), height)};
}

void StoredValuesList::paintRow(QPainter *painter, const QStyleOptionViewItem &option, int row) const
{
    layOutRows();
    if (row < 0 || row >= m_rows.size())
        return;
    const Row &shown = m_rows.at(row);
    const RowRects rects = rowRects(option.rect, row);
    // Drawn as a label draws its text, in this list's colours as the window stands.
    QStyleOption colours;
    colours.initFrom(this);
    const bool enabled = colours.state & QStyle::State_Enabled;
    QPalette keyColours = colours.palette;
    keyColours.setColor(QPalette::WindowText,
                        DesignTokens::color(ColorToken::secondary, DesignTokens::schemeOf(palette()), palette()));
    painter->save();
    painter->setFont(m_keyFont);
    style()->drawItemText(painter, rects.key, int(kTextAlignment), keyColours, enabled, shown.key,
                          QPalette::WindowText);
    painter->setFont(m_valueFont);
    style()->drawItemText(painter, rects.value, int(kTextAlignment), colours.palette, enabled, shown.value,
                          QPalette::WindowText);
    painter->restore();
}

void StoredValuesList::showToolTip(const QHelpEvent &event, const QRect &itemRect, int row) const
{
    layOutRows();
    if (row < 0 || row >= m_rows.size())
        return;
    // The whole key or value under the pointer, when it is cut.
    const Row &shown = m_rows.at(row);
    const RowRects rects = rowRects(itemRect, row);
    QString whole;
    if (shown.keyCut && rects.key.contains(event.pos()))
        whole = m_values.at(row).first;
    else if (shown.valueCut && rects.value.contains(event.pos()))
        whole = m_values.at(row).second;
    if (whole.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event.globalPos(), whole, viewport(), rects.key.united(rects.value));
}
