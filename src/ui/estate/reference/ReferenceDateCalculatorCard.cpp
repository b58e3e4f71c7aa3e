#include "ui/estate/reference/ReferenceDateCalculatorCard.h"

#include "ui/design/CalendarDateChip.h"
#include "ui/design/CalendarDateChipModel.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/Divider.h"
#include "ui/design/RoundedPanel.h"
#include "ui/design/StyledChoices.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/SymbolLabel.h"
#include "ui/estate/model/CopiedFlag.h"
#include "ui/estate/model/DateCalculatorModel.h"
#include "ui/estate/reference/ReferenceParts.h"
#include "ui/screen/ScreenContext.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace ReferenceParts;

namespace {

constexpr std::chrono::milliseconds kDateCopyConfirmation{1500};

QLabel *sectionTitle(const QString &title, QWidget *parent)
{
    return text(title, TypeToken::subheadline, ColorToken::primary, parent, QFont::DemiBold);
}

QLabel *resultText(QWidget *parent)
{
    QLabel *label = text(QString(), TypeToken::title3, ColorToken::primary, parent, QFont::DemiBold);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

ReferenceDateCalculatorCard::ReferenceDateCalculatorCard(Clipboard &clipboard, const ScreenContext &screen,
                                                         QWidget *parent)
    : QWidget(parent), m_model(new DateCalculatorModel(screen.clock, this)),
      m_copied(new CopiedFlag(CopiedFlag::Services{.clipboard = clipboard, .clock = screen.clock},
                              kDateCopyConfirmation, this))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(QMargins());
    QVBoxLayout *column = nullptr;
    RoundedPanel *panel = card(this, column);
    panel->setAccessibleName(u"Date calculator"_s);
    outer->addWidget(panel);
    outer->addStretch(1);
    column->addLayout(heading(u"calendar.badge.plus"_s, u"Date Calculator"_s, panel));

    auto *add = new QVBoxLayout;
    add->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    add->addWidget(sectionTitle(u"Add or subtract days"_s, panel));
    DateCalculatorModel *model = m_model;
    auto *start = CalendarDateChipModel::overRequired(
        u"Start date"_s, [model] { return model->addBase(); }, screen.clock, this);
    connect(start, &CalendarDateChipModel::dateEdited, m_model, [model](const std::optional<PlainDate> &date) {
        if (date)
            model->setAddBase(*date);
    });
    connect(m_model, &DateCalculatorModel::changed, start, &CalendarDateChipModel::dateChanged);
    auto *startRow = new QHBoxLayout;
    startRow->addWidget(new CalendarDateChip(start, u"date_calculator.start"_s, &screen.controls, panel));
    startRow->addStretch(1);
    add->addLayout(startRow);

    auto *countRow = new QHBoxLayout;
    countRow->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    m_direction = new QToolButton(panel);
    m_direction->setAutoRaise(true);
    registerControl(m_direction, u"date_calculator.direction"_s, TestControlKind::button, screen.controls,
                    [model] { model->toggleDirection(); });
    connect(m_direction, &QToolButton::clicked, m_model, &DateCalculatorModel::toggleDirection);
    countRow->addWidget(m_direction);
    for (const long preset : DateCalculatorModel::presets()) {
        auto *chip = new SegmentedButton(QString::number(preset), SegmentedButton::Position::only, panel);
        chip->setAccessibleName(u"%1 days"_s.arg(preset));
        chip->setFont(DesignTokens::font(TypeToken::caption, chip->font(), QFont::DemiBold));
        chip->setMinimumWidth(fontMetrics().averageCharWidth() * 5);
        registerControl(chip, u"date_calculator.preset.%1"_s.arg(preset), TestControlKind::button, screen.controls,
                        [model, preset] { model->choosePreset(preset); });
        // A click on the chosen chip changes no count; the chip is chosen again all the same.
        connect(chip, &QPushButton::clicked, this, [this, preset] {
            m_model->choosePreset(preset);
            refresh();
        });
        m_presets.append(chip);
        countRow->addWidget(chip);
    }
    m_count = new QSpinBox(panel);
    m_count->setRange(int(-DateCalculatorModel::kCountLimit), int(DateCalculatorModel::kCountLimit));
    m_count->setAlignment(Qt::AlignCenter);
    m_count->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_count->setKeyboardTracking(true);
    m_count->setAccessibleName(u"Custom number of days"_s);
    m_count->setToolTip(u"Custom number of days (up to %1 either way)"_s.arg(DateCalculatorModel::kCountLimit));
    m_count->setFixedWidth(fontMetrics().averageCharWidth() * 9);
    // The box itself takes the focus from its text, so it is the control registered.
    registerControl(m_count, u"date_calculator.count"_s, TestControlKind::textField, screen.controls);
    connect(m_count, &QSpinBox::valueChanged, m_model, [model](int value) { model->setAddCount(value); });
    countRow->addWidget(m_count);
    countRow->addWidget(text(u"days"_s, TypeToken::caption, ColorToken::secondary, panel));
    countRow->addStretch(1);
    add->addLayout(countRow);

    // The two modes are one picker, named for a screen reader only.
    auto *picker = new QWidget(panel);
    picker->setAccessibleName(u"Day type"_s);
    auto *modes = new QHBoxLayout(picker);
    modes->setContentsMargins({});
    modes->setSpacing(0);
    auto *group = new QButtonGroup(this);
    m_business = new SegmentedButton(DateCalculatorModel::modeTitle(DateCalculatorModel::DayMode::business),
                                     SegmentedButton::Position::first, picker);
    m_calendar = new SegmentedButton(DateCalculatorModel::modeTitle(DateCalculatorModel::DayMode::calendar),
                                     SegmentedButton::Position::last, picker);
    for (QPushButton *mode : {m_business, m_calendar}) {
        group->addButton(mode);
        modes->addWidget(mode);
    }
    registerControl(m_business, u"date_calculator.mode.business"_s, TestControlKind::button, screen.controls,
                    [model] { model->setAddMode(DateCalculatorModel::DayMode::business); });
    registerControl(m_calendar, u"date_calculator.mode.calendar"_s, TestControlKind::button, screen.controls,
                    [model] { model->setAddMode(DateCalculatorModel::DayMode::calendar); });
    connect(m_business, &QPushButton::clicked, m_model,
            [model] { model->setAddMode(DateCalculatorModel::DayMode::business); });
    connect(m_calendar, &QPushButton::clicked, m_model,
            [model] { model->setAddMode(DateCalculatorModel::DayMode::calendar); });
    auto *modesRow = new QHBoxLayout;
    modesRow->addWidget(picker);
    modesRow->addStretch(1);
    add->addLayout(modesRow);

    auto *resultRow = new QHBoxLayout;
    resultRow->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    m_result = resultText(panel);
    registerControl(m_result, u"date_calculator.result"_s, TestControlKind::action, screen.controls);
    resultRow->addWidget(m_result);
    m_copy = new CopyButton(u"Copy date"_s, ColorToken::accentText, panel);
    const auto copy = [this] { m_copied->copy(m_result->text()); };
    registerControl(m_copy, u"date_calculator.copy"_s, TestControlKind::button, screen.controls, copy);
    connect(m_copy, &QToolButton::clicked, this, copy);
    connect(m_copied, &CopiedFlag::changed, this, [this](bool copied) {
        m_copy->setCopied(copied);
        m_copy->setAccessibleName(copied ? u"Copied"_s : u"Copy result date"_s);
    });
    resultRow->addWidget(m_copy);
    resultRow->addStretch(1);
    add->addLayout(resultRow);
    m_addWarning = symbolNote(u"exclamationmark.triangle"_s, ColorToken::secondary,
                              DateCalculatorModel::addEstimateText(), TypeToken::caption, ColorToken::secondary, panel);
    m_addWarning->setAccessibleName(
        u"Caution: result is outside the NSW holiday table; public holidays were not counted"_s);
    m_addWarning->setObjectName(u"date_calculator.add_warning"_s);
    add->addWidget(m_addWarning);
    column->addLayout(add);

    column->addWidget(horizontalDivider(panel));

    auto *between = new QVBoxLayout;
    between->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    between->addWidget(sectionTitle(u"Days between two dates"_s, panel));
    auto *range = new QHBoxLayout;
    range->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    auto *from = CalendarDateChipModel::overRequired(
        u"From"_s, [model] { return model->fromDate(); }, screen.clock, this);
    auto *to = CalendarDateChipModel::overRequired(
        u"To"_s, [model] { return model->toDate(); }, screen.clock, this);
    connect(from, &CalendarDateChipModel::dateEdited, m_model, [model](const std::optional<PlainDate> &date) {
        if (date)
            model->setFromDate(*date);
    });
    connect(to, &CalendarDateChipModel::dateEdited, m_model, [model](const std::optional<PlainDate> &date) {
        if (date)
            model->setToDate(*date);
    });
    connect(m_model, &DateCalculatorModel::changed, from, &CalendarDateChipModel::dateChanged);
    connect(m_model, &DateCalculatorModel::changed, to, &CalendarDateChipModel::dateChanged);
    range->addWidget(new CalendarDateChip(from, u"date_calculator.from"_s, &screen.controls, panel), 0,
                     Qt::AlignBottom);
    range->addWidget(new SymbolLabel(u"arrow.right"_s, TypeToken::caption, ColorToken::secondary, panel), 0,
                     Qt::AlignBottom);
    range->addWidget(new CalendarDateChip(to, u"date_calculator.to"_s, &screen.controls, panel), 0, Qt::AlignBottom);
    range->addStretch(1);
    between->addLayout(range);
    m_span = resultText(panel);
    registerControl(m_span, u"date_calculator.span"_s, TestControlKind::action, screen.controls);
    between->addWidget(m_span);
    m_spanWarning =
        symbolNote(u"exclamationmark.triangle"_s, ColorToken::secondary, DateCalculatorModel::spanEstimateText(),
                   TypeToken::caption, ColorToken::secondary, panel);
    m_spanWarning->setObjectName(u"date_calculator.span_warning"_s);
    between->addWidget(m_spanWarning);
    column->addLayout(between);

    connect(m_model, &DateCalculatorModel::changed, this, &ReferenceDateCalculatorCard::refresh);
    refresh();
}

ReferenceDateCalculatorCard::~ReferenceDateCalculatorCard() = default;

void ReferenceDateCalculatorCard::refresh()
{
    const long count = m_model->addCount();
    const bool subtracting = count < 0;
    m_direction->setIcon(SymbolIcons::icon(subtracting ? u"minus"_s : u"plus"_s));
    m_direction->setToolTip(subtracting ? u"Subtracting — click to add"_s : u"Adding — click to subtract"_s);
    m_direction->setAccessibleName(subtracting ? u"Direction: subtract"_s : u"Direction: add"_s);
    for (int index = 0; index < m_presets.size(); ++index)
        m_presets[index]->setChecked(m_model->isPresetSelected(DateCalculatorModel::presets()[index]));
    if (m_count->value() != count) {
        const QSignalBlocker blocker(m_count);
        m_count->setValue(int(count));
    }
    m_business->setChecked(m_model->addMode() == DateCalculatorModel::DayMode::business);
    m_calendar->setChecked(m_model->addMode() == DateCalculatorModel::DayMode::calendar);
    const DateCalculatorModel::Shift shift = m_model->shift();
    m_result->setText(DateCalculatorModel::longDateText(shift.date));
    m_result->setAccessibleName(u"Result: "_s + m_result->text());
    m_addWarning->setVisible(shift.estimate);
    m_span->setText(m_model->spanText());
    m_span->setAccessibleName(u"Span: "_s + m_span->text());
    m_spanWarning->setVisible(m_model->spanIsEstimate());
}
