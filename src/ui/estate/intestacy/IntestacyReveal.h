#pragma once

#include <QObject>
#include <QPointer>

class MotionPreference;
class QAbstractAnimation;
class QLabel;
class QWidget;

// Shows and hides one block of the calculator card. The block's visibility changes at once; while the
// card is on screen and the user has not asked for reduced motion, an appearing block then unfolds to
// its height and a leaving one leaves a picture of itself that folds away in its place (ease-in-out,
// 0.25 s). Under reduced motion blocks simply appear and go. Owned by the block.
class IntestacyReveal final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IntestacyReveal)

public:
    IntestacyReveal(QWidget *block, const MotionPreference &motion);
    ~IntestacyReveal() override;

    void setShown(bool shown);
    // The rise or the fold under way, or null when the block is at rest.
    QAbstractAnimation *animation() const;
    // Brings a rise or fold under way to its end at once.
    void settle();

private:
    QWidget *m_block;
    const MotionPreference &m_motion;
    QPointer<QAbstractAnimation> m_animation;
    QPointer<QLabel> m_ghost;
};
