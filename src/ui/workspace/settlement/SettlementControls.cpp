/*
 * Supplies the building blocks that the settlement views share: tinted labels, tick lines, text
 * fields, date chips and links. The controls that edit hold no link to a particular view: they
 * take a callback, or a model and key, and report edits through signals that a refresh does not
 * trigger. Colours go through tintText(), which stores the wanted colour on the widget and
 * reapplies it when the palette changes. The widgets passed in or created belong to their Qt
 * parents, so the model and registry references given here must outlive those parents.
 */
#include "ui/workspace/settlement/SettlementControls.h"

#include "ui/design/CalendarDateChip.h"
#include "ui/design/CalendarDateChipModel.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/LinkButton.h"
#include "ui/design/PaletteFollower.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/TextStyles.h"
#include "ui/screen/ScreenContext.h"
#include "ui/workspace/model/SettlementTabViewModel.h"
#include "ui/workspace/settlement/SettlementFieldChrome.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>

namespace {

// Clicks its box when the words it watches are clicked.
class ClickTicks final : public QObject
{
public:
    ClickTicks(QCheckBox *box, QObject *parent) : QObject(parent), m_box(box) { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The type is tested before the cast, as other kinds of event reach this filter too.
        if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton
            && m_box->isEnabled()) {
            // click() emits clicked(), so the handlers connected to the box run just as for a
            // click on the box; setChecked() would leave them out.
            m_box->click();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QCheckBox *m_box;
};

QLabel *secondaryLabel(QLabel *label, TypeToken size)
{
    label->setFont(DesignTokens::font(size, label->font()));
    SettlementControls::tintText(label, ColorToken::secondary);
    // Shows labels and notes literally, so text that looks like markup is not interpreted.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

void SettlementControls::followPalette(QWidget *widget, std::function<void(QWidget *)> apply)
{
    new PaletteFollower(widget, [widget, apply = std::move(apply)] { apply(widget); });
}

void SettlementControls::tintText(QWidget *widget, ColorToken token)
{
    // One follower per widget, reading the colour it is told last: a later call changes the colour.
    static const char *const kTint = "settlementTint";
    // The property doubles as the mark that a follower exists. It has to be read before the next
    // line sets it, or the first call would look like a later one and no follower would be made.
    const bool following = widget->property(kTint).isValid();
    widget->setProperty(kTint, int(token));
    // From the application's palette: the widget's own holds the colour set last time.
    const auto apply = [](QWidget *tinted) {
        const QPalette palette = QApplication::palette();
        TextStyles::setForeground(
            tinted,
            DesignTokens::color(ColorToken(tinted->property(kTint).toInt()), DesignTokens::schemeOf(palette), palette));
    };
    // A note shows both paths: note() tints it secondary and creates the follower, then a second
    // call with systemOrange finds the property, stores the new colour and applies it directly.
    if (following)
        apply(widget);
    else
        followPalette(widget, apply);
}

SettlementControls::WrappingLabel::WrappingLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

// A wrapping QLabel may hint at a narrow, tall shape; this asks for the whole text on one line
// where there is room. With a wrapped width of 120, a line of 300, no margins and a column width
// of 200, the hint is 300 wide. The height remains that of the wrapped text.
QSize SettlementControls::WrappingLabel::sizeHint() const
{
    // The line as drawn (a bold face drawn from the regular one is wider than its advance says).
    const QSize wrapped = QLabel::sizeHint();
    const int line = fontMetrics().boundingRect(QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX), 0, text()).width();
    const QMargins margins = contentsMargins();
    return {std::max({wrapped.width(), line + margins.left() + margins.right(), m_columnWidth}), wrapped.height()};
}

// Sets a lower bound for the width hint, not a fixed width: a longer line still asks for more.
// updateGeometry() is needed because layouts cache the hint.
void SettlementControls::WrappingLabel::setColumnWidth(int width)
{
    m_columnWidth = width;
    updateGeometry();
}

QLabel *SettlementControls::caption(const QString &text, QWidget *parent)
{
    return secondaryLabel(new QLabel(text, parent), TypeToken::caption);
}

QLabel *SettlementControls::wrappingCaption(const QString &text, QWidget *parent)
{
    return secondaryLabel(new WrappingLabel(text, parent), TypeToken::caption);
}

QLabel *SettlementControls::note(const QString &text, QWidget *parent)
{
    // The type scale has no step below caption: notes share its size.
    QLabel *label = secondaryLabel(new QLabel(text, parent), TypeToken::caption);
    label->setWordWrap(true);
    return label;
}

// Moves the box into the new line and shows its text in a label, since a QCheckBox does not wrap
// its own. The box needs its font and tool tip beforehand, because they are copied once.
QWidget *SettlementControls::checkLine(QCheckBox *box, const QString &text, QWidget *parent)
{
    auto *line = new QWidget(parent);
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    box->setParent(line);
    box->setText(QString());
    // The box's visible text is now empty, so the accessible name carries the words for screen
    // readers.
    box->setAccessibleName(text);
    // Keeps the box level with the first line when the words wrap.
    layout->addWidget(box, 0, Qt::AlignTop);
    auto *words = new WrappingLabel(text, line);
    words->setFont(box->font());
    words->setToolTip(box->toolTip());
    words->installEventFilter(new ClickTicks(box, words));
    layout->addWidget(words, 1);
    return line;
}

SettlementFieldChrome *SettlementControls::textField(const QString &id, int fixedWidth, TestControlRegistry &controls,
                                                     QWidget *parent, std::function<void(const QString &)> edited)
{
    auto *field = new QLineEdit;
    field->setFont(DesignTokens::font(TypeToken::caption, field->font()));
    auto *chrome = new SettlementFieldChrome(field, parent);
    // Zero or less leaves the width to the layout and to the caller.
    if (fixedWidth > 0)
        chrome->setFixedWidth(fixedWidth);
    TestRegisteredModifier::attach(field, id, TestControlKind::textField, {}, &controls);
    // textEdited() reports typing and not setText(), so values written by showText() do not come
    // back as edits.
    QObject::connect(field, &QLineEdit::textEdited, chrome, std::move(edited));
    return chrome;
}

CalendarDateChip *SettlementControls::dateChip(SettlementTabViewModel &model, const QString &key,
                                               const ScreenContext &screen, QWidget *parent)
{
    // The chip model gets a way to read the date rather than a date, so it follows the view model
    // whenever dateChanged() is emitted on it.
    auto *chipModel = CalendarDateChipModel::overOptional(
        std::nullopt, [&model, key] { return model.date(key); }, screen.clock, parent);
    QObject::connect(chipModel, &CalendarDateChipModel::dateEdited, parent,
                     [&model, key](const std::optional<PlainDate> &date) { model.setDate(key, date); });
    return new CalendarDateChip(chipModel, kFieldPrefix + key, &screen.controls, parent);
}

// setText() moves the cursor to the end. While the user types in the middle of a value, the
// refresh brings back the same text, and skipping it leaves the cursor where it was.
void SettlementControls::showText(QLineEdit *field, const QString &value)
{
    if (field->text() != value)
        field->setText(value);
}

QPushButton *SettlementControls::linkButton(const QString &title, const QString &id, TestControlRegistry &controls,
                                            QWidget *parent, std::function<void()> clicked)
{
    // The leading :: picks the design function; without it the name would resolve to this one.
    QPushButton *button = ::linkButton(title, TypeToken::caption, parent);
    tintText(button, ColorToken::accentText);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; text-align: left; }"));
    // The callback is copied here and moved into the registry on the next line. In the reverse
    // order the connection would get an emptied function.
    QObject::connect(button, &QPushButton::clicked, button, clicked);
    TestRegisteredModifier::attach(button, id, TestControlKind::button, std::move(clicked), &controls);
    return button;
}
