#include "ui/estate/intestacy/IntestacyReveal.h"

#include "ui/design/EffectLayer.h"
#include "ui/design/InteractionLooks.h"
#include "ui/design/Motion.h"
#include "ui/design/MotionPreference.h"

#include <QAbstractAnimation>
#include <QBoxLayout>
#include <QLabel>
#include <QSequentialAnimationGroup>
#include <QVariantAnimation>
#include <QWidget>

#include <cmath>

IntestacyReveal::IntestacyReveal(QWidget *block, const MotionPreference &motion)
    : QObject(block), m_block(block), m_motion(motion)
{ }

IntestacyReveal::~IntestacyReveal()
{
    // The picture of a leaving block belongs to the card, which may outlive the block.
    delete m_ghost.data();
}

QAbstractAnimation *IntestacyReveal::animation() const
{
    return m_animation;
}

void IntestacyReveal::setShown(bool shown)
{
    if (shown == !m_block->isHidden())
        return;
    settle();
    QWidget *card = m_block->parentWidget();
    auto *column = card ? qobject_cast<QBoxLayout *>(card->layout()) : nullptr;
    const bool moving = !m_motion.reduceMotion() && card && card->isVisible() && column;
    if (!moving) {
        m_block->setVisible(shown);
        return;
    }
    if (shown) {
        m_block->setVisible(true);
        // The block fades in as it rises into place; the layer goes once it is there.
        auto *layer = new EffectLayer(m_block, InteractionLooks::appear(false, false), this);
        layer->moveTo(InteractionLooks::appear(true, false), EffectTransition::along(Motion::standard()));
        m_animation = layer->animation();
        connect(m_animation, &QAbstractAnimation::finished, layer, &QObject::deleteLater);
        return;
    }
    // The block goes at once; a picture of it takes its place and folds away from the bottom up.
    const int height = m_block->height();
    auto *ghost = new QLabel(card);
    ghost->setObjectName(QStringLiteral("intestacy.leaving_block"));
    ghost->setPixmap(m_block->grab());
    ghost->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ghost->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    ghost->setAttribute(Qt::WA_TransparentForMouseEvents);
    ghost->setFixedHeight(height);
    column->insertWidget(column->indexOf(m_block), ghost);
    m_block->setVisible(false);
    m_ghost = ghost;

    auto *fold = new QVariantAnimation(this);
    fold->setStartValue(1.0);
    fold->setEndValue(0.0);
    fold->setDuration(int(Motion::standard().playTime().count()));
    fold->setEasingCurve(Motion::standard().easingCurve());
    connect(fold, &QVariantAnimation::valueChanged, ghost, [ghost, height](const QVariant &share) {
        ghost->setFixedHeight(int(std::lround(height * share.toReal())));
    });
    connect(fold, &QAbstractAnimation::finished, this, &IntestacyReveal::settle);
    m_animation = fold;
    fold->start(QAbstractAnimation::DeleteWhenStopped);
}

void IntestacyReveal::settle()
{
    if (m_animation) {
        QAbstractAnimation *running = m_animation;
        m_animation = nullptr;
        // Stepping to the end settles the look; the fold and the rise then delete themselves.
        running->setCurrentTime(running->totalDuration());
    }
    if (m_ghost)
        m_ghost->deleteLater();
    m_ghost = nullptr;
}
