#pragma once

#include <QFont>
#include <QList>
#include <QListView>
#include <QRect>
#include <QString>

#include <utility>

class QHelpEvent;
class QPainter;
class QStyleOptionViewItem;

// A matter's stored values as they are, one row a value in the order given: the key in a column of
// its own on one line, then the value wrapped to at most two lines, each cut with an ellipsis when it
// goes on and shown whole in its tooltip. The key in the secondary colour, the value in the text
// colour, both drawn over whatever the list stands on. One view over a small model: rows are painted
// only while in sight, however many values the matter holds. Read-only: nothing is selected or edited.
// Each row reads "key: value" to assistive technology, whole.
//
// As tall as its rows (padding included); its owner caps the height and the list scrolls beyond it.
class StoredValuesList final : public QListView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StoredValuesList)

public:
    using Values = QList<std::pair<QString, QString>>;

    StoredValuesList(Values values, const QFont &keyFont, const QFont &valueFont, QWidget *parent = nullptr);
    ~StoredValuesList() override;

    // A row as it shows at the list's current width.
    struct ShownRow
    {
        QString key;
        QString value; // its lines joined by line feeds
        bool keyCut = false;
        bool valueCut = false;
    };
    ShownRow shownRow(int row) const;

    // Measures what does not hang on the list's width for up to `rows` more rows, so that a list of
    // many values can be made ready a part at a time before it shows; true while rows are left. The
    // list measures whatever is left itself when it is first laid out.
    bool measureRows(int rows) const;

protected:
    QSize viewportSizeHint() const override;
    void resizeEvent(QResizeEvent *event) override;

private:
    class RowModel;
    class RowDelegate;

    // Where row `row` is drawn in its item's rectangle: the key's and the value's rectangles.
    struct RowRects
    {
        QRect key;
        QRect value;
    };
    RowRects rowRects(const QRect &itemRect, int row) const;
    // The row's height with the space before it (and after it, for the last).
    int itemHeight(int row) const;
    void paintRow(QPainter *painter, const QStyleOptionViewItem &option, int row) const;
    void showToolTip(const QHelpEvent &event, const QRect &itemRect, int row) const;

    struct Row
    {
        // Whatever the width: the key as shown, and how the value runs on one line.
        QString key;
        bool keyCut = false;
        int keyHeight = 0;
        qreal valueAdvance = -1; // on one line, or -1 for a value with line breaks
        int oneLineHeight = 0;   // the value's height on one line
        // At the laid-out width.
        QString value;
        bool valueCut = false;
        int height = 0; // the key's or the value's, whichever is taller
    };
    // Lays the rows out at the viewport's width, unless they are already.
    void layOutRows() const;

    const Values m_values;
    const QFont m_keyFont;
    const QFont m_valueFont;
    const int m_padding;
    const int m_rowSpacing;
    const int m_keyWidth;
    mutable QList<Row> m_rows; // as many as the values; the first m_measured measured
    mutable qsizetype m_measured = 0;
    mutable int m_laidOutWidth = -1;
    mutable int m_contentHeight = 0;
};
