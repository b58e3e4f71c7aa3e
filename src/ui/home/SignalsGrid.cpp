/*
 * Places two widgets by hand, without a QLayout. placesFor() works out both rectangles for a
 * width, and the height reported to the parent layout and the geometry set by place() both come
 * from it, so they agree. Changes in a column reach the grid as events, which ask for a new height
 * and place the columns at once; only a resize may animate.
 */
#include "ui/home/SignalsGrid.h"

#include "ui/design/DesignTokens.h"
#include "ui/design/MotionPreference.h"
#include "ui/home/model/SignalsGridColumns.h"

#include <QEvent>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QResizeEvent>

#include <algorithm>

namespace {

// Asks isHidden() and not isVisible(), so a column that is not hidden itself counts even while the
// window is not on show.
int heightAt(const QWidget &widget, int width)
{
    if (widget.isHidden())
        return 0;
    return widget.hasHeightForWidth() ? widget.heightForWidth(width) : widget.sizeHint().height();
}

int gap()
{
    return DesignTokens::spacing(SpaceToken::space150);
}

} // namespace

// The size policy's flag makes a parent layout ask heightForWidth(). The two empty widgets keep
// m_first and m_second from being null before the host sets its cards.
SignalsGrid::SignalsGrid(const MotionPreference &motion, QWidget *parent) : QWidget(parent), m_motion(motion)
{
    setObjectName(QStringLiteral("dashboard.signalsGrid"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setColumns(new QWidget(this), new QWidget(this));
}

// The previous columns are deleted, so neither of them may be passed in again.
void SignalsGrid::setColumns(QWidget *first, QWidget *second)
{
    for (QWidget *old : {m_first, m_second})
        if (old)
            old->deleteLater();
    m_first = first;
    m_second = second;
    for (QWidget *column : {m_first, m_second})
        column->installEventFilter(this);
    updateGeometry();
    place(false);
}

SignalsGrid::~SignalsGrid() = default;

QList<QRect> SignalsGrid::placesFor(int width) const
{
    // The second column takes the odd pixel. With a gap of 12 and a width of 701, half is 689 / 2
    // = 344; the second starts at 356 and is 345 wide, ending exactly at 701.
    if (SignalsGridColumns::count(width) == 2) {
        const int half = (width - gap()) / 2;
        return {QRect(0, 0, half, heightAt(*m_first, half)),
                QRect(half + gap(), 0, width - half - gap(), heightAt(*m_second, width - half - gap()))};
    }
    const int firstHeight = heightAt(*m_first, width);
    // The gap is left out when either card is hidden, so a single card has no empty band above or
    // below it.
    const int top = firstHeight > 0 && !m_second->isHidden() ? firstHeight + gap() : firstHeight;
    return {QRect(0, 0, width, firstHeight), QRect(0, top, width, heightAt(*m_second, width))};
}

// QRect::bottom() is the last row inside the rectangle, hence the 1: columns 200 and 180 high side
// by side have bottoms 199 and 179, giving 200.
int SignalsGrid::heightForWidth(int width) const
{
    const QList<QRect> places = placesFor(width);
    return std::max(places.at(0).bottom(), places.at(1).bottom()) + 1;
}

QSize SignalsGrid::sizeHint() const
{
    const int width = std::max(m_first->sizeHint().width(), m_second->sizeHint().width());
    return QSize(width, heightForWidth(width));
}

QSize SignalsGrid::minimumSizeHint() const
{
    return QSize(0, 0);
}

// With no layout installed, the grid itself must answer a child's request for new geometry.
bool SignalsGrid::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        place(false);
    }
    return QWidget::event(event);
}

bool SignalsGrid::eventFilter(QObject *watched, QEvent *event)
{
    // A card that shows, hides or changes its size asks for the grid's height again.
    if ((watched == m_first || watched == m_second)
        && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent
            || event->type() == QEvent::LayoutRequest)) {
        updateGeometry();
        place(false);
    }
    return QWidget::eventFilter(watched, event);
}

void SignalsGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place(true);
}

void SignalsGrid::place(bool animate)
{
    const int columns = SignalsGridColumns::count(width());
    const bool changed = m_columns != 0 && columns != m_columns;
    m_columns = columns;
    const QList<QRect> places = placesFor(width());
    // When the move finishes, place(false) runs again and corrects for any width change skipped
    // here.
    if (m_animation && !changed)
        return; // the running move ends on the current places
    if (!animate || !changed || m_motion.reduceMotion() || !isVisible()) {
        if (m_animation)
            m_animation->stop();
        m_first->setGeometry(places.at(0));
        m_second->setGeometry(places.at(1));
        return;
    }
    // Stopping a move before its end does not emit finished(), so the handler below does not run
    // for a move that is replaced.
    if (m_animation)
        m_animation->stop();
    auto *group = new QParallelAnimationGroup(this);
    const QList<QWidget *> columnsList{m_first, m_second};
    for (qsizetype i = 0; i < columnsList.size(); ++i) {
        auto *move = new QPropertyAnimation(columnsList.at(i), "geometry", group);
        move->setDuration(kAnimationMs);
        move->setEasingCurve(QEasingCurve::OutBack);
        // Starting from the present geometry lets a move that was interrupted halfway turn round
        // without a jump.
        move->setStartValue(columnsList.at(i)->geometry());
        move->setEndValue(places.at(i));
        group->addAnimation(move);
    }
    connect(group, &QAbstractAnimation::finished, this, [this] {
        // Cleared first, or place(false) would take the move as still running and return early.
        m_animation = nullptr;
        place(false);
    });
    m_animation = group;
    group->start(QAbstractAnimation::DeleteWhenStopped);
}
