/*
 * Switches a block between shown and hidden at once, so that only the rise, or the fold of a
 * picture standing in for it, runs on afterwards.
 */
#include "ui/estate/intestacy/IntestacyReveal.h"

#include "ui/estate/intestacy/IntestacyMotion.h"

#include <QAbstractAnimation>
#include <QBoxLayout>
#include <QPixmap>
#include <QWidget>

IntestacyReveal::IntestacyReveal(QWidget *block, IntestacyMotion &moves)
    : QObject(block), m_block(block), m_moves(moves)
{ }

QAbstractAnimation *IntestacyReveal::animation() const
{
    return m_animation && m_animation->state() == QAbstractAnimation::Running ? m_animation.data() : nullptr;
}

void IntestacyReveal::setShown(bool shown)
{
    // The block's own hidden flag is compared, so the test holds even while an ancestor is off
    // screen.
    if (shown == !m_block->isHidden())
        return;
    settle();
    QWidget *holder = m_block->parentWidget();
    auto *column = holder ? qobject_cast<QBoxLayout *>(holder->layout()) : nullptr;
    const int at = column ? column->indexOf(m_block) : -1;
    if (at < 0 || !m_moves.isWelcome()) {
        m_block->setVisible(shown);
        return;
    }
    if (shown) {
        m_block->setVisible(true);
        m_animation = m_moves.rise(m_block);
        return;
    }
    // The block goes at once; a picture of it takes its place and folds away.
    IntestacyMotion::settleWithin(m_block);
    // The picture must be taken before the block is hidden, while it still has its laid-out look.
    const QPixmap picture = m_block->grab();
    m_block->setVisible(false);
    m_animation = m_moves.fold(picture, column, at);
}

void IntestacyReveal::settle()
{
    IntestacyMotion::settle(m_animation);
    m_animation = nullptr;
}
