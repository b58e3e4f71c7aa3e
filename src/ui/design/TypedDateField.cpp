#include "ui/design/TypedDateField.h"

#include "ui/design/DesignTokens.h"
#include "ui/design/Divider.h"
#include "ui/design/FieldContainer.h"
#include "ui/design/PlainSymbolButton.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TypedDateFieldModel.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TypedDateField::TypedDateField(TypedDateFieldModel *model, QWidget *parent)
    : QWidget(parent), m_model(model), m_edit(new QLineEdit), m_calendarButton(new QToolButton), m_container(nullptr),
      m_rejection(new QLabel(TypedDateFieldModel::kRejectionMessage, this)), m_popover(new QFrame(this, Qt::Popup)),
      m_calendar(new QCalendarWidget(m_popover)),
      m_today(plainSymbolButton(QStringLiteral("Today"), QStringLiteral("scope"), ColorToken::accentText, m_popover)),
      m_clear(
          plainSymbolButton(QStringLiteral("Clear"), QStringLiteral("xmark.circle"), ColorToken::secondary, m_popover))
{
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    // With the frame's own space025 the text sits ten pixels in from either side.
    row->setContentsMargins(DesignTokens::margins(SpaceToken::space100, SpaceToken::space0));
    row->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    m_edit->setFrame(false);
    m_edit->setPlaceholderText(model->placeholder());
    QPalette editPalette = m_edit->palette();
    editPalette.setColor(QPalette::Base, Qt::transparent);
    m_edit->setPalette(editPalette);
    m_edit->setFont(DesignTokens::font(TypeToken::body, m_edit->font()));
    m_edit->installEventFilter(this);
    m_calendarButton->setAutoRaise(true);
    m_calendarButton->setToolTip(QStringLiteral("Pick from a calendar"));
    m_calendarButton->setAccessibleName(QStringLiteral("Pick from a calendar"));
    m_calendarButton->setIconSize(QSize(12, 12));
    row->addWidget(m_edit, 1);
    row->addWidget(m_calendarButton);
    m_container = new FieldContainer(content, 32, true, this);

    m_rejection->setFont(DesignTokens::font(TypeToken::subheadline, m_rejection->font()));
    QPalette red = m_rejection->palette();
    red.setColor(QPalette::WindowText, DesignTokens::color(ColorToken::systemRed));
    m_rejection->setPalette(red);
    m_rejection->setWordWrap(true);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(DesignTokens::spacing(SpaceToken::space025));
    column->addWidget(m_container);
    column->addWidget(m_rejection);

    auto *popoverColumn = new QVBoxLayout(m_popover);
    popoverColumn->setContentsMargins(DesignTokens::margins(SpaceToken::space150));
    popoverColumn->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    m_popover->setFrameShape(QFrame::StyledPanel);
    m_calendar->setFixedWidth(DesignTokens::size(SizeToken::datePopover));
    m_calendar->setAccessibleName(QStringLiteral("Date"));
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    popoverColumn->addWidget(m_calendar);
    QFrame *divider = horizontalDivider(m_popover);
    popoverColumn->addWidget(divider);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(DesignTokens::margins(SpaceToken::space050, SpaceToken::space0));
    buttons->addWidget(m_today);
    buttons->addStretch();
    m_clear->setAccessibleName(QStringLiteral("Clear date"));
    buttons->addWidget(m_clear);
    popoverColumn->addLayout(buttons);
    m_popover->installEventFilter(this);

    connect(m_edit, &QLineEdit::textEdited, model, &TypedDateFieldModel::setText);
    connect(m_edit, &QLineEdit::returnPressed, model, &TypedDateFieldModel::commitText);
    connect(m_calendarButton, &QToolButton::clicked, model,
            [model] { model->setShowingCalendar(!model->showingCalendar()); });
    connect(m_calendar, &QCalendarWidget::clicked, model, &TypedDateFieldModel::pickInCalendar);
    connect(m_calendar, &QCalendarWidget::activated, model, &TypedDateFieldModel::pickInCalendar);
    connect(m_today, &QPushButton::clicked, model, &TypedDateFieldModel::pickToday);
    connect(m_clear, &QPushButton::clicked, model, &TypedDateFieldModel::clearDate);
    connect(model, &TypedDateFieldModel::textChanged, this, [this](const QString &text) {
        if (m_edit->text() != text)
            m_edit->setText(text);
    });
    connect(model, &TypedDateFieldModel::parseRejectedChanged, this, &TypedDateField::refresh);
    connect(model, &TypedDateFieldModel::dateWritten, this, &TypedDateField::refresh);
    connect(model, &TypedDateFieldModel::showingCalendarChanged, this, &TypedDateField::showPopover);
    refresh();
}

void TypedDateField::dateChangedElsewhere()
{
    m_model->boundDateChanged();
    refresh();
}

void TypedDateField::setIncreasedContrast(bool on)
{
    m_container->setIncreasedContrast(on);
}

void TypedDateField::setReduceTransparency(bool on)
{
    m_container->setReduceTransparency(on);
}

bool TypedDateField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        m_model->setFocused(event->type() == QEvent::FocusIn);
    // The popup closes itself on a click elsewhere or Escape.
    if (watched == m_popover && event->type() == QEvent::Hide)
        m_model->setShowingCalendar(false);
    return QWidget::eventFilter(watched, event);
}

void TypedDateField::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    m_model->syncTextFromDate();
}

void TypedDateField::refresh()
{
    const bool rejected = m_model->parseRejected();
    m_container->setValidationError(rejected ? std::optional<QString>(TypedDateFieldModel::kRejectionMessage)
                                             : std::nullopt);
    m_rejection->setVisible(rejected);
    const bool hasDate = m_model->hasDate();
    m_calendarButton->setIcon(QIcon(SymbolIcons::tintedPixmap(
        QStringLiteral("calendar"), 12, DesignTokens::color(hasDate ? ColorToken::accent : ColorToken::secondary),
        devicePixelRatioF())));
    m_edit->setAccessibleDescription(m_model->accessibleValue());
    m_clear->setVisible(hasDate);
}

void TypedDateField::showPopover(bool show)
{
    if (!show) {
        m_popover->hide();
        return;
    }
    const QDate selection = m_model->calendarSelection();
    m_calendar->setSelectedDate(selection);
    m_calendar->setCurrentPage(selection.year(), selection.month());
    m_clear->setVisible(m_model->hasDate());
    m_popover->adjustSize();
    m_popover->move(m_calendarButton->mapToGlobal(QPoint(0, m_calendarButton->height())));
    m_popover->show();
}
