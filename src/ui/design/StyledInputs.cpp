/*
 * Builds the form inputs by putting a borderless Qt editor or combo box inside a FieldContainer,
 * which gives it the shared frame and receives the validation error. Edits leave as valueEdited,
 * fed by Qt's textEdited and activated, which fire for the user's own actions and not for values
 * set from code. In the picker with free text, the combo box and the text field both write to one
 * PickerWithOtherModel, whose signals then bring the two widgets up to date.
 */
#include "ui/design/StyledInputs.h"

#include "ui/design/DesignTokens.h"
#include "ui/design/FieldContainer.h"
#include "ui/design/FocusGlowModifier.h"
#include "ui/design/PickerWithOtherModel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QVBoxLayout>

namespace {

// The label of the first item only; its item data is the empty string, so picking it reports an
// empty value and not this text.
const QString kSelect = QStringLiteral("Select...");

// Installs a column on `owner`, which must not have a layout yet. The zero margins let the field
// inside reach the owner's edges.
QVBoxLayout *bareColumn(QWidget *owner, int spacing)
{
    auto *column = new QVBoxLayout(owner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

// A pop-up button drawn as its text and an arrow only: the rounded field container around it is its
// frame, so the style's own button panel would draw a second border inside the first.
class FramelessCombo final : public QComboBox
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        // The label is drawn without the frame's share of the geometry.
        option.frame = false;
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
        // Copies the common part of the option (state, palette, direction), so that the arrow is
        // drawn enabled or disabled like the text.
        QStyleOption arrow(option);
        const QRect button = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
        // Half the shorter side of the style's arrow area, centred in it: an area 20 wide and 30
        // high gives an arrow of 10 by 10.
        const int side = qMin(button.width(), button.height()) / 2;
        arrow.rect = QRect(button.center().x() - side / 2, button.center().y() - side / 2, side, side);
        painter.drawPrimitive(QStyle::PE_IndicatorArrowDown, arrow);
    }
};

// Each item carries its value as data, since lookups and reported values go by data and not by
// label. The combo box is returned without a parent; both callers hand it to a FieldContainer.
QComboBox *pickerCombo(const QStringList &options)
{
    auto *combo = new FramelessCombo;
    combo->setFrame(false);
    combo->addItem(kSelect, QString());
    for (const QString &option : options)
        combo->addItem(option, option);
    return combo;
}

} // namespace

StyledTextField::StyledTextField(const QString &placeholder, const QString &value,
                                 const std::optional<QString> &validationError, QWidget *parent)
    : QWidget(parent), m_edit(new QLineEdit(value)), m_container(new FieldContainer(m_edit, 32, true, this))
{
    m_edit->setFrame(false);
    m_edit->setPlaceholderText(placeholder);
    m_edit->setTextMargins(DesignTokens::margins(SpaceToken::space100, SpaceToken::space0));
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    // With a transparent base the line edit paints no background of its own over the container's.
    QPalette clear = m_edit->palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    m_edit->setPalette(clear);
    bareColumn(this, 0)->addWidget(m_container);
    m_container->setValidationError(validationError);
    // The field glows while its text box has the keyboard focus.
    FocusGlowModifier::attach(
        m_container, DesignTokens::color(ColorToken::accent, DesignTokens::schemeOf(palette()), palette()), 10);
    // textEdited rather than textChanged: setValue() must not come back to the owner as if the
    // user had typed.
    connect(m_edit, &QLineEdit::textEdited, this, &StyledTextField::valueEdited);
}

QString StyledTextField::value() const
{
    return m_edit->text();
}

// Skips an equal text because setText() moves the cursor to the end and clears the undo history.
// StyledPickerWithOther hands typed text back through here, so without the test typing in the
// middle of a word would throw the cursor to its end.
void StyledTextField::setValue(const QString &value)
{
    if (m_edit->text() != value)
        m_edit->setText(value);
}

void StyledTextField::setValidationError(const std::optional<QString> &error)
{
    m_container->setValidationError(error);
}

StyledCurrencyField::StyledCurrencyField(const QString &placeholder, const QString &value,
                                         const std::optional<QString> &validationError, QWidget *parent)
    : QWidget(parent), m_field(new StyledTextField(placeholder, value, validationError))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    auto *dollar = new QLabel(QStringLiteral("$"), this);
    QPalette secondary = dollar->palette();
    secondary.setColor(QPalette::WindowText,
                       DesignTokens::color(ColorToken::secondary, DesignTokens::schemeOf(palette()), palette()));
    dollar->setPalette(secondary);
    row->addWidget(dollar);
    // Only the field stretches; the dollar sign keeps its natural width and is not part of the
    // value.
    row->addWidget(m_field, 1);
    connect(m_field, &StyledTextField::valueEdited, this, &StyledCurrencyField::valueEdited);
}

StyledPicker::StyledPicker(const QString &value, const QStringList &options,
                           const std::optional<QString> &validationError, QWidget *parent)
    : QWidget(parent), m_combo(pickerCombo(options))
{
    auto *container = new FieldContainer(m_combo, 32, true, this);
    container->setValidationError(validationError);
    bareColumn(this, 0)->addWidget(container);
    setValue(value);
    // activated also fires when the user picks the item already shown, so valueEdited can repeat
    // the current value.
    connect(m_combo, &QComboBox::activated, this,
            [this](int index) { emit valueEdited(m_combo->itemData(index).toString()); });
}

void StyledPicker::setValue(const QString &value)
{
    // findData() gives -1 for an unknown value, which clears the choice. With options A and B, "B"
    // is index 2, the empty text is index 0 and "C" is -1.
    m_combo->setCurrentIndex(m_combo->findData(value));
}

StyledPickerWithOther::StyledPickerWithOther(const QString &value, const QStringList &options,
                                             const std::optional<QString> &validationError, QWidget *parent)
    : QWidget(parent), m_model(new PickerWithOtherModel(value, options, this)), m_combo(pickerCombo(options)),
      m_other(new StyledTextField(QStringLiteral("Type the relationship…"), value, validationError))
{
    // The marker kOther is the item's data, so the model can tell this row from an option whatever
    // its label says.
    m_combo->addItem(QStringLiteral("Other…"), PickerWithOtherModel::kOther);
    auto *container = new FieldContainer(m_combo, 32, true, this);
    container->setValidationError(validationError);
    auto *column = bareColumn(this, DesignTokens::spacing(SpaceToken::space075));
    column->addWidget(container);
    column->addWidget(m_other);
    // Must follow the addWidget() calls: m_other has no parent until the column takes it, and
    // showing it before that would open it as a window of its own.
    showSelection();

    connect(m_combo, &QComboBox::activated, this,
            [this](int index) { m_model->pick(m_combo->itemData(index).toString()); });
    connect(m_other, &StyledTextField::valueEdited, m_model, &PickerWithOtherModel::setValue);
    connect(m_model, &PickerWithOtherModel::selectionChanged, this, &StyledPickerWithOther::showSelection);
    // The model is the one source of valueEdited here, for picks and typing alike. Setting the
    // text field does not loop back into the model, as setText() emits no textEdited.
    connect(m_model, &PickerWithOtherModel::valueChanged, this, [this](const QString &newValue) {
        m_other->setValue(newValue);
        emit valueEdited(newValue);
    });
}

void StyledPickerWithOther::showSelection()
{
    m_combo->setCurrentIndex(m_combo->findData(m_model->selection()));
    m_other->setVisible(m_model->showsFreeText());
}
