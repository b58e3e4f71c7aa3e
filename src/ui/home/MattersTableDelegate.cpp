/*
 * Paints a cell in two steps: the text through m_text, which keeps its layouts, and then the badge
 * in the room left at the right edge. badgeText() decides from the model's roles whether there is
 * a badge. textCell() derives the text's option for both prepare() and paint(), so a layout made
 * ahead is the one painting asks for. badgeRect() gives the badge's place to the painting, to the
 * shortened text and to sizeHint(), which keeps the three in agreement.
 */
#include "ui/home/MattersTableDelegate.h"

#include "ui/design/DesignTokens.h"
#include "ui/home/model/MattersTableModel.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {

// Used for measuring in badgeRect() and for drawing in paint(); two different fonts would let the
// label outgrow its capsule.
QFont badgeFont(const QFont &base)
{
    return DesignTokens::font(TypeToken::caption, base);
}

// The badge after the client's name: an unmerged copy before finalised, none for most rows.
QString badgeText(const QModelIndex &index)
{
    if (index.column() != MattersTableModel::clientColumn)
        return {};
    if (index.data(MattersTableModel::UnmergedCopyRole).toBool())
        return QLatin1String(MattersTableDelegate::kUnmergedCopyBadge);
    if (index.data(MattersTableModel::FinalisedRole).toBool())
        return QLatin1String(MattersTableDelegate::kFinalisedBadge);
    return {};
}

} // namespace

MattersTableDelegate::MattersTableDelegate(QObject *parent) : QStyledItemDelegate(parent) { }

MattersTableDelegate::~MattersTableDelegate() = default;

void MattersTableDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    // The base class fills in the model's text, font and state first; the settings below would be
    // overwritten if they came before it.
    QStyledItemDelegate::initStyleOption(option, index);
    option->textElideMode = Qt::ElideRight;
    const bool selected = option->state & QStyle::State_Selected;
    QColor text;
    switch (index.column()) {
    case MattersTableModel::numberColumn: {
        QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        // The system's fixed font brings its own size, so it takes over the size of the other
        // cells.
        fixed.setPointSizeF(option->font.pointSizeF());
        option->font = fixed;
        text = DesignTokens::color(ColorToken::accentText);
        break;
    }
    case MattersTableModel::clientColumn:
        text = DesignTokens::color(ColorToken::primary);
        break;
    default:
        text = DesignTokens::color(ColorToken::secondary);
        if (index.data(MattersTableModel::MissingRole).toBool())
            text = DesignTokens::withOpacity(text, 0.4);
        break;
    }
    // A selected cell keeps the view's palette, so that its text is not coloured for the plain
    // background.
    if (!selected)
        option->palette.setColor(QPalette::Text, text);
}

QRect MattersTableDelegate::badgeRect(const QStyleOptionViewItem &option, const QString &badge)
{
    const QFontMetrics metrics(badgeFont(option.font));
    const int width = metrics.horizontalAdvance(badge) + 2 * DesignTokens::spacing(SpaceToken::space075);
    const int height = metrics.height() + DesignTokens::spacing(SpaceToken::space025);
    const int right = option.rect.right() - DesignTokens::spacing(SpaceToken::space075);
    // QRect::right() is left + width - 1, hence the + 1. With a right edge of 193 and a width of
    // 60 the badge starts at 134 and covers 134 to 193.
    return QRect(right - width + 1, option.rect.center().y() - height / 2, width, height);
}

QStyleOptionViewItem MattersTableDelegate::textCell(const QStyleOptionViewItem &option, const QModelIndex &index,
                                                    const QString &label) const
{
    // Works on a copy, so the badge is still measured with the caller's rectangle and font.
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    // The client's text stops short of the badge.
    if (!label.isEmpty())
        cell.rect.setRight(badgeRect(option, label).left() - DesignTokens::spacing(SpaceToken::space075));
    return cell;
}

void MattersTableDelegate::prepare(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    m_text.prepare(textCell(option, index, badgeText(index)));
}

void MattersTableDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QString label = badgeText(index);
    m_text.paint(painter, textCell(option, index, label));
    if (label.isEmpty())
        return;
    const QRect badge = badgeRect(option, label);

    // The view uses one painter for many cells; without save and restore, the pen, font and render
    // hint would carry over to the next ones.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const bool unmerged = label == QLatin1String(kUnmergedCopyBadge);
    const QColor tint = DesignTokens::color(unmerged ? ColorToken::systemOrange : ColorToken::secondary);
    QPainterPath capsule;
    // Half the height as radius makes both ends half circles.
    const qreal radius = badge.height() / 2.0;
    capsule.addRoundedRect(QRectF(badge), radius, radius);
    painter->fillPath(capsule, DesignTokens::withOpacity(tint, 0.15));
    painter->setFont(badgeFont(option.font));
    // The orange only tints the unmerged badge's capsule; its label takes the primary text colour,
    // while a finalised badge uses one colour for both.
    painter->setPen(unmerged ? DesignTokens::color(ColorToken::primary) : tint);
    painter->drawText(badge, Qt::AlignCenter, label);
    painter->restore();
}

QSize MattersTableDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The base class calls initStyleOption() above, so the number column is measured in its
    // fixed-width font.
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const QString label = badgeText(index);
    if (!label.isEmpty())
        size.rwidth() += badgeRect(option, label).width() + DesignTokens::spacing(SpaceToken::space075);
    return size;
}
