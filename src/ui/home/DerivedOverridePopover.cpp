/*
 * Lays out a popup frame holding an entry's title, a note, a calendar and buttons, and turns
 * clicks and keys into signals. The constructor reads the entry and keeps no reference to it. A
 * save, reset or cancel signal leaves the popup open, so the receiver has to hide it. Any hide,
 * whatever its cause, then ends in closed().
 */
#include "ui/home/DerivedOverridePopover.h"

#include "ui/design/DesignTokens.h"
#include "ui/design/TextStyles.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

DerivedOverridePopover::DerivedOverridePopover(const CalendarEntry &entry, const QDate &selection, QWidget *parent)
    : QFrame(parent, Qt::Popup), m_calendar(new QCalendarWidget(this)),
      m_save(new QPushButton(QStringLiteral("Save"), this))
{
    setObjectName(QStringLiteral("critical_dates.override_popover"));
    setFrameShape(QFrame::StyledPanel);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(DesignTokens::margins(SpaceToken::space150));
    column->setSpacing(DesignTokens::spacing(SpaceToken::space100));

    auto *title = new QLabel(entry.title, this);
    title->setFont(DesignTokens::font(TypeToken::headline, font()));
    column->addWidget(title);
    auto *note = new QLabel(QString::fromUtf8(kNote), this);
    note->setWordWrap(true);
    TextStyles::setForeground(note, DesignTokens::color(ColorToken::secondary));
    column->addWidget(note);
    m_calendar->setFixedWidth(DesignTokens::size(SizeToken::cardDatePopover));
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setSelectedDate(selection);
    m_calendar->setAccessibleName(entry.title);
    column->addWidget(m_calendar);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    // Without an override there is nothing to reset, so m_reset stays null and callers of
    // resetButton() must allow for that.
    if (entry.isManualOverride) {
        m_reset = new QPushButton(QStringLiteral("Reset to computed"), this);
        m_reset->setFlat(true);
        m_reset->setAutoDefault(false);
        TextStyles::setForeground(m_reset, DesignTokens::color(ColorToken::systemRed));
        buttons->addWidget(m_reset);
        connect(m_reset, &QPushButton::clicked, this, &DerivedOverridePopover::resetRequested);
    }
    buttons->addStretch();
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setAutoDefault(false);
    buttons->addWidget(cancel);
    m_save->setDefault(true);
    buttons->addWidget(m_save);
    column->addLayout(buttons);

    // The date is read when the action fires, not when it is connected. Saving an untouched
    // calendar therefore emits the day that was selected at the start.
    const auto save = [this] { emit saveRequested(m_calendar->selectedDate()); };
    connect(cancel, &QPushButton::clicked, this, &DerivedOverridePopover::cancelRequested);
    connect(m_save, &QPushButton::clicked, this, save);
    // The keys act wherever the focus is inside, the calendar included.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        // Return is the main key and Enter the keypad's, so each needs its own shortcut. A default
        // button answers Return only inside a QDialog, which this frame is not.
        auto *shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, save);
    }
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &DerivedOverridePopover::cancelRequested);
}

DerivedOverridePopover::~DerivedOverridePopover() = default;

void DerivedOverridePopover::showBelow(QWidget *anchor)
{
    adjustSize();
    // A popup is a top-level window, so move() needs screen coordinates. An anchor 24 high at
    // (100, 200) puts the popup's corner at (100, 224).
    move(anchor->mapToGlobal(QPoint(0, anchor->height())));
    show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

void DerivedOverridePopover::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    // Emitted here rather than in the button handlers, so that a click outside, which reaches none
    // of them, is reported too.
    emit closed();
}
