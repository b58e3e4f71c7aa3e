/*
 * Builds the small widgets that the cards are put together from, so that spacing, type and colour
 * are set in one place. The helper functions return new objects parented to the widget they are
 * given, except that heading() returns a layout the caller still has to add to its own. CopyButton
 * holds only a copied state and redraws its icon from it; the copying itself is left to whoever
 * connects to it.
 */
#include "ui/estate/reference/ReferenceParts.h"

#include "ui/design/RoundedPanel.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/SymbolLabel.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/TextStyles.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ReferenceParts {

CopyButton::CopyButton(const QString &toolTip, ColorToken copiedColour, QWidget *parent)
    : QToolButton(parent), m_copiedColour(copiedColour)
{
    setAutoRaise(true);
    setToolTip(toolTip);
    setAccessibleName(toolTip);
    setCursor(Qt::PointingHandCursor);
    tint();
}

void CopyButton::setCopied(bool copied)
{
    // A repeated state returns early, so the icon is not drawn again for nothing.
    if (m_copied == copied)
        return;
    m_copied = copied;
    tint();
}

void CopyButton::changeEvent(QEvent *event)
{
    QToolButton::changeEvent(event);
    // The icon is a pixmap with its colour already painted in, so it cannot follow a change
    // between light and dark by itself and has to be made again.
    if (event->type() == QEvent::PaletteChange)
        tint();
}

void CopyButton::tint()
{
    // The icon is a square as tall as a line of caption text, so it grows and shrinks with that
    // font.
    const int extent = QFontMetrics(DesignTokens::font(TypeToken::caption, font())).height();
    const ColorToken token = m_copied ? m_copiedColour : ColorToken::secondary;
    const QColor colour = DesignTokens::color(token, DesignTokens::schemeOf(palette()), palette());
    setIcon(QIcon(
        SymbolIcons::tintedPixmap(m_copied ? u"checkmark"_s : u"doc.on.doc"_s, extent, colour, devicePixelRatioF())));
    setIconSize(QSize(extent, extent));
}

RoundedPanel *card(QWidget *parent, QVBoxLayout *&column, SpaceToken spacing)
{
    auto *panel = new RoundedPanel(RoundedPanel::Look::materialCard(), parent);
    column = new QVBoxLayout(panel);
    column->setContentsMargins(DesignTokens::margins(SpaceToken::space200));
    column->setSpacing(DesignTokens::spacing(spacing));
    return panel;
}

QLabel *text(const QString &text, TypeToken type, ColorToken colour, QWidget *parent, QFont::Weight weight)
{
    auto *label = new QLabel(text, parent);
    label->setFont(DesignTokens::font(type, label->font(), weight));
    // Shown literally: without this, QLabel might take text containing tags for rich text and
    // format it.
    label->setTextFormat(Qt::PlainText);
    TextStyles::followForeground(label, colour);
    return label;
}

QHBoxLayout *heading(const QString &symbol, const QString &title, QWidget *parent)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    // The symbol and title belong to `parent` already, while the row itself has no parent until it
    // is added to a layout.
    row->addWidget(new SymbolLabel(symbol, TypeToken::callout, ColorToken::secondary, parent));
    row->addWidget(text(title, TypeToken::callout, ColorToken::primary, parent, QFont::DemiBold));
    row->addStretch(1);
    return row;
}

QWidget *symbolNote(const QString &symbol, ColorToken symbolColour, const QString &note, TypeToken type,
                    ColorToken textColour, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(QMargins());
    row->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    // Kept at the top, so the symbol stays beside the first line when the note wraps onto several.
    row->addWidget(new SymbolLabel(symbol, type, symbolColour, box), 0, Qt::AlignTop);
    QLabel *label = text(note, type, textColour, box);
    label->setWordWrap(true);
    row->addWidget(label, 1);
    box->setAccessibleName(note);
    return box;
}

void registerControl(QWidget *control, const QString &id, TestControlKind kind, TestControlRegistry &registry,
                     std::function<void()> invoke)
{
    TestRegisteredModifier::attach(control, id, kind, std::move(invoke), &registry);
}

} // namespace ReferenceParts
