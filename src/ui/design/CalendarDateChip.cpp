#include "ui/design/CalendarDateChip.h"

#include "ui/design/CalendarDateChipModel.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/Divider.h"
#include "ui/design/PlainSymbolButton.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/TextStyles.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kIconSide = 14;

// The padding left and right of the chip's face, and between its symbol and its text.
int chipPadding()
{
    return DesignTokens::spacing(SpaceToken::space150);
}

int chipGap()
{
    return DesignTokens::spacing(SpaceToken::space100);
}

// The chip's face: a calendar symbol and the date text in a rounded frame that darkens on hover.
class ChipButton final : public QAbstractButton
{
public:
    ChipButton(CalendarDateChipModel *model, QWidget *parent) : QAbstractButton(parent), m_model(model)
    {
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        return QSize(chipPadding() + kIconSide + chipGap() + metrics.horizontalAdvance(m_model->dateText())
                         + chipPadding(),
                     metrics.height() + 2 * DesignTokens::spacing(SpaceToken::space100));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPalette pal = palette();
        const ColorScheme scheme = DesignTokens::schemeOf(pal);
        const QColor primary = DesignTokens::color(ColorToken::primary, scheme, pal);
        const bool hovering = underMouse();
        QPainterPath frame;
        const qreal corner = DesignTokens::radius(RadiusToken::medium);
        frame.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), corner, corner);
        painter.fillPath(frame, DesignTokens::withOpacity(primary, hovering ? 0.06 : 0.03));
        painter.setPen(QPen(DesignTokens::withOpacity(primary, hovering ? 0.16 : 0.10), 1));
        painter.drawPath(frame);

        const bool hasDate = m_model->hasDate();
        const QColor iconColor = DesignTokens::color(hasDate ? ColorToken::accent : ColorToken::secondary, scheme, pal);
        painter.drawPixmap(
            chipPadding(), (height() - kIconSide) / 2,
            SymbolIcons::tintedPixmap(QStringLiteral("calendar"), kIconSide, iconColor, devicePixelRatioF()));
        painter.setPen(DesignTokens::color(hasDate ? ColorToken::primary : ColorToken::secondary, scheme, pal));
        painter.drawText(rect().adjusted(chipPadding() + kIconSide + chipGap(), 0, -chipPadding(), 0),
                         Qt::AlignVCenter | Qt::AlignLeft, m_model->dateText());
    }

private:
    CalendarDateChipModel *m_model;
};

} // namespace

CalendarDateChip::CalendarDateChip(CalendarDateChipModel *model, const QString &identifier,
                                   TestControlRegistry *registry, QWidget *parent)
    : QWidget(parent), m_model(model), m_chip(new ChipButton(model, this)), m_popover(new QFrame(this, Qt::Popup)),
      m_typed(new QLineEdit(m_popover)), m_rejection(new QLabel(m_popover)), m_calendar(new QCalendarWidget(m_popover)),
      m_today(plainSymbolButton(QStringLiteral("Today"), QStringLiteral("scope"), ColorToken::accentText, m_popover)),
      m_clear(
          plainSymbolButton(QStringLiteral("Clear"), QStringLiteral("xmark.circle"), ColorToken::secondary, m_popover))
{
    model->setParent(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    if (model->label()) {
        auto *caption = new QLabel(*model->label(), this);
        caption->setFont(DesignTokens::font(TypeToken::caption, caption->font()));
        TextStyles::followForeground(caption, ColorToken::secondary);
        column->addWidget(caption);
    }
    column->addWidget(m_chip, 0, Qt::AlignLeft);
    m_chip->setAccessibleDescription(QStringLiteral("Opens a calendar to pick a date, or type one"));

    auto *content = new QVBoxLayout(m_popover);
    content->setContentsMargins(DesignTokens::margins(SpaceToken::space150));
    content->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    m_popover->setFrameShape(QFrame::StyledPanel);
    m_typed->setPlaceholderText(QStringLiteral("Type a date — 14/3/1948"));
    m_typed->setFixedWidth(DesignTokens::size(SizeToken::datePopover));
    m_typed->setAccessibleName(QStringLiteral("Type a date"));
    content->addWidget(m_typed);
    m_rejection->setText(QStringLiteral("Use day/month/year with a 4-digit year, e.g. 14/3/1948"));
    m_rejection->setWordWrap(true);
    QPalette red = m_rejection->palette();
    red.setColor(QPalette::WindowText, DesignTokens::color(ColorToken::systemRed));
    m_rejection->setPalette(red);
    m_rejection->hide();
    content->addWidget(m_rejection);
    m_calendar->setFixedWidth(DesignTokens::size(SizeToken::datePopover));
    m_calendar->setAccessibleName(model->label().value_or(QStringLiteral("Date")));
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    content->addWidget(m_calendar);
    QFrame *divider = horizontalDivider(m_popover);
    content->addWidget(divider);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(
        DesignTokens::margins(SpaceToken::space050, SpaceToken::space0, SpaceToken::space050, SpaceToken::space050));
    buttons->addWidget(m_today);
    buttons->addStretch();
    m_clear->setAccessibleName(QStringLiteral("Clear date"));
    buttons->addWidget(m_clear);
    content->addLayout(buttons);

    if (!identifier.isEmpty() && registry) {
        TestRegisteredModifier::attach(
            m_chip, identifier, TestControlKind::button, [model] { model->togglePresented(); }, registry);
        TestRegisteredModifier::attach(
            m_typed, identifier + QStringLiteral(".typed"), TestControlKind::textField,
            [model] { model->commitTypedInput(); }, registry);
        TestRegisteredModifier::attach(
            m_today, identifier + QStringLiteral(".today"), TestControlKind::button, [model] { model->pickToday(); },
            registry);
        TestRegisteredModifier::attach(
            m_clear, identifier + QStringLiteral(".clear"), TestControlKind::button, [model] { model->clear(); },
            registry);
    }

    connect(m_chip, &QAbstractButton::clicked, model, &CalendarDateChipModel::togglePresented);
    connect(m_typed, &QLineEdit::textEdited, model, &CalendarDateChipModel::setTypedInput);
    connect(m_typed, &QLineEdit::returnPressed, model, &CalendarDateChipModel::commitTypedInput);
    connect(m_calendar, &QCalendarWidget::clicked, model, &CalendarDateChipModel::pickInCalendar);
    connect(m_calendar, &QCalendarWidget::activated, model, &CalendarDateChipModel::pickInCalendar);
    connect(m_today, &QPushButton::clicked, model, &CalendarDateChipModel::pickToday);
    connect(m_clear, &QPushButton::clicked, model, &CalendarDateChipModel::clear);
    connect(model, &CalendarDateChipModel::isPresentedChanged, this, &CalendarDateChip::showPopover);
    connect(model, &CalendarDateChipModel::typedInputRejectedChanged, this, &CalendarDateChip::showRejection);
    connect(model, &CalendarDateChipModel::dateChanged, this, &CalendarDateChip::refresh);
    m_popover->installEventFilter(this);
    refresh();
}

CalendarDateChip::~CalendarDateChip() = default;

bool CalendarDateChip::eventFilter(QObject *watched, QEvent *event)
{
    // The popup closes itself on a click elsewhere or Escape.
    if (watched == m_popover && event->type() == QEvent::Hide)
        m_model->dismiss();
    return QWidget::eventFilter(watched, event);
}

void CalendarDateChip::refresh()
{
    m_chip->setAccessibleName(m_chip->objectName().isEmpty() ? m_model->accessibleLabel() : m_chip->objectName());
    m_chip->setToolTip(m_model->accessibleLabel());
    m_chip->updateGeometry();
    m_chip->update();
    m_clear->setVisible(m_model->showsClear());
}

void CalendarDateChip::showRejection(bool rejected)
{
    if (rejected == m_rejection->isVisibleTo(m_popover))
        return;
    m_rejection->setVisible(rejected);
    // The popover is a window of its own: without this its height stays what it was when it
    // opened, and the calendar gives up its last week row to the line.
    m_popover->adjustSize();
}

void CalendarDateChip::showPopover(bool show)
{
    if (!show) {
        m_popover->hide();
        return;
    }
    m_model->contentShown();
    m_typed->clear();
    m_rejection->hide();
    const QDate selection = m_model->calendarSelection();
    m_calendar->setSelectedDate(selection);
    m_calendar->setCurrentPage(selection.year(), selection.month());
    m_clear->setVisible(m_model->showsClear());
    m_popover->adjustSize();
    m_popover->move(m_chip->mapToGlobal(QPoint(0, m_chip->height() + 4)));
    m_popover->show();
    m_typed->setFocus();
}
