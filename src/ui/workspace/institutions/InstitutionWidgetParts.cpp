/*
 * Builds the labels, symbols and capsules that institution rows and pages are put together from,
 * and maps a phase to its wording and colour. A widget keeps a Tint instead of a finished colour,
 * and Tint::resolve() turns it into one for a given palette, so a change of appearance only needs
 * the resolving done again. Text and symbols do that on a PaletteChange event, a capsule's
 * background each time it paints. capsule() places the other two builders' labels inside its
 * shape, so they recolour by themselves.
 */
#include "ui/workspace/institutions/InstitutionWidgetParts.h"

#include "ui/design/MatterTypeAppearance.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TextStyles.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace InstitutionWidgetParts {

namespace {

// Text whose colour is taken again from the palette it is shown in.
class TintedText final : public QLabel
{
public:
    TintedText(const QString &text, std::optional<Tint> colour, QWidget *parent)
        : QLabel(text, parent), m_colour(colour)
    {
        restyle();
    }

protected:
    void changeEvent(QEvent *event) override
    {
        QLabel::changeEvent(event);
        // Setting the foreground alters this label's own palette, which brings another
        // PaletteChange here. Without the flag restyle() would set itself off again.
        if (event->type() == QEvent::PaletteChange && !m_restyling)
            restyle();
    }

private:
    void restyle()
    {
        // Without a colour the label keeps the text colour it inherits, which follows the palette
        // unaided.
        if (!m_colour)
            return;
        m_restyling = true;
        // The label's own palette holds the colour set last: the appearance is the parent's. An
        // institution type's own colour is made readable as words.
        const QPalette scheme = parentWidget() ? parentWidget()->palette() : palette();
        const QColor colour = m_colour->resolve(scheme);
        TextStyles::setForeground(this, m_colour->type ? DesignTokens::readableText(colour, scheme) : colour);
        m_restyling = false;
    }

    std::optional<Tint> m_colour;
    bool m_restyling = false;
};

class Symbol final : public QLabel
{
public:
    Symbol(const QString &name, int extent, Tint colour, QWidget *parent)
        : QLabel(parent), m_name(name), m_extent(extent), m_colour(colour)
    {
        setFixedSize(extent, extent);
        restyle();
    }

protected:
    void changeEvent(QEvent *event) override
    {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::PaletteChange)
            restyle();
    }

private:
    void restyle()
    {
        // The colour is baked into the pixmap, so a palette change needs a new one. Setting a
        // pixmap leaves the palette alone, hence no guard as in TintedText.
        setPixmap(SymbolIcons::tintedPixmap(m_name, m_extent, m_colour.resolve(palette()), devicePixelRatioF()));
    }

    QString m_name;
    int m_extent;
    Tint m_colour;
};

// A rounded capsule behind its children.
class Capsule final : public QWidget
{
public:
    Capsule(Tint colour, double fillOpacity, std::optional<double> outlineOpacity, QWidget *parent)
        : QWidget(parent), m_colour(colour), m_fillOpacity(fillOpacity), m_outlineOpacity(outlineOpacity)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor colour = m_colour.resolve(palette());
        // Half a pixel is taken off each side so that the outline, centred on the path, is not cut
        // off at the widget's edge. A capsule 19 high gives a box of 18 and ends rounded at a
        // radius of 9.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(box, box.height() / 2, box.height() / 2);
        painter.fillPath(shape, DesignTokens::withOpacity(colour, m_fillOpacity));
        if (m_outlineOpacity) {
            QPen pen(DesignTokens::withOpacity(colour, *m_outlineOpacity));
            pen.setWidthF(0.5);
            painter.setPen(pen);
            painter.drawPath(shape);
        }
    }

private:
    Tint m_colour;
    double m_fillOpacity;
    std::optional<double> m_outlineOpacity;
};

} // namespace

QColor Tint::resolve(const QPalette &palette) const
{
    const ColorScheme scheme = DesignTokens::schemeOf(palette);
    // An institution type goes first. If its colour name is not known, the token is used, and a
    // tint made from a type has none, so it ends at the accent.
    if (type) {
        if (const std::optional<QColor> named = MatterTypeAppearance::namedColor(tintColorName(*type), scheme))
            return *named;
    }
    return DesignTokens::color(token.value_or(ColorToken::accent), scheme, palette);
}

PhaseLook phaseLook(InstitutionPhase phase)
{
    // With no default case, a compiler that warns of unhandled enumerators can point to a phase
    // added later. The return below the switch serves values outside the enumeration.
    switch (phase) {
    case InstitutionPhase::toNotify:
        return {"circle", "To Notify", "Generate Notice", ColorToken::secondary};
    case InstitutionPhase::awaitingResponse:
        return {"paperplane.fill", "Awaiting Response", "Record Response", ColorToken::accentText};
    case InstitutionPhase::awaitingGrant:
        return {"clock.fill", "Awaiting Grant", "Awaiting Grant", ColorToken::accentText};
    case InstitutionPhase::readyForGrant:
        return {"doc.text.fill", "Ready for Grant", "Generate Grant Letter", ColorToken::systemOrange};
    case InstitutionPhase::awaitingFunds:
        return {"banknote", "Awaiting Funds", "Record Funds", ColorToken::accentText};
    case InstitutionPhase::complete:
        return {"checkmark.circle.fill", "Complete", "Done", ColorToken::systemGreen};
    }
    return {"circle", "", "", ColorToken::secondary};
}

QLabel *text(const QString &text, TypeToken type, QWidget *parent, std::optional<Tint> colour, QFont::Weight weight,
             bool wraps)
{
    auto *label = new TintedText(text, colour, parent);
    // Names and notes are data: plain text keeps QLabel from reading characters such as < as
    // markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wraps);
    label->setFont(DesignTokens::font(type, parent->font(), weight));
    return label;
}

QLabel *symbol(const QString &symbol, TypeToken type, Tint colour, QWidget *parent)
{
    // Three quarters of the line height, multiplied before dividing so that little is lost to
    // rounding: a height of 18 gives 54 / 4 = 13.
    const int extent = QFontMetrics(DesignTokens::font(type, parent->font())).height() * 3 / 4;
    return new Symbol(symbol, extent, colour, parent);
}

QWidget *capsule(const QString &caption, const QString &symbolName, Tint colour, double fillOpacity,
                 std::optional<double> outlineOpacity, QWidget *parent)
{
    auto *chip = new Capsule(colour, fillOpacity, outlineOpacity, parent);
    auto *row = new QHBoxLayout(chip);
    const int side = DesignTokens::spacing(SpaceToken::space075);
    const int edge = DesignTokens::spacing(SpaceToken::space025) / 2;
    row->setContentsMargins(side, edge, side, edge);
    row->setSpacing(DesignTokens::spacing(SpaceToken::space025));
    if (!symbolName.isEmpty())
        row->addWidget(symbol(symbolName, TypeToken::caption, colour, chip));
    row->addWidget(text(caption, TypeToken::caption, chip, colour, QFont::Medium));
    // The fixed policy keeps a layout from stretching the capsule beyond its caption.
    chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    chip->setAccessibleName(caption);
    return chip;
}

} // namespace InstitutionWidgetParts
