#pragma once

#include <QObject>
#include <QPointer>

class IntestacyMotion;
class QAbstractAnimation;
class QWidget;

// Shows and hides one block that sits in its parent's column. The block's visibility changes at once;
// as `moves` allows, an appearing block then rises into place and a leaving one folds away. Owned by
// the block.
class IntestacyReveal final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IntestacyReveal)

public:
    IntestacyReveal(QWidget *block, IntestacyMotion &moves);

    void setShown(bool shown);
    // The rise or the fold under way, or null when the block is at rest.
    QAbstractAnimation *animation() const;
    // Brings a rise or fold under way to its end at once.
    void settle();

private:
    QWidget *m_block;
    IntestacyMotion &m_moves;
    QPointer<QAbstractAnimation> m_animation;
};
