#include "ui/home/CriticalDatesCard.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/FocusOrder.h"
#include "ui/design/FocusedField.h"
#include "ui/design/LinkButton.h"
#include "ui/design/SymbolButton.h"
#include "ui/design/SymbolLabel.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/TextStyles.h"
#include "ui/home/AnchorDatePopover.h"
#include "ui/home/CountdownChip.h"
#include "ui/home/DashboardParts.h"
#include "ui/home/DerivedOverridePopover.h"
#include "ui/home/model/CriticalDatesCardModel.h"
#include "ui/screen/ScreenContext.h"

#include <QAbstractButton>
#include <QAction>
#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

using Tint = CriticalDatesCardModel::Tint;

QColor tintColor(Tint tint)
{
    switch (tint) {
    case Tint::fadedSecondary:
        return DesignTokens::withOpacity(DesignTokens::color(ColorToken::secondary), 0.6);
    case Tint::orange:
        return DesignTokens::color(ColorToken::systemOrange);
    case Tint::accent:
        return DesignTokens::color(ColorToken::accent);
    case Tint::green:
        return DesignTokens::color(ColorToken::systemGreen);
    case Tint::secondary:
        break;
    }
    return DesignTokens::color(ColorToken::secondary);
}

QColor faded()
{
    return DesignTokens::color(ColorToken::secondary);
}

// A row that tells the card when the pointer enters or leaves it and when a menu is asked for.
class RowWidget final : public QWidget
{
public:
    RowWidget(std::function<void(bool)> hovered, std::function<void(const QPoint &)> menu, QWidget *parent)
        : QWidget(parent), m_hovered(std::move(hovered)), m_menu(std::move(menu))
    {
        setAttribute(Qt::WA_Hover);
    }

protected:
    void enterEvent(QEnterEvent *event) override
    {
        QWidget::enterEvent(event);
        m_hovered(true);
    }
    void leaveEvent(QEvent *event) override
    {
        QWidget::leaveEvent(event);
        m_hovered(false);
    }
    void contextMenuEvent(QContextMenuEvent *event) override { m_menu(event->globalPos()); }

private:
    std::function<void(bool)> m_hovered;
    std::function<void(const QPoint &)> m_menu;
};

// A symbol button the card draws its symbol on.
QToolButton *cardSymbolButton(QWidget *parent)
{
    QToolButton *button = symbolButton(QString(), QString(), QString(), parent);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QHBoxLayout *row(int spacingStep = DesignTokens::spacing(SpaceToken::space050))
{
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins({});
    layout->setSpacing(spacingStep);
    return layout;
}

} // namespace

CriticalDatesCard::CriticalDatesCard(CriticalDatesCardModel &model, const ScreenContext &screen, QWidget *parent)
    : QFrame(parent), m_model(model), m_screen(screen), m_export(cardSymbolButton(this)),
      m_mute(cardSymbolButton(this)), m_dash(new QLabel(QStringLiteral("\u2013"), this)), m_muteError(new QLabel(this)),
      m_remindersOff(new QWidget(this))
{
    setObjectName(QStringLiteral("critical_dates.card"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(DesignTokens::margins(SpaceToken::space150));
    column->setSpacing(DesignTokens::spacing(SpaceToken::space100));

    // The header.
    auto *header = row();
    header->addWidget(symbolLabel(QStringLiteral("calendar.badge.clock"), TypeToken::callout,
                                  DesignTokens::withOpacity(DesignTokens::color(ColorToken::accent), 0.8), this,
                                  SymbolBox::natural));
    auto *title = new QLabel(QStringLiteral("Critical Dates"), this);
    title->setFont(DesignTokens::font(TypeToken::subheadline, font(), QFont::DemiBold));
    title->setAccessibleName(QStringLiteral("Critical Dates"));
    header->addWidget(title);
    header->addStretch(1);
    m_export->setObjectName(QStringLiteral("critical_dates.export_ics"));
    setButtonSymbol(m_export, QStringLiteral("square.and.arrow.up"), TypeToken::subheadline,
                    DesignTokens::color(ColorToken::secondary));
    m_export->setAccessibleName(QStringLiteral("Export critical dates"));
    m_export->setAccessibleDescription(QStringLiteral("Save these dates as a calendar file for your calendar app"));
    m_export->setToolTip(QStringLiteral("Export these dates as an .ics file for any calendar app."));
    header->addWidget(m_export);
    m_mute->setObjectName(QStringLiteral("critical_dates.toggle_mute"));
    header->addWidget(m_mute);
    m_dash->setFont(DesignTokens::font(TypeToken::subheadline, font()));
    TextStyles::setForeground(m_dash, DesignTokens::color(ColorToken::secondary));
    header->addWidget(m_dash);
    column->addLayout(header);

    CriticalDatesCardModel *shown = &m_model;
    TestRegisteredModifier::attach(
        m_export, m_export->objectName(), TestControlKind::button, [shown] { shown->exportDates(); }, &screen.controls);
    TestRegisteredModifier::attach(
        m_mute, m_mute->objectName(), TestControlKind::button, [shown] { shown->toggleMute(); }, &screen.controls);
    connect(m_export, &QToolButton::clicked, &m_model, &CriticalDatesCardModel::exportDates);
    connect(m_mute, &QToolButton::clicked, &m_model, &CriticalDatesCardModel::toggleMute);

    // Why the last mute could not be stored.
    m_muteError->setObjectName(QStringLiteral("critical_dates.mute_error"));
    m_muteError->setWordWrap(true);
    m_muteError->setFont(DesignTokens::font(TypeToken::caption, font()));
    TextStyles::setForeground(m_muteError, DesignTokens::color(ColorToken::systemRed));
    column->addWidget(m_muteError);

    // Reminders switched off for the application.
    auto *off = row();
    m_remindersOff->setLayout(off);
    off->addWidget(symbolLabel(QStringLiteral("bell.slash"), TypeToken::caption,
                               DesignTokens::color(ColorToken::systemOrange), m_remindersOff, SymbolBox::natural));
    auto *offText = DashboardParts::label(QStringLiteral("Reminders off on this computer."),
                                          DesignTokens::font(TypeToken::caption, font()),
                                          DashboardParts::Ink{ColorToken::secondary}, m_remindersOff);
    off->addWidget(offText);
    QPushButton *enable = linkButton(QStringLiteral("Enable in system settings"), TypeToken::caption, m_remindersOff);
    enable->setObjectName(QStringLiteral("critical_dates.enable_reminders"));
    off->addWidget(enable);
    off->addStretch(1);
    connect(enable, &QPushButton::clicked, &m_model, &CriticalDatesCardModel::openNotificationSettings);
    column->addWidget(m_remindersOff);

    m_body = new QVBoxLayout;
    m_body->setContentsMargins({});
    column->addLayout(m_body);
    column->addStretch(1);

    connect(&m_model, &CriticalDatesCardModel::calendarChanged, this, &CriticalDatesCard::rebuild);
    for (auto signal : {&CriticalDatesCardModel::isMutedChanged, &CriticalDatesCardModel::authorizationChanged,
                        &CriticalDatesCardModel::muteErrorChanged})
        connect(&m_model, signal, this, &CriticalDatesCard::refreshHeader);
    connect(&m_model, &CriticalDatesCardModel::hoveredEntryIdChanged, this, &CriticalDatesCard::refreshToggles);
    connect(&m_model, &CriticalDatesCardModel::openPickerKeyChanged, this, &CriticalDatesCard::followAnchorPicker);
    connect(&m_model, &CriticalDatesCardModel::openOverrideIdChanged, this, &CriticalDatesCard::followOverride);
    rebuild();
    scheduleRedraw();
}

CriticalDatesCard::~CriticalDatesCard() = default;

AnchorDatePopover *CriticalDatesCard::anchorPopover() const
{
    return m_anchorPopover;
}

DerivedOverridePopover *CriticalDatesCard::overridePopover() const
{
    return m_overridePopover;
}

void CriticalDatesCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal corner = DesignTokens::radius(RadiusToken::small);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), corner, corner);
    painter.fillPath(shape, palette().color(QPalette::Base));
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.drawPath(shape);
}

void CriticalDatesCard::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    if (!m_appeared) {
        m_appeared = true;
        m_model.appeared();
    }
}

void CriticalDatesCard::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    // The symbols and colours follow the appearance.
    if (event->type() == QEvent::PaletteChange)
        rebuild();
}

void CriticalDatesCard::refreshHeader()
{
    const bool content = m_model.hasContent();
    m_export->setVisible(m_model.showsExport());
    m_mute->setVisible(content);
    m_dash->setVisible(!content);
    const bool muted = m_model.isMuted();
    setButtonSymbol(m_mute, muted ? QStringLiteral("bell.slash.fill") : QStringLiteral("bell"), TypeToken::subheadline,
                    DesignTokens::color(muted ? ColorToken::systemOrange : ColorToken::secondary));
    m_mute->setAccessibleName(muted ? QStringLiteral("Unmute reminders for this matter")
                                    : QStringLiteral("Mute reminders for this matter"));
    m_mute->setAccessibleDescription(muted ? QStringLiteral("Muted") : QStringLiteral("Active"));
    m_mute->setToolTip(muted ? QStringLiteral("Reminders muted for this matter on this computer. Click to enable.")
                             : QStringLiteral("Reminders enabled for this matter on this computer. Click to mute."));
    m_muteError->setText(m_model.muteError());
    m_muteError->setVisible(!m_model.muteError().isEmpty());
    m_remindersOff->setVisible(m_model.remindersDenied());
}

void CriticalDatesCard::scheduleRedraw()
{
    m_redraw = m_screen.clock.callAfter(kRedrawInterval, this, [this] {
        rebuild();
        scheduleRedraw();
    });
}

void CriticalDatesCard::rebuild()
{
    refreshHeader();
    m_toggles.clear();
    m_anchorButtons.clear();
    m_overrideButtons.clear();
    // The date button that opened a popover, or any other control of the rows, keeps the focus on
    // the row drawn in its place.
    const FocusedField focused = FocusedField::on(m_content);
    // A click inside the old rows may have led here: they go once it has returned.
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = new QWidget(this);
    auto *layout = new QVBoxLayout(m_content);
    layout->setContentsMargins({});
    layout->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    if (!m_model.unresolvedDerivedEntries().isEmpty())
        layout->addWidget(makeReviewBanner(m_content));
    if (m_model.hasContent()) {
        layout->addWidget(makeAnchorSection(m_content));
        layout->addWidget(makeDerivedSection(m_content));
    } else {
        auto *empty = DashboardParts::label(QString::fromUtf8(CriticalDatesCardModel::kEmptyText),
                                            DesignTokens::font(TypeToken::callout, font()),
                                            DashboardParts::Ink{ColorToken::secondary}, m_content);
        empty->setObjectName(QStringLiteral("critical_dates.empty"));
        empty->setWordWrap(true);
        empty->setContentsMargins(DesignTokens::margins(SpaceToken::space0, SpaceToken::space050));
        layout->addWidget(empty);
    }
    m_body->addWidget(m_content);
    // On a card already on screen (a redraw), the rows show at once rather than on the next turn.
    m_content->show();
    // Rows made now join the window's Tab order at its end: they are read under the card's header.
    FocusOrder::chain({m_export, m_mute, m_remindersOff, m_content});
    refreshToggles();
    focused.restoreOn(m_content);
    if (m_anchorPopover) {
        for (const CalendarEntry &entry : m_model.anchorEntries()) {
            if (CriticalDatesCardModel::anchorKey(entry) == m_model.openPickerKey())
                m_anchorPopover->showDate(m_model.pickerDay(entry), entry.date.has_value());
        }
    }
}

QWidget *CriticalDatesCard::makeReviewBanner(QWidget *parent)
{
    auto *banner = new QFrame(parent);
    banner->setObjectName(QStringLiteral("critical_dates.review_banner"));
    banner->setAutoFillBackground(true);
    QPalette tinted = banner->palette();
    tinted.setColor(QPalette::Window, DesignTokens::withOpacity(DesignTokens::color(ColorToken::systemOrange), 0.08));
    banner->setPalette(tinted);
    auto *column = new QVBoxLayout(banner);
    column->setContentsMargins(DesignTokens::margins(SpaceToken::space100));
    column->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    auto *heading = row();
    heading->addWidget(symbolLabel(QStringLiteral("exclamationmark.triangle.fill"), TypeToken::caption,
                                   DesignTokens::color(ColorToken::systemOrange), banner, SymbolBox::natural));
    heading->addWidget(DashboardParts::label(QStringLiteral("Business-day dates need review"),
                                             DesignTokens::font(TypeToken::caption, font(), QFont::DemiBold),
                                             DashboardParts::Ink{ColorToken::systemOrange}, banner));
    heading->addStretch(1);
    column->addLayout(heading);
    for (const CalendarEntry &entry : m_model.unresolvedDerivedEntries()) {
        auto *line = row(DesignTokens::spacing(SpaceToken::space100));
        line->addWidget(DashboardParts::label(entry.title, DesignTokens::font(TypeToken::body, font(), QFont::Medium),
                                              DashboardParts::Ink{ColorToken::primary}, banner));
        line->addStretch(1);
        if (m_model.capabilities().overrideDerived) {
            auto *set = new QPushButton(QStringLiteral("Set manually"), banner);
            set->setAutoDefault(false);
            set->setFont(DesignTokens::font(TypeToken::caption, font()));
            line->addWidget(set);
            m_overrideButtons.insert(entry.id, set);
            const QString id = entry.id;
            connect(set, &QPushButton::clicked, &m_model, [model = &m_model, id] { model->openOverride(id); });
        }
        column->addLayout(line);
        auto *warning = DashboardParts::label(entry.calculationWarning.value_or(QString()),
                                              DesignTokens::font(TypeToken::caption, font()),
                                              DashboardParts::Ink{ColorToken::secondary}, banner);
        warning->setWordWrap(true);
        column->addWidget(warning);
    }
    return banner;
}

QWidget *CriticalDatesCard::makeAnchorSection(QWidget *parent)
{
    auto *section = new QWidget(parent);
    section->setObjectName(QStringLiteral("critical_dates.anchors"));
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins({});
    column->setSpacing(DesignTokens::spacing(SpaceToken::space075));
    if (m_model.needsKeyDate()) {
        auto *prompt = DashboardParts::label(QString::fromUtf8(CriticalDatesCardModel::kKeyDatePrompt),
                                             DesignTokens::font(TypeToken::callout, font()),
                                             DashboardParts::Ink{ColorToken::secondary}, section);
        prompt->setObjectName(QStringLiteral("critical_dates.key_date_prompt"));
        prompt->setWordWrap(true);
        column->addWidget(prompt);
    }
    for (const CalendarEntry &entry : m_model.anchorEntries())
        column->addWidget(makeRow(entry, true, section));
    return section;
}

QWidget *CriticalDatesCard::makeDerivedSection(QWidget *parent)
{
    auto *section = new QWidget(parent);
    section->setObjectName(QStringLiteral("critical_dates.derived"));
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins({});
    column->setSpacing(DesignTokens::spacing(SpaceToken::space075));
    for (const CalendarEntry &entry : m_model.datedDerivedEntries())
        column->addWidget(makeRow(entry, false, section));
    if (m_model.showsPendingLine()) {
        auto *pending = row();
        pending->addWidget(
            symbolLabel(QStringLiteral("hourglass"), TypeToken::caption, faded(), section, SymbolBox::natural));
        auto *text = DashboardParts::label(CriticalDatesCardModel::pendingLine(m_model.pendingDerivedCount()),
                                           DesignTokens::font(TypeToken::caption, font()), faded(), section);
        text->setObjectName(QStringLiteral("critical_dates.pending"));
        text->setWordWrap(true);
        pending->addWidget(text, 1);
        column->addLayout(pending);
    }
    return section;
}

QWidget *CriticalDatesCard::makeRow(const CalendarEntry &entry, bool anchor, QWidget *parent)
{
    CriticalDatesCardModel *model = &m_model;
    const QString id = entry.id;
    auto *line = new RowWidget([model, id](bool hovered) { model->setHovered(hovered, id); },
                               [this, entry, anchor](const QPoint &at) { showRowMenu(entry, anchor, at); }, parent);
    line->setObjectName(QStringLiteral("critical_dates.row.") + id);
    auto *layout = row(DesignTokens::spacing(SpaceToken::space100));
    line->setLayout(layout);
    layout->setContentsMargins(DesignTokens::margins(SpaceToken::space0, SpaceToken::space025));
    layout->addWidget(makeLeadingColumn(entry, line));

    const bool completed = entry.status == CalendarEntry::Status::completed;
    auto *labels = new QWidget(line);
    auto *stack = new QVBoxLayout(labels);
    stack->setContentsMargins({});
    stack->setSpacing(0);
    if (anchor) {
        auto *title = DashboardParts::label(
            m_model.anchorLabel(entry),
            DesignTokens::font(TypeToken::body, font(), completed ? QFont::Normal : QFont::Medium),
            DesignTokens::color(completed ? ColorToken::secondary : ColorToken::primary), labels);
        QFont struck = title->font();
        struck.setStrikeOut(completed);
        title->setFont(struck);
        title->setWordWrap(true);
        stack->addWidget(title);
        if (!entry.date) {
            QFont italic = DesignTokens::font(TypeToken::caption, font());
            italic.setItalic(true);
            stack->addWidget(DashboardParts::label(QStringLiteral("Not entered"), italic, faded(), labels));
        }
    } else {
        stack->addWidget(makeDerivedTitleLine(entry, labels));
        const QString source = m_model.derivedSourceText(entry);
        labels->setToolTip(source);
        labels->setAccessibleDescription(source);
    }
    layout->addWidget(labels, 1);
    layout->addSpacing(DesignTokens::spacing(SpaceToken::space100));
    if (anchor)
        layout->addWidget(makeAnchorDateButton(entry, line));
    if (!anchor || entry.date)
        layout->addWidget(new CountdownChip(entry.date, entry.status, m_screen.clock.now(), m_screen.clock, line));
    return line;
}

QWidget *CriticalDatesCard::makeLeadingColumn(const CalendarEntry &entry, QWidget *parent)
{
    if (m_model.canToggle(entry)) {
        QToolButton *toggle = cardSymbolButton(parent);
        toggle->setFixedWidth(DesignTokens::size(SizeToken::rowLeadingSymbol));
        const QString id = QStringLiteral("critical_dates.toggle.") + entry.id;
        toggle->setObjectName(id);
        CriticalDatesCardModel *model = &m_model;
        connect(toggle, &QToolButton::clicked, model, [model, entry] { model->toggleCompleted(entry); });
        TestRegisteredModifier::attach(
            toggle, id, TestControlKind::button, [model, entry] { model->toggleCompleted(entry); }, &m_screen.controls);
        toggle->setProperty("completed", entry.status == CalendarEntry::Status::completed);
        m_toggles.insert(entry.id, toggle);
        return toggle;
    }
    const QString symbol =
        entry.icon.value_or(QString()).isEmpty() ? CriticalDatesCardModel::statusIcon(entry) : *entry.icon;
    QLabel *icon =
        symbolLabel(symbol, TypeToken::callout, tintColor(m_model.statusTint(entry)), parent, SymbolBox::natural);
    icon->setObjectName(QStringLiteral("critical_dates.symbol.") + entry.id);
    icon->setProperty("tint", int(m_model.statusTint(entry)));
    icon->setFixedWidth(DesignTokens::size(SizeToken::rowLeadingSymbol));
    icon->setAlignment(Qt::AlignCenter);
    return icon;
}

void CriticalDatesCard::refreshToggles()
{
    for (auto it = m_toggles.cbegin(); it != m_toggles.cend(); ++it) {
        QToolButton *toggle = it.value();
        if (!toggle)
            continue;
        const bool completed = toggle->property("completed").toBool();
        const bool hovered = m_model.hoveredEntryId() == it.key();
        const QColor color = completed
            ? DesignTokens::color(ColorToken::systemGreen)
            : DesignTokens::withOpacity(DesignTokens::color(ColorToken::accent), hovered ? 1.0 : 0.35);
        setButtonSymbol(toggle, completed ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"),
                        TypeToken::callout, color);
        const QString text = completed ? QStringLiteral("Clear completion") : QStringLiteral("Mark as done");
        toggle->setAccessibleName(text);
        toggle->setToolTip(text);
    }
}

QWidget *CriticalDatesCard::makeAnchorDateButton(const CalendarEntry &entry, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    const QString key = CriticalDatesCardModel::anchorKey(entry);
    button->setObjectName(QStringLiteral("critical_dates.anchor.") + key);
    const QString label = m_model.anchorLabel(entry);
    if (entry.date) {
        button->setText(CriticalDatesCardModel::anchorDateText(entry));
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setAccessibleName(QStringLiteral("Edit date for ") + label);
    } else {
        button->setText(QStringLiteral("Set date"));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        setButtonSymbol(button, QStringLiteral("calendar.badge.plus"), TypeToken::caption,
                        DesignTokens::color(ColorToken::accent));
        button->setAccessibleName(QStringLiteral("Set date for ") + label);
    }
    button->setFont(DesignTokens::font(TypeToken::caption, font()));
    TextStyles::setForeground(button, DesignTokens::color(ColorToken::accentText));
    button->setAccessibleDescription(QStringLiteral("Opens a date picker to enter the anchor date for this matter"));
    m_anchorButtons.insert(key, button);
    connect(button, &QToolButton::clicked, &m_model, [model = &m_model, key] { model->toggleAnchorPicker(key); });
    TestRegisteredModifier::attach(
        button, button->objectName(), TestControlKind::button, [button] { button->click(); }, &m_screen.controls);
    return button;
}

QWidget *CriticalDatesCard::makeDerivedTitleLine(const CalendarEntry &entry, QWidget *parent)
{
    const bool completed = entry.status == CalendarEntry::Status::completed;
    // The title with its override mark, the date control under it: the inspector is too narrow for
    // both on one line.
    auto *line = new QWidget(parent);
    auto *column = new QVBoxLayout(line);
    column->setContentsMargins({});
    column->setSpacing(0);
    auto *heading = row();
    column->addLayout(heading);
    auto *layout = row();
    column->addLayout(layout);
    auto *title = DashboardParts::label(
        entry.title, DesignTokens::font(TypeToken::body, font(), completed ? QFont::Normal : QFont::Medium),
        DesignTokens::color(completed ? ColorToken::secondary : ColorToken::primary), line);
    QFont struck = title->font();
    struck.setStrikeOut(completed);
    title->setFont(struck);
    title->setWordWrap(true);
    heading->addWidget(title, 1);
    if (entry.isManualOverride) {
        QLabel *pencil = symbolLabel(QStringLiteral("pencil"), TypeToken::caption,
                                     DesignTokens::color(ColorToken::secondary), line, SymbolBox::natural);
        pencil->setObjectName(QStringLiteral("critical_dates.override_mark"));
        pencil->setToolTip(QStringLiteral("Manually overridden \u2014 will not auto-update when anchor dates change"));
        heading->addWidget(pencil, 0, Qt::AlignTop);
    }
    const QString dateText = CriticalDatesCardModel::derivedDateText(entry);
    if (!entry.date) {
        QFont italic = DesignTokens::font(TypeToken::caption, font());
        italic.setItalic(true);
        layout->addWidget(DashboardParts::label(QStringLiteral("not set"), italic, faded(), line));
    } else if (m_model.capabilities().overrideDerived) {
        auto *button = new QToolButton(line);
        button->setAutoRaise(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setObjectName(QStringLiteral("critical_dates.override.") + entry.id);
        button->setText(dateText);
        button->setFont(DesignTokens::font(TypeToken::caption, font()));
        TextStyles::setForeground(button, DesignTokens::color(ColorToken::secondary));
        button->setAccessibleName(QStringLiteral("Edit date for ") + entry.title);
        button->setAccessibleDescription(
            QStringLiteral("Opens a date picker. This date is normally calculated from another date; editing marks "
                           "it as a custom override."));
        m_overrideButtons.insert(entry.id, button);
        const QString id = entry.id;
        connect(button, &QToolButton::clicked, &m_model, [model = &m_model, id] { model->toggleOverride(id); });
        TestRegisteredModifier::attach(
            button, button->objectName(), TestControlKind::button, [button] { button->click(); }, &m_screen.controls);
        layout->addWidget(button);
    } else {
        layout->addWidget(DashboardParts::label(dateText, DesignTokens::font(TypeToken::caption, font()),
                                                DashboardParts::Ink{ColorToken::secondary}, line));
    }
    layout->addStretch(1);
    return line;
}

void CriticalDatesCard::showRowMenu(const CalendarEntry &entry, bool anchor, const QPoint &globalPosition)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("critical_dates.menu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    CriticalDatesCardModel *model = &m_model;
    const auto item = [menu, model](const QString &text, std::function<void()> run) {
        connect(menu->addAction(text), &QAction::triggered, model, std::move(run));
    };
    if (m_model.canToggle(entry)) {
        const bool completed = entry.status == CalendarEntry::Status::completed;
        item(completed ? QStringLiteral("Clear completion") : QStringLiteral("Mark as done"),
             [model, entry] { model->toggleCompleted(entry); });
    }
    const QString id = entry.id;
    if (anchor && entry.date) {
        const QString key = CriticalDatesCardModel::anchorKey(entry);
        item(QStringLiteral("Clear date"), [model, key] { model->clearAnchorDate(key, false); });
    }
    if (!anchor && entry.date && m_model.capabilities().overrideDerived) {
        menu->addSeparator();
        item(QStringLiteral("Edit date\u2026"), [model, id] { model->openOverride(id); });
        if (entry.isManualOverride)
            item(QStringLiteral("Reset to computed date"), [model, id] { model->resetOverride(id, false); });
    }
    if (menu->actions().isEmpty()) {
        delete menu;
        return;
    }
    menu->popup(globalPosition);
}

void CriticalDatesCard::followAnchorPicker()
{
    const std::optional<QString> &key = m_model.openPickerKey();
    if (m_anchorPopover) {
        AnchorDatePopover *open = std::exchange(m_anchorPopover, nullptr);
        open->hide();
        open->deleteLater();
    }
    if (!key)
        return;
    QWidget *button = m_anchorButtons.value(*key);
    const QList<CalendarEntry> anchors = m_model.anchorEntries();
    const auto entry = std::find_if(anchors.cbegin(), anchors.cend(), [&key](const CalendarEntry &candidate) {
        return CriticalDatesCardModel::anchorKey(candidate) == *key;
    });
    if (!button || entry == anchors.cend())
        return;
    auto *popover =
        new AnchorDatePopover(m_model.anchorLabel(*entry), m_model.pickerDay(*entry), entry->date.has_value(), this);
    m_anchorPopover = popover;
    CriticalDatesCardModel *model = &m_model;
    const QString pickedKey = *key;
    connect(popover, &AnchorDatePopover::dayPicked, model,
            [model, pickedKey](const QDate &day) { model->pickAnchorDay(pickedKey, day); });
    connect(popover, &AnchorDatePopover::clearRequested, model,
            [model, pickedKey] { model->clearAnchorDate(pickedKey, true); });
    // A click elsewhere or Escape closes it.
    connect(popover, &AnchorDatePopover::closed, this, [this, popover] {
        if (m_anchorPopover == popover)
            m_model.dismissAnchorPicker();
    });
    popover->showBelow(button);
}

void CriticalDatesCard::followOverride()
{
    const std::optional<QString> &id = m_model.openOverrideId();
    if (m_overridePopover) {
        DerivedOverridePopover *open = std::exchange(m_overridePopover, nullptr);
        open->hide();
        open->deleteLater();
    }
    if (!id)
        return;
    QWidget *button = m_overrideButtons.value(*id);
    const QList<CalendarEntry> entries = m_model.calendar().entries;
    const auto entry = std::find_if(entries.cbegin(), entries.cend(),
                                    [&id](const CalendarEntry &candidate) { return candidate.id == *id; });
    if (!button || entry == entries.cend())
        return;
    auto *popover = new DerivedOverridePopover(*entry, m_model.pickerDay(*entry), this);
    m_overridePopover = popover;
    CriticalDatesCardModel *model = &m_model;
    const QString entryId = *id;
    connect(popover, &DerivedOverridePopover::saveRequested, model,
            [model, entryId](const QDate &day) { model->saveOverride(entryId, day); });
    connect(popover, &DerivedOverridePopover::resetRequested, model,
            [model, entryId] { model->resetOverride(entryId, true); });
    connect(popover, &DerivedOverridePopover::cancelRequested, model, &CriticalDatesCardModel::dismissOverride);
    connect(popover, &DerivedOverridePopover::closed, this, [this, popover] {
        if (m_overridePopover == popover)
            m_model.dismissOverride();
    });
    popover->showBelow(button);
}
