#pragma once

#include "ui/design/ViewItemTextPainter.h"

#include <QString>
#include <QStyledItemDelegate>

// Draws the matters table's cells: the number in a fixed-width face in the accent colour, the other
// texts in the secondary colour (a missing date fainter still) and, after a finalised matter's
// client, a "Finalised" badge on a capsule, or an "Unmerged copy" badge while a sync service's
// conflict copy of the matter's file waits to be merged. Each text's layout is kept between paints.
class MattersTableDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MattersTableDelegate)

public:
    explicit MattersTableDelegate(QObject *parent = nullptr);
    ~MattersTableDelegate() override;

    static constexpr auto kFinalisedBadge = "Finalised";
    static constexpr auto kUnmergedCopyBadge = "Unmerged copy";

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // Lays out and keeps the text paint() would draw for the cell, drawing nothing.
    void prepare(const QStyleOptionViewItem &option, const QModelIndex &index) const;
    // The texts' layouts kept.
    int keptTexts() const { return m_text.kept(); }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    static QRect badgeRect(const QStyleOptionViewItem &option, const QString &badge);
    // The cell's text as paint() draws it: up to the badge `label`, when there is one.
    QStyleOptionViewItem textCell(const QStyleOptionViewItem &option, const QModelIndex &index,
                                  const QString &label) const;

    ViewItemTextPainter m_text;
};
