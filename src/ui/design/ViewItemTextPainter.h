#pragma once

#include <QCache>
#include <QFont>
#include <QString>
#include <QStyleOptionViewItem>

#include <optional>

class QPainter;

// Draws an item view's cell as the application's style draws it (CE_ItemViewItem), keeping each
// text's laid-out line between paints: the style lays a cell's text out afresh for its place, its
// elision and its drawing on every paint, which for a table of many short texts is most of a
// paint. A layout is kept by what decides it (the text, font, text box, alignment, direction and
// elision), so that a change of any of these lays the text out anew; the colours come from the
// option on each paint. Cells the style draws other than as one plain line over a background of
// their own (an icon, a check box, wrapped text, an editor, a selection behind the text alone), and
// styles other than the one whose drawing this follows, are left to the style. Main thread.
class ViewItemTextPainter final
{
public:
    explicit ViewItemTextPainter(int capacity = 2048);
    ~ViewItemTextPainter();
    ViewItemTextPainter(const ViewItemTextPainter &) = delete;
    ViewItemTextPainter &operator=(const ViewItemTextPainter &) = delete;

    // `option` as the delegate's initStyleOption left it.
    void paint(QPainter *painter, const QStyleOptionViewItem &option) const;
    // Lays out and keeps the text paint() would draw for `option`, drawing nothing: a cell about to
    // come on screen then paints as one painted before.
    void prepare(const QStyleOptionViewItem &option) const;
    // The layouts kept.
    int kept() const { return int(m_layouts.size()); }

    struct Key
    {
        QString text;
        QFont font;
        int width = 0;
        int height = 0;
        Qt::Alignment alignment;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        Qt::TextElideMode elide = Qt::ElideRight;

        bool operator==(const Key &other) const;
    };

private:
    struct Laid;
    // Where the style puts the cell's text; none for a cell left to the style.
    static std::optional<QRect> textBox(const QStyleOptionViewItem &option, const QStyle &style);
    const Laid &laidOut(const QStyleOptionViewItem &option, const QRect &textBox) const;

    mutable QCache<Key, Laid> m_layouts;
};

size_t qHash(const ViewItemTextPainter::Key &key, size_t seed = 0);
