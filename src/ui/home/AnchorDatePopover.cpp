#include "ui/home/AnchorDatePopover.h"

#include "ui/design/DesignTokens.h"
#include "ui/design/TextStyles.h"

#include <QCalendarWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

AnchorDatePopover::AnchorDatePopover(const QString &label, const QDate &selection, bool hasDate, QWidget *parent)
    : QFrame(parent, Qt::Popup), m_calendar(new QCalendarWidget(this)),
      m_clear(new QPushButton(QStringLiteral("Clear date"), this))
{
    setObjectName(QStringLiteral("critical_dates.anchor_popover"));
    setFrameShape(QFrame::StyledPanel);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(DesignTokens::margins(SpaceToken::space150));
    column->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    m_calendar->setFixedWidth(DesignTokens::size(SizeToken::cardDatePopover));
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setAccessibleName(label);
    column->addWidget(m_calendar);
    m_clear->setFlat(true);
    m_clear->setAutoDefault(false);
    TextStyles::setForeground(m_clear, DesignTokens::color(ColorToken::systemRed));
    column->addWidget(m_clear, 0, Qt::AlignLeft);
    showDate(selection, hasDate);

    // Every change the user makes is written at once.
    connect(m_calendar, &QCalendarWidget::selectionChanged, this,
            [this] { emit dayPicked(m_calendar->selectedDate()); });
    connect(m_clear, &QPushButton::clicked, this, &AnchorDatePopover::clearRequested);
}

AnchorDatePopover::~AnchorDatePopover() = default;

void AnchorDatePopover::showBelow(QWidget *anchor)
{
    adjustSize();
    move(anchor->mapToGlobal(QPoint(0, anchor->height())));
    show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

void AnchorDatePopover::showDate(const QDate &selection, bool hasDate)
{
    // Showing the stored date is not a change of the user's.
    const QSignalBlocker blocker(m_calendar);
    m_calendar->setSelectedDate(selection);
    m_clear->setVisible(hasDate);
}

void AnchorDatePopover::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    emit closed();
}
