#include "ui/design/StyledChoices.h"

#include "ui/design/DesignTokens.h"
#include "ui/design/FieldContainer.h"
#include "ui/design/FocusGlowModifier.h"
#include "ui/design/SymbolIcons.h"

#include <QButtonGroup>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QResizeEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

namespace {

// The text area's height with no text or little: a few lines.

// A plain-text editor that tells its owner once a new width has wrapped its text anew: a width
// change lays the lines out again without reporting a new document size.
class RewrappingEditor final : public QPlainTextEdit
{
public:
    RewrappingEditor(const QString &text, std::function<void()> rewrapped)
        : QPlainTextEdit(text), m_rewrapped(std::move(rewrapped))
    { }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QPlainTextEdit::resizeEvent(event);
        if (event->oldSize().width() != event->size().width())
            m_rewrapped();
    }

private:
    std::function<void()> m_rewrapped;
};

// A radio row showing the accent symbol of a chosen option (an open circle otherwise) before its
// text, in place of the style's dot. It stays a radio button for the keyboard and assistive tools.
class SymbolRadioButton final : public QRadioButton
{
public:
    SymbolRadioButton(const QString &text, QWidget *parent) : QRadioButton(text, parent)
    {
        setCursor(Qt::PointingHandCursor);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics = fontMetrics();
        return QSize(extent() + gap() + metrics.horizontalAdvance(text()),
                     qMax(extent(), metrics.height()) + 2 * DesignTokens::spacing(SpaceToken::space025));
    }

    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool hitButton(const QPoint &position) const override { return rect().contains(position); }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPalette pal = palette();
        const ColorScheme scheme = DesignTokens::schemeOf(pal);
        const QColor accent = DesignTokens::color(ColorToken::accent, scheme, pal);
        const QColor secondary = DesignTokens::color(ColorToken::secondary, scheme, pal);
        const bool chosen = isChecked();
        const QColor tint = !isEnabled() ? DesignTokens::withOpacity(secondary, 0.6) : chosen ? accent : secondary;
        const QRect symbol(0, (height() - extent()) / 2, extent(), extent());
        painter.drawPixmap(
            symbol.topLeft(),
            SymbolIcons::tintedPixmap(chosen ? QStringLiteral("largecircle.fill.circle") : QStringLiteral("circle"),
                                      extent(), tint, devicePixelRatioF()));
        if (hasFocus()) {
            painter.setPen(QPen(DesignTokens::withOpacity(accent, 0.5), 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(QRectF(symbol).adjusted(-1, -1, 1, 1));
        }
        painter.setPen(isEnabled() ? DesignTokens::color(ColorToken::primary, scheme, pal) : secondary);
        painter.drawText(rect().adjusted(extent() + gap(), 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, text());
    }

private:
    int extent() const { return fontMetrics().height(); }
    static int gap() { return DesignTokens::spacing(SpaceToken::space075); }
};

} // namespace

StyledTextArea::StyledTextArea(const QString &placeholder, const QString &value,
                               const std::optional<QString> &validationError, QWidget *parent, int minimumHeight)
    // A new width arrives while the layouts above are being set; the new height is asked for after
    // that pass, so that the field and the row around it take it.
    : QWidget(parent),
      m_editor(new RewrappingEditor(
          value, [this] { QMetaObject::invokeMethod(this, &StyledTextArea::fitToText, Qt::QueuedConnection); })),
      m_minimumHeight(minimumHeight)
{
    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->setTabChangesFocus(true);
    // The editor's own placeholder shows only while the text is empty, as asked.
    m_editor->setPlaceholderText(placeholder);
    m_editor->viewport()->setAutoFillBackground(false);
    m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The text wraps at the field's width: all that can reach past it is the space a line breaks at,
    // and a scroll bar for that would cover the line below.
    m_editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_editor->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *container = new FieldContainer(m_editor, m_minimumHeight, false, this);
    container->setValidationError(validationError);
    FocusGlowModifier::attach(
        container, DesignTokens::color(ColorToken::accent, DesignTokens::schemeOf(palette()), palette()), 10);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(container);
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] { emit valueEdited(m_editor->toPlainText()); });
    // The layout reports a new size when the text changes; the editor reports a new width.
    connect(m_editor->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &StyledTextArea::fitToText);
    fitToText();
}

void StyledTextArea::fitToText()
{
    // The laid-out blocks, wrapped lines included, within the document's margin, and the one
    // pixel the editor keeps clear below the last line before it scrolls.
    // A plain-text layout lays a block out only once it is drawn: each is laid out here first, so a
    // line that has just come to wrap counts.
    const QTextDocument *document = m_editor->document();
    const auto *layout = qobject_cast<const QPlainTextDocumentLayout *>(document->documentLayout());
    qreal blocks = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        layout->ensureBlockLayout(block);
        blocks += layout->blockBoundingRect(block).height();
    }
    blocks = qMax<qreal>(blocks, m_editor->fontMetrics().lineSpacing());
    const int text = int(std::ceil(blocks + 2 * document->documentMargin())) + 1;
    const QMargins around = m_editor->contentsMargins();
    const int frame = 2 * DesignTokens::spacing(SpaceToken::space025); // the container's own margins
    const int editor = qMax(m_minimumHeight - frame, text + around.top() + around.bottom());
    if (editor == m_editor->height() && minimumHeight() == editor + frame)
        return;
    m_editor->setFixedHeight(editor);
    // A layout short of room squeezes the field no lower than its text: the container's own
    // smallest height is that of one line.
    setMinimumHeight(editor + frame);
    // The layouts around take the new height now, each in turn outwards, rather than one posted
    // round per level: a row and its frame never show a field taller than themselves.
    for (QWidget *outer = m_editor->parentWidget(); outer; outer = outer->parentWidget()) {
        if (outer->layout())
            outer->layout()->activate();
    }
}

bool StyledTextArea::showsPlaceholder() const
{
    return m_editor->document()->isEmpty();
}

StyledRadioGroup::StyledRadioGroup(const QString &value, const QStringList &options, QWidget *parent)
    : QWidget(parent), m_options(options), m_group(new QButtonGroup(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    m_group->setExclusive(false);
    for (qsizetype i = 0; i < options.size(); ++i) {
        auto *row = new SymbolRadioButton(options.at(i), this);
        m_group->addButton(row, int(i));
        column->addWidget(row);
    }
    setValue(value);
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) {
        // Clicking the chosen row leaves it chosen.
        setValue(m_options.at(id));
        emit valueEdited(m_options.at(id));
    });
}

void StyledRadioGroup::setValue(const QString &value)
{
    for (qsizetype i = 0; i < m_options.size(); ++i)
        m_group->button(int(i))->setChecked(m_options.at(i) == value);
}

QList<QAbstractButton *> StyledRadioGroup::rows() const
{
    return m_group->buttons();
}

StyledToggle::StyledToggle(bool isOn, const std::optional<QString> &accessibilityLabel, QWidget *parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setChecked(isOn);
    setFixedSize(DesignTokens::size(SizeToken::toggle), DesignTokens::size(SizeToken::toggle));
    if (accessibilityLabel)
        setAccessibleName(*accessibilityLabel);
    setAccessibleDescription(accessibleValue());
    connect(this, &QAbstractButton::toggled, this, [this] { setAccessibleDescription(accessibleValue()); });
}

void StyledToggle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1.0 : 0.5);
    const QPalette pal = palette();
    const ColorScheme scheme = DesignTokens::schemeOf(pal);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked()
                         ? DesignTokens::color(ColorToken::accent, scheme, pal)
                         : DesignTokens::withOpacity(DesignTokens::color(ColorToken::primary, scheme, pal), 0.08));
    painter.drawEllipse(QRectF(rect()));
    if (isChecked())
        painter.drawPixmap(5, 5,
                           SymbolIcons::tintedPixmap(QStringLiteral("checkmark"), 12, Qt::white, devicePixelRatioF()));
}

SegmentedButton::SegmentedButton(const QString &text, Position position, QWidget *parent)
    : QPushButton(text, parent), m_position(position)
{
    setCheckable(true);
    setAutoDefault(false);
    setAttribute(Qt::WA_Hover);
}

QSize SegmentedButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    return QSize(metrics.horizontalAdvance(text()) + 2 * DesignTokens::spacing(SpaceToken::space150),
                 metrics.height() + 2 * DesignTokens::spacing(SpaceToken::space075));
}

void SegmentedButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1.0 : 0.5);
    const QPalette pal = palette();
    const ColorScheme scheme = DesignTokens::schemeOf(pal);
    const QColor accent = DesignTokens::color(ColorToken::accent, scheme, pal);
    const QColor primary = DesignTokens::color(ColorToken::primary, scheme, pal);

    // Round only the row's outer corners: draw a rounded rectangle that runs past an inner edge and
    // clip it to the segment.
    const qreal corner = DesignTokens::radius(RadiusToken::small);
    const bool roundLeft = m_position == Position::first || m_position == Position::only;
    const bool roundRight = m_position == Position::last || m_position == Position::only;
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QRectF shape = bounds.adjusted(roundLeft ? 0 : -2 * corner, 0, roundRight ? 0 : 2 * corner, 0);
    QPainterPath frame;
    frame.addRoundedRect(shape, corner, corner);
    painter.setClipRect(rect());

    QColor fill = isChecked() ? accent : DesignTokens::color(ColorToken::controlBackground, scheme, pal);
    if (!isChecked() && (underMouse() || isDown()))
        fill = DesignTokens::withOpacity(primary, isDown() ? 0.14 : 0.08);
    painter.fillPath(frame, fill);
    painter.setPen(QPen(DesignTokens::withOpacity(primary, 0.2), 1));
    painter.drawPath(frame);
    if (!roundLeft)
        painter.drawLine(bounds.topLeft(), bounds.bottomLeft());
    if (hasFocus() && !isChecked()) {
        painter.setPen(QPen(accent, 2));
        painter.drawPath(frame);
    }

    painter.setClipping(false);
    painter.setPen(isChecked() ? QColor(Qt::white) : primary);
    painter.drawText(rect(), Qt::AlignCenter, text());
}
