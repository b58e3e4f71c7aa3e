#include "ui/estate/intestacy/IntestacyMotion.h"

#include "ui/design/EffectLayer.h"
#include "ui/design/InteractionLooks.h"
#include "ui/design/Motion.h"
#include "ui/design/MotionPreference.h"

#include <QAbstractAnimation>
#include <QBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QSequentialAnimationGroup>
#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

IntestacyMotion::IntestacyMotion(QWidget *host, const MotionPreference &motion)
    : QObject(host), m_host(host), m_motion(motion)
{ }

IntestacyMotion::~IntestacyMotion()
{
    for (const QPointer<QLabel> &picture : std::as_const(m_pictures))
        delete picture.data();
}

bool IntestacyMotion::isWelcome() const
{
    return !m_motion.reduceMotion() && m_host->isVisible();
}

QList<QAbstractAnimation *> IntestacyMotion::animations() const
{
    QList<QAbstractAnimation *> running;
    for (const QPointer<QAbstractAnimation> &animation : m_animations) {
        if (animation && animation->state() == QAbstractAnimation::Running)
            running.append(animation);
    }
    return running;
}

QAbstractAnimation *IntestacyMotion::rise(QWidget *widget)
{
    // The layer goes with the widget, or once the widget is in place. The widget then sheds the effect
    // as well: a picture taken of a block around it (when that block leaves) would draw it badly.
    auto *layer = new EffectLayer(widget, InteractionLooks::appear(false, false), widget);
    layer->moveTo(InteractionLooks::appear(true, false), EffectTransition::along(Motion::standard()));
    QAbstractAnimation *animation = layer->animation();
    connect(animation, &QAbstractAnimation::finished, layer, &QObject::deleteLater);
    connect(animation, &QAbstractAnimation::finished, widget, [widget] { widget->setGraphicsEffect(nullptr); });
    m_animations.removeAll(nullptr);
    m_animations.append(animation);
    return animation;
}

QAbstractAnimation *IntestacyMotion::fold(const QPixmap &picture, QBoxLayout *layout, int index)
{
    const int height = int(std::lround(picture.deviceIndependentSize().height()));
    auto *ghost = new QLabel(layout->parentWidget());
    ghost->setObjectName(u"intestacy.leaving_block"_s);
    ghost->setPixmap(picture);
    ghost->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ghost->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    ghost->setAttribute(Qt::WA_TransparentForMouseEvents);
    ghost->setFixedHeight(height);
    layout->insertWidget(index, ghost);
    m_pictures.removeAll(nullptr);
    m_pictures.append(ghost);

    auto *fold = new QVariantAnimation(this);
    fold->setStartValue(1.0);
    fold->setEndValue(0.0);
    fold->setDuration(int(Motion::standard().playTime().count()));
    fold->setEasingCurve(Motion::standard().easingCurve());
    connect(fold, &QVariantAnimation::valueChanged, ghost, [ghost, height](const QVariant &share) {
        ghost->setFixedHeight(int(std::lround(height * share.toReal())));
    });
    // Out of the layout at once, so that the rows built next find their places without it.
    connect(fold, &QAbstractAnimation::finished, ghost, [ghost, holder = QPointer<QBoxLayout>(layout)] {
        ghost->hide();
        if (holder)
            holder->removeWidget(ghost);
        ghost->deleteLater();
    });
    m_animations.removeAll(nullptr);
    m_animations.append(fold);
    fold->start(QAbstractAnimation::DeleteWhenStopped);
    return fold;
}

void IntestacyMotion::settle()
{
    for (QAbstractAnimation *animation : animations())
        settle(animation);
    m_animations.removeAll(nullptr);
}

void IntestacyMotion::settle(QAbstractAnimation *animation)
{
    // Stepping to the end settles the look; the finished animation then cleans up after itself.
    if (animation && animation->state() == QAbstractAnimation::Running)
        animation->setCurrentTime(animation->totalDuration());
}

void IntestacyMotion::settleWithin(QWidget *widget)
{
    for (IntestacyMotion *moves : widget->findChildren<IntestacyMotion *>())
        moves->settle();
}

IntestacyRowList::IntestacyRowList(QBoxLayout *layout, IntestacyMotion &moves) : m_layout(layout), m_moves(moves) { }

void IntestacyRowList::rebuild(const QStringList &keys, const std::function<QWidget *(qsizetype)> &make)
{
    m_moves.settle();
    const bool moving = m_moves.isWelcome();
    // A leaving row's picture goes after the rows that stay and stood before it.
    struct Leaving
    {
        QPixmap picture;
        qsizetype keptBefore;
    };
    QList<Leaving> leaving;
    qsizetype kept = 0;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        QWidget *row = m_rows.at(i);
        if (!row)
            continue;
        if (keys.contains(m_keys.value(i)))
            ++kept;
        else if (moving && row->isVisible()) {
            IntestacyMotion::settleWithin(row);
            leaving.append({row->grab(), kept});
        }
        m_layout->removeWidget(row);
        // Later: the row may hold the sender of the signal that led here.
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();

    QList<QWidget *> keptRows;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        QWidget *row = make(i);
        m_layout->addWidget(row);
        m_rows.append(row);
        if (m_keys.contains(keys.at(i)))
            keptRows.append(row);
        else if (moving)
            m_moves.rise(row);
    }

    qsizetype spot = -1;
    int atSpot = 0;
    for (const Leaving &row : std::as_const(leaving)) {
        const qsizetype after = std::min(row.keptBefore, keptRows.size());
        atSpot = after == spot ? atSpot + 1 : 0;
        spot = after;
        const int base = after == 0 ? 0 : m_layout->indexOf(keptRows.at(after - 1)) + 1;
        m_moves.fold(row.picture, m_layout, base + atSpot);
    }
    m_keys = keys;
}
