#pragma once

#include <QLayout>
#include <QList>
#include <QRect>
#include <QSize>

class QLayoutItem;

// Lays its items out left to right, wrapping to a new line when the next one would not fit; the
// lines are as high as their tallest item. An item wider than a line is narrowed to it (not below its
// minimum); one aligned right (`setAlignment(widget, Qt::AlignRight)`) goes to its line's right end, one
// justified (Qt::AlignJustify) takes the rest of its line. For chips and tags whose number varies, and fields or
// buttons side by side that stack when narrow.
class FlowLayout final : public QLayout
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FlowLayout)

public:
    // `spacing` between items and between lines.
    explicit FlowLayout(int spacing, QWidget *parent = nullptr);
    ~FlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override { return minimumSize(); }
    void setGeometry(const QRect &rect) override;

private:
    // Places the items in `rect` (only measuring unless `apply`); gives the height used.
    int arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> m_items;
    int m_gap;
};
