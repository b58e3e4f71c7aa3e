/*
 * Builds one row for a placeholder: a status symbol, the label, optional help, an editor or a
 * recorded value, and a validation line. Edits go into the model's preview through
 * updatePreviewValue(), after the text editors have passed them through
 * PlaceholderInput::typedValue(). The way back is refresh(), which reads currentDisplayValue()
 * when the state emits matterContextChanged or the palette changes, and brings symbol, message and
 * editor in line with it. Since typing and refresh() touch the same text widgets, both paths take
 * care not to take a text set by code for one typed by the user.
 */
#include "ui/documents/PlaceholderRow.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "ui/design/CalendarDateChip.h"
#include "ui/design/CalendarDateChipModel.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/SymbolLabel.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/TextStyles.h"
#include "ui/documents/PreviewStyle.h"
#include "ui/documents/model/NewDocumentViewModel.h"
#include "ui/screen/ScreenContext.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

const QString kTextFieldPrefix = QStringLiteral("new_document.preview.");

// The style of a Yes/No choice: the accent tint and outline when chosen, a faint fill otherwise.
QString choiceStyle(const QWidget *widget, bool selected)
{
    const QColor fill = selected ? PreviewStyle::color(widget, ColorToken::accent, 0.18)
                                 : PreviewStyle::color(widget, ColorToken::secondary, 0.08);
    // The unchosen button keeps a transparent border rather than none, so its size stays the same
    // when it is chosen.
    const QColor stroke = selected ? PreviewStyle::color(widget, ColorToken::accent) : QColor(Qt::transparent);
    const QColor text = PreviewStyle::color(widget, ColorToken::primary);
    // HexArgb writes the alpha into the colour name; the plain form would drop it and turn the
    // 0.18 and 0.08 tints into solid fills.
    return QStringLiteral("QPushButton { background: %1; border: 1px solid %2; border-radius: %3px; color: %4;"
                          " padding: %5px %6px; }")
        .arg(fill.name(QColor::HexArgb), stroke.name(QColor::HexArgb),
             QString::number(DesignTokens::radius(RadiusToken::small)), text.name(QColor::HexArgb),
             QString::number(DesignTokens::spacing(SpaceToken::space050)),
             QString::number(DesignTokens::spacing(SpaceToken::space150) - 2));
}

} // namespace

PlaceholderRow::PlaceholderRow(const PlaceholderMapping &mapping, NewDocumentViewModel &model,
                               const ScreenContext &screen, QWidget *parent)
    : QWidget(parent), m_mapping(mapping), m_model(model), m_kind(PlaceholderInput::kind(mapping))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(DesignTokens::margins(SpaceToken::space200, SpaceToken::space075));
    row->setSpacing(DesignTokens::spacing(SpaceToken::space150));

    // This symbol is only a start value; the refresh() at the end of the constructor sets the one
    // that fits the current value.
    m_status = new SymbolLabel(QStringLiteral("pencil.circle"), TypeToken::title3, ColorToken::systemBlue, this);
    row->addWidget(m_status, 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    row->addLayout(column, 1);

    auto *labelLine = new QHBoxLayout;
    labelLine->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    if (mapping.blockName) {
        labelLine->addWidget(
            new TintedLabel(*mapping.blockName, TypeToken::caption, ColorToken::secondary, this, 1.0, QFont::Medium));
        labelLine->addWidget(new TintedLabel(tr("›"), TypeToken::caption, ColorToken::secondary, this));
    }
    const QString label = PlaceholderInput::fieldLabel(mapping);
    labelLine->addWidget(new TintedLabel(label, TypeToken::caption, ColorToken::secondary, this, 1.0, QFont::Medium));
    if (mapping.isRequired) {
        // Coloured in refresh(): red words on a tint of red, made readable in either scheme.
        QLabel *badge = TextStyles::plainLabel(tr("Required"), this);
        badge->setFont(DesignTokens::font(TypeToken::caption, badge->font(), QFont::Medium));
        badge->setObjectName(QStringLiteral("requiredBadge"));
        badge->setContentsMargins(DesignTokens::margins(SpaceToken::space050, SpaceToken::space025));
        badge->setAutoFillBackground(true);
        m_requiredBadge = badge;
        labelLine->addWidget(badge);
    }
    labelLine->addStretch(1);
    column->addLayout(labelLine);

    if (mapping.helpText && !mapping.helpText->isEmpty()) {
        auto *help = new TintedLabel(*mapping.helpText, TypeToken::caption, ColorToken::secondary, this);
        help->setWordWrap(true);
        column->addWidget(help);
    }

    // A recorded value gets a plain label and no editor, so refresh() skips its editor branches
    // for such a row. The label keeps the mapping's displayValue from construction, while the
    // status symbol and validation line still follow the preview's current value.
    if (PlaceholderInput::showsRecordedValue(mapping)) {
        auto *value = new TintedLabel(mapping.displayValue, TypeToken::subheadline, ColorToken::primary, this);
        value->setWordWrap(true);
        // Two lines at most; a longer wrapped value is cut off there instead of stretching the
        // row.
        value->setMaximumHeight(2 * value->fontMetrics().lineSpacing());
        column->addWidget(value);
    } else {
        QWidget *editor = makeEditor(screen);
        editor->setAccessibleName(label);
        column->addWidget(editor, 0, Qt::AlignLeft);
    }

    // Symbol and message share one container, so refresh() shows or hides the whole line at once
    // and validationText() needs to ask only this widget.
    m_validation = new QWidget(this);
    auto *validation = new QHBoxLayout(m_validation);
    validation->setContentsMargins(0, 0, 0, 0);
    validation->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    validation->addWidget(new SymbolLabel(QStringLiteral("exclamationmark.circle.fill"), TypeToken::caption,
                                          ColorToken::systemRed, m_validation));
    m_validationText = new TintedLabel(QString(), TypeToken::caption, ColorToken::systemRed, m_validation);
    validation->addWidget(m_validationText, 1);
    column->addWidget(m_validation);

    connect(&m_model.state(), &NewDocumentState::matterContextChanged, this, &PlaceholderRow::refresh);
    // Has to stay last: refresh() uses m_status, m_validation and m_validationText without a null
    // check, and fills the editor with its first value.
    refresh();
}

// Creates the editor for m_kind and sets only the member that belongs to it; refresh() tells from
// the members that are set which editor it has to update. The result is never null, as the
// constructor uses it unchecked.
QWidget *PlaceholderRow::makeEditor(const ScreenContext &screen)
{
    using Kind = PlaceholderInput::Kind;
    const QString key = m_mapping.placeholder;
    switch (m_kind) {
    case Kind::text: {
        m_textField = new QLineEdit(this);
        m_textField->setPlaceholderText(tr("Enter value"));
        m_textField->setFont(DesignTokens::font(TypeToken::subheadline, font()));
        m_textField->setMinimumWidth(fontMetrics().averageCharWidth() * 36);
        m_textField->setObjectName(kTextFieldPrefix + key);
        // textEdited is emitted for user edits only, not for setText(), so neither refresh() nor
        // the correction in typed() comes back here as input.
        connect(m_textField, &QLineEdit::textEdited, this, &PlaceholderRow::typed);
        TestRegisteredModifier::attach(
            m_textField, kTextFieldPrefix + key, TestControlKind::textField, [] {}, &screen.controls);
        return m_textField;
    }
    case Kind::textArea: {
        m_textArea = new QPlainTextEdit(this);
        m_textArea->setFont(DesignTokens::font(TypeToken::subheadline, font()));
        // Tab moves on to the next control instead of inserting a tab character into the value.
        m_textArea->setTabChangesFocus(true);
        // The line height keeps the area usable with large fonts: at 30 pixels a line it is at
        // least 90 high and may grow to at least 240, even if the size tokens are smaller.
        const int line = m_textArea->fontMetrics().lineSpacing();
        m_textArea->setMinimumHeight(std::max(DesignTokens::size(SizeToken::textAreaMinimum), 3 * line));
        m_textArea->setMaximumHeight(std::max(DesignTokens::size(SizeToken::textAreaMaximum), 8 * line));
        m_textArea->setMinimumWidth(fontMetrics().averageCharWidth() * 48);
        m_textArea->setObjectName(kTextFieldPrefix + key);
        // QPlainTextEdit has no signal for user edits alone: textChanged also follows
        // setPlainText(). Text set by code therefore has to be set with signals blocked, here and
        // in refresh().
        connect(m_textArea, &QPlainTextEdit::textChanged, this, [this] {
            const QString text = m_textArea->toPlainText();
            const QString stored = PlaceholderInput::typedValue(m_mapping.placeholder, text);
            if (stored != text) {
                const QSignalBlocker blocker(m_textArea);
                QTextCursor cursor = m_textArea->textCursor();
                // The position is read before setPlainText() replaces the text and moves the
                // cursor. It is then limited to the new length: at position 12, with a stored text
                // of 10 characters, the cursor lands at 10.
                const int position = cursor.position();
                m_textArea->setPlainText(stored);
                cursor.setPosition(std::min(position, int(stored.size())));
                m_textArea->setTextCursor(cursor);
            }
            m_model.preview().updatePreviewValue(m_mapping.placeholder, stored);
        });
        return m_textArea;
    }
    case Kind::date: {
        // The chip's model reads its date from the preview through the function passed here, which
        // is why refresh() has no branch for dates.
        auto *chipModel = CalendarDateChipModel::overOptional(
            std::nullopt,
            [this] {
                return PlaceholderInput::dateValue(m_model.preview().currentDisplayValue(m_mapping.placeholder));
            },
            screen.clock, this);
        connect(chipModel, &CalendarDateChipModel::dateEdited, this, [this](const std::optional<PlainDate> &date) {
            m_model.preview().updatePreviewValue(m_mapping.placeholder, PlaceholderInput::dateText(date));
        });
        m_dateChip =
            new CalendarDateChip(chipModel, QStringLiteral("new_document.preview.date.") + key, &screen.controls, this);
        return m_dateChip;
    }
    case Kind::yesNo:
        return makeYesNo();
    }
    return new QWidget(this);
}

// The buttons are not in an exclusive group. A click writes the text "true" or "false" to the
// preview, and refresh() sets both check marks from the stored value, so that value decides what
// is shown as chosen.
QWidget *PlaceholderRow::makeYesNo()
{
    auto *choices = new QWidget(this);
    auto *layout = new QHBoxLayout(choices);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(DesignTokens::spacing(SpaceToken::space075));
    const auto choice = [this, choices, layout](const QString &title, bool value) {
        auto *button = new QPushButton(title, choices);
        button->setCheckable(true);
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setFont(DesignTokens::font(TypeToken::caption, font()));
        // Pressing a choice always writes it, also when it is already the one chosen.
        connect(button, &QPushButton::clicked, this, [this, value] {
            m_model.preview().updatePreviewValue(m_mapping.placeholder,
                                                 value ? QStringLiteral("true") : QStringLiteral("false"));
        });
        layout->addWidget(button);
        return button;
    };
    m_yes = choice(QStringLiteral("Yes"), true);
    m_no = choice(QStringLiteral("No"), false);
    m_notSet = new TintedLabel(tr("Not set"), TypeToken::caption, ColorToken::secondary, choices);
    layout->addWidget(m_notSet);
    return choices;
}

// Stores what typedValue() makes of the input and, if that differs from what was typed, shows the
// stored form in the field too, so that field and preview agree.
void PlaceholderRow::typed(const QString &text)
{
    const QString stored = PlaceholderInput::typedValue(m_mapping.placeholder, text);
    if (stored != text) {
        // setText() moves the cursor to the end, so the position is taken first and put back for
        // edits in the middle of the text.
        const int position = m_textField->cursorPosition();
        m_textField->setText(stored);
        m_textField->setCursorPosition(position);
    }
    m_model.preview().updatePreviewValue(m_mapping.placeholder, stored);
}

const QString &PlaceholderRow::statusSymbol() const
{
    return m_status->symbol();
}

QString PlaceholderRow::validationText() const
{
    // isHidden() reports the row's own show or hide state, so the message can be read even before
    // the window is on screen.
    return m_validation->isHidden() ? QString() : m_validationText->text();
}

void PlaceholderRow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The badge's palette and the buttons' style sheets hold colours worked out from the old
    // palette, so they must be computed again.
    if (event->type() == QEvent::PaletteChange)
        refresh();
}

// Safe to call repeatedly: text, palette and style sheets are written only where they differ from
// what is shown.
void PlaceholderRow::refresh()
{
    if (m_requiredBadge) {
        const QColor red = PreviewStyle::color(this, ColorToken::systemRed);
        const QColor fill = DesignTokens::withOpacity(red, 0.1);
        const QColor words = DesignTokens::readableText(red, palette());
        const QPalette &shown = m_requiredBadge->palette();
        if (shown.color(QPalette::Window) != fill || shown.color(QPalette::WindowText) != words) {
            QPalette tinted = shown;
            tinted.setColor(QPalette::Window, fill);
            tinted.setColor(QPalette::WindowText, words);
            m_requiredBadge->setPalette(tinted);
        }
    }
    const QString current = m_model.preview().currentDisplayValue(m_mapping.placeholder);
    const std::optional<QString> message = PlaceholderInput::validationMessage(m_mapping, current);
    // Emptiness is tested before the message, so an empty value keeps the pencil, red if required
    // and blue if not, even when validationMessage() returns a text. That text still appears in
    // the validation line below.
    if (current.isEmpty()) {
        if (m_mapping.isRequired)
            m_status->setSymbol(QStringLiteral("pencil.circle"), ColorToken::systemRed, 0.8);
        else
            m_status->setSymbol(QStringLiteral("pencil.circle"), ColorToken::systemBlue, 0.6);
    } else if (message) {
        m_status->setSymbol(QStringLiteral("questionmark.circle.fill"), ColorToken::systemOrange);
    } else {
        m_status->setSymbol(QStringLiteral("checkmark.circle.fill"), ColorToken::systemGreen);
    }
    m_validationText->setText(message.value_or(QString()));
    m_validation->setVisible(message.has_value());

    // Setting an equal text would still send the cursor to the end, which would disturb typing
    // whenever a refresh follows a keystroke.
    if (m_textField && m_textField->text() != current)
        m_textField->setText(current);
    if (m_textArea && m_textArea->toPlainText() != current) {
        // Without the blocker, textChanged would send this text back to the preview as if the user
        // had typed it.
        const QSignalBlocker blocker(m_textArea);
        m_textArea->setPlainText(current);
    }
    if (m_yes) {
        // An empty optional equals neither true nor false, so without a value both buttons are
        // unchecked and "Not set" shows. With false, only m_no is checked and the label is hidden.
        const std::optional<bool> value = PlaceholderInput::boolValue(current);
        m_yes->setChecked(value == true);
        m_no->setChecked(value == false);
        for (QPushButton *button : {m_yes, m_no}) {
            const QString style = choiceStyle(this, button->isChecked());
            if (button->styleSheet() != style)
                button->setStyleSheet(style);
            QFont weight = button->font();
            weight.setWeight(button->isChecked() ? QFont::DemiBold : QFont::Normal);
            button->setFont(weight);
            // Tint and weight alone tell a screen reader nothing, so the chosen state is also
            // given in words.
            button->setAccessibleDescription(button->isChecked() ? tr("selected") : QString());
        }
        m_notSet->setVisible(!value.has_value());
    }
}
