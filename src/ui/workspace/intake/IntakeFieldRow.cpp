/*
 * Shows one field of the review model as a row: a tick, the title, the current value beside an
 * editable proposed one, a date reading and, where there is one, a warning. What the user does
 * goes to the model through setFieldApply() and setFieldProposedValue(); on fieldsChanged,
 * refresh() brings the tick, the proposed text and the date line back in step with it. The row
 * keeps its field's index, not the field, so toggle() and refresh() check it against the list
 * first. Title, current value and warning are taken at construction and do not follow later
 * changes.
 */
#include "ui/workspace/intake/IntakeFieldRow.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "intake/coordinator/IntakeReviewSheetModel.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/SymbolLabel.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/TextStyles.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QResizeEvent>
#include <QStyleOptionFocusRect>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A symbol a little under a line of `type`, which leaves the pointer to the row.
QLabel *rowSymbol(const QString &symbol, TypeToken type, const QColor &color, QWidget *parent)
{
    // Two pixels under the line height: a font 16 pixels high gets a symbol of 14.
    QLabel *icon = symbolLabel(symbol, QFontMetrics(DesignTokens::font(type, parent->font())).height() - 2, color,
                               parent, SymbolBox::natural);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    return icon;
}

// A line of the row that acts as one plain button the whole width of the row: an optional symbol
// and a wrapping text, drawn without a bezel, left-aligned.
class PlainLineButton final : public QAbstractButton
{
public:
    // The symbol and text are child widgets in a layout, so the button's height follows the
    // wrapped text, while QAbstractButton supplies the clicks and key handling.
    PlainLineButton(const QString &text, const std::optional<QString> &symbol, const QColor &color, QWidget *parent)
        : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        // Tab reaches the line, but a click leaves the focus where it was, for example in a value
        // being edited.
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(DesignTokens::spacing(SpaceToken::space050));
        if (symbol)
            row->addWidget(rowSymbol(*symbol, TypeToken::caption, color, this), 0, Qt::AlignTop);
        m_text = new QLabel(text, this);
        m_text->setTextFormat(Qt::PlainText);
        m_text->setWordWrap(true);
        m_text->setFont(DesignTokens::font(TypeToken::caption, font()));
        // Without this the label, not the button beneath it, would be the target of the mouse.
        m_text->setAttribute(Qt::WA_TransparentForMouseEvents);
        TextStyles::setForeground(m_text, color);
        row->addWidget(m_text, 1);
    }

protected:
    // The child widgets paint themselves, which leaves just the focus frame to draw here.
    void paintEvent(QPaintEvent *) override
    {
        if (!hasFocus())
            return;
        QPainter painter(this);
        QStyleOptionFocusRect option;
        option.initFrom(this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }

private:
    QLabel *m_text;
};

// The current value: at most two lines, cut in the middle when it is longer.
class CurrentValueLabel final : public QLabel
{
public:
    CurrentValueLabel(const QString &text, QWidget *parent) : QLabel(parent), m_full(text)
    {
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        // The text's own width is ignored, so a long value cannot widen the row; the label takes
        // the share its layout gives it. The tooltip keeps the whole value within reach when the
        // label shows it cut.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setToolTip(text);
        setText(text);
    }

protected:
    // Cuts from m_full each time, not from the text on display, so a wider label gets back what a
    // narrow one had lost.
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        // Two lines' worth of the width, less a little for where the lines break.
        const QFontMetrics metrics(font());
        // At a width of 200 and an average character of 7 pixels the room is 400 - 28 = 372. A
        // very narrow label would come out negative and is held at 0.
        const int room = std::max(0, 2 * event->size().width() - metrics.averageCharWidth() * 4);
        // The width is measured as if the text were one line, which says little about a value with
        // line breaks. Such a value is left uncut, and the maximum height below limits what shows
        // of it.
        const QString shown = metrics.horizontalAdvance(m_full) > room && !m_full.contains(QLatin1Char('\n'))
            ? metrics.elidedText(m_full, Qt::ElideMiddle, room)
            : m_full;
        // Setting the text asks for a new layout, which may resize the label again; skipping an
        // unchanged text keeps that from repeating.
        if (shown != text())
            setText(shown);
        setMaximumHeight(metrics.lineSpacing() * 2 + DesignTokens::spacing(SpaceToken::space025));
    }

private:
    const QString m_full;
};

} // namespace

// `index` must be valid here, as the field is read without a check. The model is held by reference
// and has to outlive the row.
IntakeFieldRow::IntakeFieldRow(IntakeReviewSheetModel &model, int index, TestControlRegistry *registry, QWidget *parent)
    : QWidget(parent), m_model(model), m_index(index)
{
    const IntakeField field = m_model.fields().at(index);
    const QColor secondary = DesignTokens::color(ColorToken::secondary);
    const QString currentText = IntakeReviewSheetModel::currentValueText(field);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    m_tick = new QCheckBox(this);
    row->addWidget(m_tick, 0, Qt::AlignTop);
    // clicked comes from the user and not from setChecked(), so refresh() can set the tick without
    // writing back to the model.
    connect(m_tick, &QCheckBox::clicked, this, [this](bool checked) { m_model.setFieldApply(m_index, checked); });
    TestRegisteredModifier::attach(
        m_tick, u"intake.field."_s + field.key + u".tick"_s, TestControlKind::button, [this] { toggle(); }, registry);
    // Read out by its title; the identifier stays its object name.
    m_tick->setAccessibleName(u"Apply "_s + field.label);

    auto *column = new QVBoxLayout();
    column->setSpacing(DesignTokens::spacing(SpaceToken::space025));
    row->addLayout(column, 1);

    m_label = new PlainLineButton(field.label, std::nullopt, secondary, this);
    // For a conflict the spoken name also carries the value that would be replaced, which
    // otherwise appears only in the line below.
    QString labelName = u"Apply "_s + field.label;
    if (field.isConflict())
        labelName += u". Replaces existing value: "_s + currentText;
    m_label->setAccessibleName(labelName);
    connect(m_label, &QAbstractButton::clicked, this, &IntakeFieldRow::toggle);
    TestRegisteredModifier::attach(
        m_label, u"intake.field."_s + field.key + u".label"_s, TestControlKind::button,
        [label = m_label] { label->click(); }, registry);
    column->addWidget(m_label);

    auto *valueLine = new QHBoxLayout();
    valueLine->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    m_current = new CurrentValueLabel(currentText, this);
    m_current->setFont(DesignTokens::font(TypeToken::callout, font()));
    TextStyles::setForeground(m_current, secondary);
    // A lone dash says nothing when read aloud, so it is announced as "empty".
    m_current->setAccessibleName(u"Current value: "_s + (currentText == u"\u2014"_s ? u"empty"_s : currentText));
    valueLine->addWidget(m_current, 1, Qt::AlignVCenter);
    auto *arrow = rowSymbol(u"arrow.right"_s, TypeToken::caption, secondary, this);
    arrow->setAccessibleName(QString());
    valueLine->addWidget(arrow, 0, Qt::AlignVCenter);
    m_value = new QLineEdit(field.proposedValue, this);
    m_value->setCursorPosition(0);
    m_value->setPlaceholderText(field.label);
    m_value->setClearButtonEnabled(false);
    valueLine->addWidget(m_value, 1, Qt::AlignVCenter);
    // textEdited is not emitted by setText(), so the text refresh() puts in is not sent to the
    // model as an edit.
    connect(m_value, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_model.setFieldProposedValue(m_index, text); });
    TestRegisteredModifier::attach(
        m_value, u"intake.field."_s + field.key, TestControlKind::textField, [] {}, registry);
    column->addLayout(valueLine);

    // Built for each field, whether or not its value reads as a date now: an edit can change that,
    // and refresh() shows or hides the line accordingly.
    m_dateLine = new QWidget(this);
    auto *dateRow = new QHBoxLayout(m_dateLine);
    dateRow->setContentsMargins(0, 0, 0, 0);
    dateRow->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    dateRow->addWidget(rowSymbol(u"calendar"_s, TypeToken::caption, secondary, m_dateLine));
    m_dateText = new QLabel(m_dateLine);
    m_dateText->setFont(DesignTokens::font(TypeToken::caption, font()));
    TextStyles::setForeground(m_dateText, secondary);
    dateRow->addWidget(m_dateText, 1);
    column->addWidget(m_dateLine);

    // Created only for a field that has a warning at this point, so refresh() tests m_warning
    // before using it.
    if (field.warning) {
        m_warning = new PlainLineButton(*field.warning, u"questionmark.diamond.fill"_s,
                                        DesignTokens::color(ColorToken::systemOrange), this);
        m_warning->setAccessibleName(u"Apply "_s + field.label + u". Warning: "_s + *field.warning);
        connect(m_warning, &QAbstractButton::clicked, this, &IntakeFieldRow::toggle);
        TestRegisteredModifier::attach(
            m_warning, u"intake.field."_s + field.key + u".warning"_s, TestControlKind::button,
            [warning = m_warning] { warning->click(); }, registry);
        column->addWidget(m_warning);
    }

    connect(&m_model, &IntakeReviewSheetModel::fieldsChanged, this, &IntakeFieldRow::refresh);
    // Needs all the widgets above, and gives the tick, the spoken selection state and the date
    // line their first values.
    refresh();
}

IntakeFieldRow::~IntakeFieldRow() = default;

// Flips the value held by the model, not the one the tick displays, so the title, the warning and
// the tick's test control act alike. An index past the end of the list is ignored.
void IntakeFieldRow::toggle()
{
    if (m_index < m_model.fields().size())
        m_model.setFieldApply(m_index, !m_model.fields().at(m_index).apply);
}

void IntakeFieldRow::refresh()
{
    // If the list has become shorter than this row's index, the row keeps what it last showed.
    if (m_index >= m_model.fields().size())
        return;
    const IntakeField &field = m_model.fields().at(m_index);
    m_tick->setChecked(field.apply);
    const QString selected = field.apply ? u"Selected"_s : u"Not selected"_s;
    // The title and the warning act as switches but have no checked state of their own, so the
    // selection is given in their descriptions.
    m_label->setAccessibleDescription(selected);
    if (m_warning)
        m_warning->setAccessibleDescription(selected);
    // Text that already agrees, as after typing that the model stored unchanged, is left alone:
    // setText() would move the cursor and clear the undo history in the middle of an edit.
    if (m_value->text() != field.proposedValue) {
        m_value->setText(field.proposedValue);
        // A value longer than the field shows how it starts.
        m_value->setCursorPosition(0);
    }
    m_value->setToolTip(field.proposedValue);
    const std::optional<QString> date = IntakeReviewSheetModel::dateReading(field.proposedValue);
    m_dateLine->setVisible(date.has_value());
    m_dateText->setText(date.value_or(QString()));
    m_dateLine->setAccessibleName(date ? u"Date reads as "_s + *date : QString());
}
