/*
 * Lays out settings pages as titled cards of rows, and makes the input widget that suits each
 * SettingField. Rows go into the card begun last, held in m_section, so the order of calls is the
 * order on the page and finish() comes at the end. makeControl() picks a builder by the row's
 * control type; the builder sends user input to the field and follows its valueChanged signal,
 * taking care that an update from the field isn't written back to it. The static helpers give
 * other widgets the same captions and line spacing.
 */
#include "ui/settings/SettingsForm.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "platform/DialogService.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/SymbolLabel.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/TextStyles.h"
#include "ui/screen/ScreenContext.h"
#include "ui/settings/model/SettingField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

namespace {

// A section's card: a rounded rectangle a shade off the window's background.
class SectionCard final : public QFrame
{
public:
    // Paints its own background and border, so the frame style of QFrame has no effect on it.
    explicit SectionCard(QWidget *parent) : QFrame(parent) { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        const qreal radius = DesignTokens::radius(RadiusToken::medium);
        // Moved in by half a pixel so that the one-pixel border lies fully inside the widget.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        const QColor primary = DesignTokens::color(ColorToken::primary);
        painter.fillPath(shape, DesignTokens::withOpacity(primary, 0.04));
        painter.setPen(QPen(DesignTokens::withOpacity(primary, 0.1), 1));
        painter.drawPath(shape);
    }
};

// The widest a text control grows: room for about thirty characters.
int controlWidth(const QWidget &widget)
{
    return widget.fontMetrics().averageCharWidth() * 30;
}

// Every edit reaches the field through setValue(), while commit() waits for Return. The handlers
// hold the field by reference, so it has to outlive the control.
QWidget *textControl(SettingField &field, QWidget *parent)
{
    const SettingRow &row = field.row();
    auto *edit = new QLineEdit(field.value().toString(), parent);
    edit->setPlaceholderText(row.placeholder);
    edit->setMaximumWidth(controlWidth(*edit));
    // textEdited fires for the user's edits and not for setText(), so the update from valueChanged
    // below can't loop back into the field.
    QObject::connect(edit, &QLineEdit::textEdited, &field, [&field](const QString &text) { field.setValue(text); });
    QObject::connect(edit, &QLineEdit::returnPressed, &field, &SettingField::commit);
    QObject::connect(&field, &SettingField::valueChanged, edit, [edit, &field] {
        const QString value = field.value().toString();
        // While the user types, the field's signal brings back the text already shown. Setting it
        // again would move the cursor to the end, so equal text is left alone.
        if (edit->text() != value)
            edit->setText(value);
    });
    return edit;
}

// A toggle passes its new state to the field at once and has no separate commit() step, unlike the
// text and number controls.
QWidget *toggleControl(SettingField &field, QWidget *parent)
{
    auto *box = new QCheckBox(parent);
    box->setChecked(field.value().toBool());
    QObject::connect(box, &QCheckBox::toggled, &field, [&field](bool on) { field.setValue(on); });
    QObject::connect(&field, &SettingField::valueChanged, box, [box, &field] {
        // setChecked() emits toggled whoever calls it, so without the blocker a change coming from
        // the field would be written straight back to it.
        const QSignalBlocker quiet(box);
        box->setChecked(field.value().toBool());
    });
    return box;
}

// The field holds 64-bit numbers and the spin box takes int, so limits and values are clamped on
// the way in and widened to qint64 on the way out.
QWidget *numberControl(SettingField &field, QWidget *parent)
{
    const SettingRow &row = field.row();
    auto *spin = new QSpinBox(parent);
    // A maximum of 5,000,000,000 becomes 2,147,483,647 here; a plain conversion to int would give
    // an unrelated number.
    const auto clamp = [](qint64 value) {
        return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    };
    spin->setRange(clamp(row.minimum), clamp(row.maximum));
    // The range is set first, because setValue() limits its argument to the current range. Both
    // calls precede the connection below, so setting up the box doesn't write to the field.
    spin->setValue(clamp(field.value().toLongLong()));
    QObject::connect(spin, &QSpinBox::valueChanged, &field, [&field](int value) { field.setValue(qint64(value)); });
    // Emitted on Return and on loss of focus, so leaving the box commits as well.
    QObject::connect(spin, &QSpinBox::editingFinished, &field, &SettingField::commit);
    QObject::connect(&field, &SettingField::valueChanged, spin, [spin, &field, clamp] {
        // The spin box also emits valueChanged for values set from code; blocking it stops a value
        // from the field, possibly clamped, from being stored back.
        const QSignalBlocker quiet(spin);
        spin->setValue(clamp(field.value().toLongLong()));
    });
    return spin;
}

QWidget *choiceControl(SettingField &field, QWidget *parent)
{
    const SettingRow &row = field.row();
    auto *combo = new QComboBox(parent);
    for (const SettingRow::Choice &choice : row.choices)
        combo->addItem(choice.label, choice.value);
    // Selects the entry whose data equals the stored value. The loop doesn't stop at a match, so
    // of two equal entries the last is chosen. With no match the selection stays put, which after
    // filling means the first entry.
    const auto showStored = [combo, &field] {
        const QSignalBlocker quiet(combo);
        const QVariant stored = field.value();
        for (int index = 0; index < combo->count(); ++index) {
            if (combo->itemData(index) == stored)
                combo->setCurrentIndex(index);
        }
    };
    showStored();
    // activated comes from the user's picks alone, even when the entry picked is already current,
    // so choosing the entry on display still stores its value.
    QObject::connect(combo, &QComboBox::activated, &field,
                     [combo, &field](int index) { field.setValue(combo->itemData(index)); });
    QObject::connect(&field, &SettingField::valueChanged, combo, showStored);
    return combo;
}

// The path is read-only and changes through the folder dialog. A chosen folder goes to the field,
// and the line edit is updated from there by valueChanged, not directly by the dialog's answer.
QWidget *folderControl(SettingField &field, const ScreenContext &screen, QWidget *parent)
{
    const SettingRow &row = field.row();
    auto *box = new QWidget(parent);
    auto *line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    auto *path = new QLineEdit(field.value().toString(), box);
    path->setReadOnly(true);
    path->setPlaceholderText(row.placeholder);
    auto *choose = new QPushButton(QStringLiteral("Choose\u2026"), box);
    line->addWidget(path, 1);
    line->addWidget(choose);
    // Captures the address of the dialog service rather than the screen parameter; the service and
    // the field must both exist for as long as the button can be clicked.
    QObject::connect(choose, &QPushButton::clicked, &field, [&field, dialogs = &screen.dialogs] {
        FilePanelRequest request;
        request.mode = FilePanelRequest::Mode::openFolder;
        request.title = field.row().label;
        request.startFolder = field.value().toString();
        dialogs->choosePath(request, &field, [&field](const std::optional<QString> &chosen) {
            // No value means nothing was chosen, so the stored folder is kept.
            if (chosen)
                field.setValue(*chosen);
        });
    });
    QObject::connect(&field, &SettingField::valueChanged, path,
                     [path, &field] { path->setText(field.value().toString()); });
    // The row's label and its callers see just the box, so focus given to it is passed on to the
    // button, the part that can be used.
    box->setFocusProxy(choose);
    return box;
}

} // namespace

SettingsForm::SettingsForm(const ScreenContext &screen, QWidget *parent)
    : QWidget(parent), m_screen(screen), m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(DesignTokens::margins(SpaceToken::space250));
    m_column->setSpacing(DesignTokens::spacing(SpaceToken::space150));
}

SettingsForm::~SettingsForm() = default;

void SettingsForm::addTitle(const QString &title, const QString &subtitle)
{
    auto *heading = new QLabel(title, this);
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(DesignTokens::font(TypeToken::title2, font(), QFont::DemiBold));
    m_column->addWidget(heading);
    if (!subtitle.isEmpty()) {
        auto *line = new QLabel(subtitle, this);
        line->setTextFormat(Qt::PlainText);
        line->setWordWrap(true);
        TextStyles::makeSecondarySubheadline(line);
        m_column->addWidget(line);
    }
}

// Starts a new card and points m_section at it, so later rows go there; earlier cards can't be
// extended through the form afterwards. Returns the heading widget, or null when the header is
// empty, so check it before use.
QWidget *SettingsForm::addSection(const QString &header, bool danger)
{
    QWidget *title = nullptr;
    if (!header.isEmpty()) {
        title = new QWidget(this);
        auto *line = new QHBoxLayout(title);
        line->setContentsMargins(DesignTokens::margins(SpaceToken::space050, SpaceToken::space0));
        line->setSpacing(DesignTokens::spacing(SpaceToken::space050));
        auto *text = new QLabel(header, title);
        text->setTextFormat(Qt::PlainText);
        text->setFont(DesignTokens::font(TypeToken::headline, font()));
        if (danger) {
            auto *symbol = new SymbolLabel(QStringLiteral("exclamationmark.triangle.fill"), TypeToken::headline,
                                           ColorToken::systemRed, title);
            line->addWidget(symbol);
            TextStyles::setForeground(text, DesignTokens::color(ColorToken::systemRed));
        }
        line->addWidget(text);
        line->addStretch();
        // Extra space above a heading sets it apart from the card before it; a card without a
        // heading gets the column's normal spacing.
        m_column->addSpacing(DesignTokens::spacing(SpaceToken::space100));
        m_column->addWidget(title);
    }
    auto *card = new SectionCard(this);
    m_section = new QVBoxLayout(card);
    m_section->setContentsMargins(DesignTokens::margins(SpaceToken::space150));
    m_section->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    m_column->addWidget(card);
    return title;
}

// The row methods reach the current card through here. If no section was begun, an untitled one is
// created, so adding a row first works.
QVBoxLayout *SettingsForm::section()
{
    if (!m_section)
        addSection({});
    return m_section;
}

// Returns the input control and not the whole row, so hiding the result leaves its label and
// caption on the page. Use addValueRow() where a row must be handled as one widget.
QWidget *SettingsForm::addRow(SettingField &field)
{
    const SettingRow &row = field.row();
    QWidget *control = makeControl(field, m_screen, this);
    auto *line = new QHBoxLayout;
    line->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    auto *label = new QLabel(row.label, this);
    label->setTextFormat(Qt::PlainText);
    label->setBuddy(control);
    label->setToolTip(row.tooltip);
    line->addWidget(label);
    line->addStretch();
    line->addWidget(control);
    // Adding the line to the card's layout also makes the label and control children of the card,
    // although they were created with the form as parent.
    section()->addLayout(line);
    if (!row.caption.isEmpty())
        section()->addWidget(caption(row.caption, this));
    return control;
}

// Wraps a ready-made widget in a labelled row and takes it over: it becomes a child of the row and
// is destroyed with it. The returned row can be shown or hidden as a whole.
QWidget *SettingsForm::addValueRow(const QString &label, QWidget *value)
{
    auto *row = new QWidget(this);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    // The spacing the section's rows have.
    line->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    auto *name = new QLabel(label, row);
    name->setTextFormat(Qt::PlainText);
    line->addWidget(name);
    line->addStretch();
    value->setParent(row);
    line->addWidget(value);
    section()->addWidget(row);
    return row;
}

// Takes over the widget, whatever its parent was. Placing it in the section's layout then moves it
// on to the card, so don't count on parentWidget() being the form.
void SettingsForm::addWidget(QWidget *widget)
{
    widget->setParent(this);
    section()->addWidget(widget);
}

QLabel *SettingsForm::addCaption(const QString &text)
{
    QLabel *label = caption(text, this);
    section()->addWidget(label);
    return label;
}

// The stretch absorbs spare height so that cards stay at the top instead of spreading out. A
// section begun later would land below it.
void SettingsForm::finish()
{
    m_column->addStretch();
}

// Static, so widgets outside a form can use it too. An empty text is allowed for a caption that is
// filled in later.
QLabel *SettingsForm::caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(DesignTokens::font(TypeToken::caption, label->font()));
    TextStyles::setForeground(label, DesignTokens::color(ColorToken::secondary));
    return label;
}

// Returns the widget, not its layout; add children through layout(), which is a QVBoxLayout.
QWidget *SettingsForm::column(QWidget *parent, SpaceToken spacing)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(DesignTokens::spacing(spacing));
    return box;
}

// The layout is returned without a parent, so the caller must install it with setLayout() or
// addLayout(), which then owns it. Margins are zero but can be changed afterwards.
QHBoxLayout *SettingsForm::line(SpaceToken spacing)
{
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(DesignTokens::spacing(spacing));
    return layout;
}

// Empties a layout but keeps the layout itself, which must not be null. Taking index 0 each time
// works because the remaining items move down, and takeAt() returns null once none are left.
void SettingsForm::clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        // deleteLater() lets a widget whose own signal led here finish its handler. It also means
        // that widgets exist until control returns to the event loop.
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        else if (QLayout *inner = item->layout())
            clearLayout(inner);
        // For a nested layout the item is the layout object itself, so it is emptied first;
        // deleting a layout doesn't delete the widgets it managed.
        delete item;
    }
}

// Builds the control and decides what automation does when it invokes it: commit for text and
// number, toggle for a checkbox, and a press of the button for a folder. A choice gets an empty
// function. Every case must assign control, which is used without a null check after the switch.
QWidget *SettingsForm::makeControl(SettingField &field, const ScreenContext &screen, QWidget *parent)
{
    const SettingRow &row = field.row();
    QWidget *control = nullptr;
    // Stays as it is for every control but text, so a number or a choice is registered as a button
    // too.
    TestControlKind kind = TestControlKind::button;
    std::function<void()> invoke;
    switch (row.control) {
    case SettingRow::Control::text:
        control = textControl(field, parent);
        kind = TestControlKind::textField;
        invoke = [target = &field] { target->commit(); };
        break;
    case SettingRow::Control::toggle: {
        control = toggleControl(field, parent);
        // The function is kept by the registration and may be called after the checkbox is
        // destroyed; QPointer turns null then and the call does nothing.
        invoke = [box = QPointer<QCheckBox>(static_cast<QCheckBox *>(control))] {
            if (box)
                box->toggle();
        };
        break;
    }
    case SettingRow::Control::number:
        control = numberControl(field, parent);
        invoke = [target = &field] { target->commit(); };
        break;
    case SettingRow::Control::choice:
        control = choiceControl(field, parent);
        break;
    case SettingRow::Control::folder: {
        control = folderControl(field, screen, parent);
        invoke = [box = QPointer<QWidget>(control)] {
            // The control is the box around the path and button, so the button is looked up inside
            // it. folderControl() puts just one there, which makes the first match the right one.
            if (box)
                if (auto *choose = box->findChild<QPushButton *>())
                    choose->click();
        };
        break;
    }
    }
    control->setToolTip(row.tooltip);
    // Moves invoke away, so it can't be used after this call.
    TestRegisteredModifier::attach(control, row.id, kind, std::move(invoke), &screen.controls);
    control->setAccessibleName(row.label);
    return control;
}
