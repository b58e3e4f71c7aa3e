#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class MotionPreference;
class QAbstractAnimation;
class QBoxLayout;
class QLabel;
class QPixmap;
class QWidget;

// How the blocks and rows of one part of the calculator's card come and go (ease-in-out, 0.25 s): an
// arriving one fades in as it rises into place, and a leaving one leaves a picture of itself in its
// place that folds away from the bottom up. They move only while the host is on screen and the user
// has not asked for reduced motion; otherwise they simply appear and go. Owned by the host.
class IntestacyMotion final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IntestacyMotion)

public:
    IntestacyMotion(QWidget *host, const MotionPreference &motion);
    ~IntestacyMotion() override;

    // Whether a change made now moves.
    bool isWelcome() const;
    // `widget`, just shown, fades in as it rises into place. Returns the rise.
    QAbstractAnimation *rise(QWidget *widget);
    // `picture` takes the place at `index` of `layout` and folds away. Returns the fold.
    QAbstractAnimation *fold(const QPixmap &picture, QBoxLayout *layout, int index);
    // The rises and folds under way.
    QList<QAbstractAnimation *> animations() const;
    // Brings every rise and fold under way to its end at once.
    void settle();
    // Brings one of them to its end at once.
    static void settle(QAbstractAnimation *animation);
    // Settles the motions of `widget` and of every part inside it, before a picture is taken of it.
    static void settleWithin(QWidget *widget);

private:
    QWidget *m_host;
    const MotionPreference &m_motion;
    QList<QPointer<QAbstractAnimation>> m_animations;
    // The pictures of leaving blocks belong to the layouts' widgets, which may outlive the host's parts.
    QList<QPointer<QLabel>> m_pictures;
};

// The rows of one list of an editor, each under a key that names what it shows. The editor builds all
// rows again when it chooses; rows under new keys then rise into place and rows whose key has gone
// fold away. Rows come and go at once under `moves`' conditions.
class IntestacyRowList final
{
public:
    IntestacyRowList(QBoxLayout *layout, IntestacyMotion &moves);

    // Replaces every row with `make(i)` for the i-th of `keys`, in order.
    void rebuild(const QStringList &keys, const std::function<QWidget *(qsizetype)> &make);
    const QStringList &keys() const { return m_keys; }

private:
    QBoxLayout *m_layout;
    IntestacyMotion &m_moves;
    QStringList m_keys;
    QList<QPointer<QWidget>> m_rows;
};
