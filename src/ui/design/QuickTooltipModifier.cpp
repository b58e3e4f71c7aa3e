/*
 * Shows a tooltip label below a widget by watching that widget's events. Enter, Leave and Hide go
 * to the model, whose showTooltipChanged signal comes back to showPopover, which builds or
 * discards the label. The label is watched too, so that a close from outside reaches the model and
 * the flag and the screen agree.
 */
#include "ui/design/QuickTooltipModifier.h"

#include "ui/design/DesignTokens.h"
#include "ui/design/QuickTooltipModel.h"

#include <QEvent>
#include <QLabel>
#include <QWidget>

QuickTooltipModifier *QuickTooltipModifier::attach(QWidget *target, const QString &text, double delaySeconds,
                                                   Clock &clock)
{
    return new QuickTooltipModifier(target, text, delaySeconds, clock);
}

QuickTooltipModifier::QuickTooltipModifier(QWidget *target, const QString &text, double delaySeconds, Clock &clock)
    : QObject(target), m_target(target), m_text(text), m_model(new QuickTooltipModel(delaySeconds, clock, this))
{
    target->installEventFilter(this);
    connect(m_model, &QuickTooltipModel::showTooltipChanged, this, &QuickTooltipModifier::showPopover);
}

QuickTooltipModifier::~QuickTooltipModifier()
{
    // The label is a child of the target, not of this object, so it is deleted here. If the target
    // has already deleted it, the QPointer is null and nothing happens.
    delete m_popover;
}

bool QuickTooltipModifier::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_target) {
        // A target hidden under the pointer counts as left, which also cancels a wait still
        // running.
        if (event->type() == QEvent::Enter)
            m_model->pointerEntered();
        else if (event->type() == QEvent::Leave || event->type() == QEvent::Hide)
            m_model->pointerLeft();
    } else if (watched == m_popover && event->type() == QEvent::Hide) {
        m_model->popupClosed();
    }
    return QObject::eventFilter(watched, event);
}

void QuickTooltipModifier::showPopover(bool show)
{
    if (!show) {
        if (m_popover) {
            // The filter goes first, so the label's own hiding during deletion is not reported as
            // a popup closed from outside. Deletion is deferred because this can run inside the
            // label's Hide event, while Qt is still using the label.
            m_popover->removeEventFilter(this);
            m_popover->deleteLater();
            m_popover = nullptr;
        }
        return;
    }
    auto *label = new QLabel(m_text, m_target, Qt::ToolTip);
    label->setWordWrap(true);
    label->setContentsMargins(DesignTokens::margins(SpaceToken::space100, SpaceToken::space075));
    label->setFont(DesignTokens::font(TypeToken::caption, label->font()));
    // At most a quick tooltip's width; longer text wraps there rather than at the label's own guess.
    const int widest = DesignTokens::size(SizeToken::quickTooltip);
    if (label->fontMetrics().horizontalAdvance(m_text) + label->contentsMargins().left()
            + label->contentsMargins().right()
        > widest)
        label->setFixedWidth(widest);
    // The size must be final before the move, which centres by width: a 300 wide label under a 100
    // wide target starts 100 to its left.
    label->adjustSize();
    label->move(m_target->mapToGlobal(QPoint((m_target->width() - label->width()) / 2, m_target->height() + 4)));
    label->installEventFilter(this);
    m_popover = label;
    label->show();
}
