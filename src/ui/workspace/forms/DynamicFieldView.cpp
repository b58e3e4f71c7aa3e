#include "ui/workspace/forms/DynamicFieldView.h"

#include "records/PlainDate.h"
#include "ui/design/AddressAutocompleteField.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/QuickTooltipModifier.h"
#include "ui/design/RoundedPanel.h"
#include "ui/design/StyledChoices.h"
#include "ui/design/StyledInputs.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/TypedDateField.h"
#include "ui/design/TypedDateFieldModel.h"
#include "ui/workspace/forms/FieldDecorations.h"
#include "ui/workspace/forms/FormRules.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The info symbol's tooltip opens after this long.
constexpr double kTooltipDelaySeconds = 0.3;

bool isToggleType(TemplateFieldType type)
{
    return type == TemplateFieldType::boolean || type == TemplateFieldType::checkbox;
}

QFont labelFont(const QWidget *widget, bool required)
{
    return DesignTokens::font(TypeToken::callout, widget->font(), required ? QFont::Medium : QFont::Normal);
}

} // namespace

DynamicFieldView::DynamicFieldView(const TemplateField &field, const QString &value,
                                   const std::optional<QString> &validationError, const Options &options, Clock &clock,
                                   QWidget *parent)
    : QWidget(parent), m_field(field), m_options(options), m_clock(clock), m_value(value),
      m_validationError(validationError)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins({});
    m_layout->setSpacing(DesignTokens::spacing(SpaceToken::space075));

    const bool editableToggle =
        isToggleType(m_field.type) && !m_options.isComputed && !m_options.isReference && !m_options.isReadOnly;
    if (!editableToggle)
        m_layout->addWidget(makeLabelRow(m_field.required && !m_options.isReadOnly));

    if (m_options.isComputed || m_options.isReadOnly)
        m_control = makeReadOnlyDisplay();
    else if (m_options.isReference)
        m_control = makeReferenceDisplay();
    else if (editableToggle)
        m_control = makeToggleRow();
    else
        m_control = makeControl();
    if (m_control)
        m_layout->addWidget(m_control);

    m_message = new QLabel(this);
    m_message->setWordWrap(true);
    m_message->setFont(DesignTokens::font(TypeToken::caption, font()));
    m_message->setContentsMargins(0, DesignTokens::spacing(SpaceToken::space050), 0, 0);
    m_layout->addWidget(m_message);
    refreshMessage();

    if (m_options.isComputed && !m_options.computedSources.isEmpty())
        m_layout->addWidget(makeSourcesRow());
}

DynamicFieldView::~DynamicFieldView() = default;

void DynamicFieldView::setValue(const QString &value)
{
    if (value == m_value)
        return;
    m_value = value;
    refreshControl();
}

void DynamicFieldView::setValidationError(const std::optional<QString> &error)
{
    if (error == m_validationError)
        return;
    m_validationError = error;
    refreshMessage();
}

QString DynamicFieldView::messageText() const
{
    return m_message->isHidden() ? QString() : m_message->text();
}

void DynamicFieldView::registerControls(const QString &id, TestControlRegistry &controls)
{
    const auto button = [&controls](QAbstractButton *control, const QString &buttonId) {
        TestRegisteredModifier::attach(
            control, buttonId, TestControlKind::button, [control] { control->click(); }, &controls);
    };
    const auto menu = [&controls](QComboBox *control, const QString &menuId) {
        TestRegisteredModifier::attach(
            control, menuId, TestControlKind::button, [control] { control->showPopup(); }, &controls);
    };
    if (qobject_cast<QLineEdit *>(m_focusTarget) || qobject_cast<QPlainTextEdit *>(m_focusTarget))
        TestRegisteredModifier::attach(m_focusTarget, id, TestControlKind::textField, {}, &controls);
    if (auto *toggle = m_control ? m_control->findChild<StyledToggle *>() : nullptr)
        button(toggle, id);
    if (auto *picker = qobject_cast<StyledPicker *>(m_control)) {
        menu(picker->comboBox(), id);
    } else if (auto *withOther = qobject_cast<StyledPickerWithOther *>(m_control)) {
        menu(withOther->comboBox(), id);
        TestRegisteredModifier::attach(withOther->otherField()->lineEdit(), id + QStringLiteral(".other"),
                                       TestControlKind::textField, {}, &controls);
    } else if (auto *choice = qobject_cast<StyledRadioGroup *>(m_control)) {
        for (QAbstractButton *row : choice->rows())
            button(row, id + QLatin1Char('.') + row->text());
    }
    if (m_referenceButton)
        button(m_referenceButton, id + QStringLiteral(".go_to_source"));
    for (QAbstractButton *source : std::as_const(m_sourceButtons))
        button(source, id + QStringLiteral(".source.") + source->property("sourceKey").toString());
}

void DynamicFieldView::write(const QString &value)
{
    if (value == m_value)
        return;
    m_value = value;
    emit valueEdited(value);
}

void DynamicFieldView::refreshMessage()
{
    if (m_validationError) {
        m_message->setText(*m_validationError);
        FieldDecorations::tint(m_message, ColorToken::systemRed);
        m_message->setHidden(false);
    } else if (m_field.helpText && !m_field.helpText->isEmpty()) {
        m_message->setText(*m_field.helpText);
        FieldDecorations::tint(m_message, ColorToken::secondary);
        m_message->setHidden(false);
    } else {
        m_message->clear();
        m_message->setHidden(true);
    }
    if (auto *text = m_control ? m_control->findChild<StyledTextField *>() : nullptr)
        text->setValidationError(m_validationError);
}

QWidget *DynamicFieldView::makeInfoSymbol()
{
    QLabel *info = FieldDecorations::symbolLabel(QStringLiteral("info.circle"), ColorToken::secondary, this, this);
    QuickTooltipModifier::attach(info, FormRules::tooltipText(m_field), kTooltipDelaySeconds, m_clock);
    return info;
}

QWidget *DynamicFieldView::makeLabelRow(bool showRequiredMark)
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins({});
    layout->setSpacing(DesignTokens::spacing(SpaceToken::space075));
    m_title = new QLabel(m_field.label, row);
    m_title->setFont(labelFont(this, m_field.required));
    FieldDecorations::tint(m_title, ColorToken::primary, m_options.isReadOnly ? 0.5 : 0.75);
    layout->addWidget(m_title);
    if (showRequiredMark) {
        auto *mark = new QLabel(QStringLiteral("*"), row);
        FieldDecorations::tint(mark, ColorToken::systemRed);
        layout->addWidget(mark);
    }
    if (m_options.isComputed)
        layout->addWidget(
            FieldDecorations::badge(QStringLiteral("Auto"), QStringLiteral("function"), ColorToken::systemBlue, row));
    if (m_options.isReference)
        layout->addWidget(
            FieldDecorations::badge(QStringLiteral("Ref"), QStringLiteral("link"), ColorToken::systemPurple, row));
    layout->addWidget(makeInfoSymbol());
    layout->addStretch();
    return row;
}

QWidget *DynamicFieldView::makeToggleRow()
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, DesignTokens::spacing(SpaceToken::space025), 0,
                               DesignTokens::spacing(SpaceToken::space025));
    layout->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    auto *toggle = new StyledToggle(FormRules::isOn(m_value), m_field.label, row);
    auto *label = new QPushButton(m_field.label, row);
    label->setFlat(true);
    label->setFont(labelFont(this, m_field.required));
    label->setFocusPolicy(Qt::NoFocus);
    label->setAccessibleName(QString()); // the toggle carries the label for assistive technology
    layout->addWidget(toggle);
    layout->addWidget(label);
    if (m_field.required) {
        auto *mark = new QLabel(QStringLiteral("*"), row);
        FieldDecorations::tint(mark, ColorToken::systemRed);
        layout->addWidget(mark);
    }
    layout->addWidget(makeInfoSymbol());
    layout->addStretch();
    m_title = nullptr;
    connect(toggle, &QAbstractButton::toggled, this,
            [this](bool on) { write(on ? QStringLiteral("true") : QStringLiteral("false")); });
    connect(label, &QPushButton::clicked, toggle, [toggle] { toggle->setChecked(!toggle->isChecked()); });
    m_focusTarget = nullptr;
    return row;
}

QWidget *DynamicFieldView::makeReadOnlyDisplay()
{
    auto *panel =
        new RoundedPanel({ColorToken::controlBackground, 0.5, ColorToken::primary, 0.08, RadiusToken::small}, this);
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(DesignTokens::margins(SpaceToken::space100));
    m_display = new QLabel(panel);
    m_display->setWordWrap(true);
    m_display->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_display, 1);
    refreshControl();
    return panel;
}

QWidget *DynamicFieldView::makeReferenceDisplay()
{
    auto *panel =
        new RoundedPanel({ColorToken::controlBackground, 0.3, ColorToken::secondary, 0.15, RadiusToken::small}, this);
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(DesignTokens::margins(SpaceToken::space100));
    layout->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    auto *check = new QCheckBox(panel);
    check->setEnabled(false);
    m_display = new QLabel(panel);
    m_display->setWordWrap(true);
    layout->addWidget(check);
    layout->addWidget(m_display, 1);
    if (m_options.offersReferenceNavigation) {
        auto *go = new QToolButton(panel);
        go->setAutoRaise(true);
        go->setIcon(SymbolIcons::icon(QStringLiteral("arrow.turn.up.right")));
        go->setToolTip(QStringLiteral("Go to source field"));
        go->setAccessibleName(QStringLiteral("Go to source field"));
        connect(go, &QToolButton::clicked, this, &DynamicFieldView::referenceNavigationRequested);
        layout->addWidget(go);
        m_referenceButton = go;
    }
    refreshControl();
    return panel;
}

QWidget *DynamicFieldView::makeControl()
{
    const QString placeholder = m_field.placeholder.value_or(QString());
    switch (m_field.type) {
    case TemplateFieldType::address:
        if (m_options.addressCompletion && !m_options.isReadOnly) {
            auto *address = new AddressAutocompleteField(
                *m_options.addressCompletion, m_clock, m_value,
                {.placeholder = m_field.placeholder.value_or(QStringLiteral("Start typing an address…")),
                 .controls = m_options.controls,
                 .rowIdPrefix = m_options.suggestionIdPrefix},
                this);
            connect(address, &AddressAutocompleteField::streetAddressEdited, this, &DynamicFieldView::write);
            m_focusTarget = address->lineEdit();
            return address;
        }
        [[fallthrough]];
    case TemplateFieldType::text:
    case TemplateFieldType::email:
    case TemplateFieldType::phone:
    case TemplateFieldType::number: {
        QString shown = placeholder;
        if (!m_field.placeholder && m_field.type == TemplateFieldType::number)
            shown = QStringLiteral("0");
        if (!m_field.placeholder && m_field.type == TemplateFieldType::address)
            shown = QStringLiteral("Start typing an address…");
        auto *edit = new StyledTextField(shown, m_value, m_validationError, this);
        const bool numeric = m_field.type == TemplateFieldType::number;
        connect(edit, &StyledTextField::valueEdited, this, [this, numeric](const QString &typed) {
            write(numeric ? FormRules::normalisedNumberText(typed) : typed);
        });
        connect(edit->lineEdit(), &QLineEdit::returnPressed, this, &DynamicFieldView::submitted);
        m_focusTarget = edit->lineEdit();
        return edit;
    }
    case TemplateFieldType::currency: {
        auto *edit = new StyledCurrencyField(m_field.placeholder.value_or(QStringLiteral("0.00")), m_value,
                                             m_validationError, this);
        connect(edit, &StyledCurrencyField::valueEdited, this,
                [this](const QString &typed) { write(FormRules::normalisedNumberText(typed)); });
        connect(edit->field()->lineEdit(), &QLineEdit::returnPressed, this, &DynamicFieldView::submitted);
        m_focusTarget = edit->field()->lineEdit();
        return edit;
    }
    case TemplateFieldType::textarea: {
        auto *area = new StyledTextArea(placeholder, m_value, m_validationError, this);
        connect(area, &StyledTextArea::valueEdited, this, &DynamicFieldView::write);
        m_focusTarget = area->editor();
        return area;
    }
    case TemplateFieldType::date: {
        auto *model = new TypedDateFieldModel([this] { return PlainDate::fromIsoText(m_value); },
                                              TypedDateFieldModel::examplePlaceholder(m_clock), m_clock, this);
        connect(model, &TypedDateFieldModel::dateEdited, this,
                [this](const std::optional<PlainDate> &date) { write(date ? date->toString() : QString()); });
        auto *dateField = new TypedDateField(model, this);
        connect(dateField->lineEdit(), &QLineEdit::returnPressed, this, &DynamicFieldView::submitted);
        m_focusTarget = dateField->lineEdit();
        return dateField;
    }
    case TemplateFieldType::select: {
        const QStringList options = m_field.options.value_or(QStringList());
        if (m_field.allowOther) {
            auto *picker = new StyledPickerWithOther(m_value, options, m_validationError, this);
            connect(picker, &StyledPickerWithOther::valueEdited, this, &DynamicFieldView::write);
            return picker;
        }
        auto *picker = new StyledPicker(m_value, options, m_validationError, this);
        connect(picker, &StyledPicker::valueEdited, this, &DynamicFieldView::write);
        return picker;
    }
    case TemplateFieldType::radio: {
        auto *group = new StyledRadioGroup(m_value, m_field.options.value_or(QStringList()), this);
        connect(group, &StyledRadioGroup::valueEdited, this, &DynamicFieldView::write);
        return group;
    }
    case TemplateFieldType::boolean:
    case TemplateFieldType::checkbox:
    case TemplateFieldType::reference:
        return nullptr;
    }
    return nullptr;
}

QWidget *DynamicFieldView::makeSourcesRow()
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    // Set apart from the control above it.
    layout->setContentsMargins(0, DesignTokens::spacing(SpaceToken::space075), 0, 0);
    layout->setSpacing(DesignTokens::spacing(SpaceToken::space075));
    const QFont small = DesignTokens::font(TypeToken::caption, font());
    auto *title = new QLabel(QStringLiteral("Calculated from"), row);
    title->setFont(small);
    FieldDecorations::tint(title, ColorToken::secondary);
    layout->addWidget(title);
    for (qsizetype i = 0; i < m_options.computedSources.size(); ++i) {
        const ComputedFieldSource &source = m_options.computedSources.at(i);
        if (i > 0) {
            auto *dot = new QLabel(QStringLiteral("·"), row);
            dot->setFont(small);
            FieldDecorations::tint(dot, ColorToken::secondary, 0.5);
            layout->addWidget(dot);
        }
        // A link in the text, as wide as its words.
        auto *link = new QToolButton(row);
        link->setText(source.label);
        link->setAutoRaise(true);
        link->setToolButtonStyle(Qt::ToolButtonTextOnly);
        QFont linkFont = DesignTokens::font(TypeToken::caption, font(), QFont::Medium);
        linkFont.setUnderline(true);
        link->setFont(linkFont);
        FieldDecorations::tintRole(link, QPalette::ButtonText, ColorToken::systemBlue);
        link->setCursor(Qt::PointingHandCursor);
        link->setToolTip(QStringLiteral("Jump to “%1” and focus for editing").arg(source.label));
        link->setProperty("sourceKey", source.key);
        connect(link, &QToolButton::clicked, this, [this, key = source.key] { emit sourceNavigationRequested(key); });
        layout->addWidget(link);
        m_sourceButtons.append(link);
    }
    layout->addStretch();
    return row;
}

void DynamicFieldView::refreshControl()
{
    if (m_display) {
        const bool empty = m_value.isEmpty();
        const bool yesNoType =
            m_field.type == TemplateFieldType::boolean || m_field.type == TemplateFieldType::checkbox;
        if (m_options.isComputed) {
            m_display->setText(empty ? QStringLiteral("(will be calculated)") : m_value);
        } else if (m_options.isReadOnly && yesNoType) {
            // A yes/no field reads as the user set it, not as it is stored ("true", "1").
            m_display->setText(FormRules::isOn(m_value) ? QStringLiteral("Yes") : QStringLiteral("No"));
            FieldDecorations::tint(m_display, ColorToken::primary);
            return;
        } else if (m_options.isReadOnly) {
            // Only a computed field is calculated; another one was simply not filled in.
            m_display->setText(empty ? QStringLiteral("(not yet entered)") : m_value);
        } else {
            const QString lowered = m_value.toLower();
            const bool yesNo = lowered == u"true" || lowered == u"false" || m_value == u"1" || m_value == u"0";
            auto *check = m_display->parentWidget()->findChild<QCheckBox *>();
            check->setVisible(yesNo);
            check->setChecked(lowered == u"true" || m_value == u"1");
            m_display->setVisible(!yesNo);
            m_display->setText(empty ? QStringLiteral("(not yet entered)") : m_value);
        }
        FieldDecorations::tint(m_display, empty ? ColorToken::secondary : ColorToken::primary);
        return;
    }
    if (!m_control)
        return;
    if (auto *toggle = m_control->findChild<StyledToggle *>()) {
        const QSignalBlocker blocker(toggle);
        toggle->setChecked(FormRules::isOn(m_value));
    } else if (auto *edit = qobject_cast<StyledTextField *>(m_control)) {
        edit->setValue(m_value);
    } else if (auto *address = qobject_cast<AddressAutocompleteField *>(m_control)) {
        address->setStreetAddress(m_value);
    } else if (auto *currency = qobject_cast<StyledCurrencyField *>(m_control)) {
        currency->field()->setValue(m_value);
    } else if (auto *area = qobject_cast<StyledTextArea *>(m_control)) {
        if (area->editor()->toPlainText() != m_value)
            area->editor()->setPlainText(m_value);
    } else if (auto *dateField = qobject_cast<TypedDateField *>(m_control)) {
        dateField->dateChangedElsewhere();
    } else if (auto *picker = qobject_cast<StyledPicker *>(m_control)) {
        picker->setValue(m_value);
    } else if (auto *group = qobject_cast<StyledRadioGroup *>(m_control)) {
        group->setValue(m_value);
    }
}
