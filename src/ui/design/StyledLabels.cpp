#include "ui/design/StyledLabels.h"

#include "ui/design/TextStyles.h"

#include <QColor>
#include <QGuiApplication>
#include <QLabel>

QLabel *styledLabel(const QString &text, TypeToken type, QWidget *parent, QFont::Weight weight,
                    std::optional<ColorToken> colour)
{
    auto *shown = new QLabel(text, parent);
    shown->setTextFormat(Qt::PlainText);
    shown->setWordWrap(true);
    shown->setFont(DesignTokens::font(type, shown->font(), weight));
    if (colour)
        TextStyles::followForeground(shown, *colour);
    return shown;
}

QLabel *captionBadge(const QString &text, ColorToken colour, QWidget *parent)
{
    QLabel *shown = styledLabel(text, TypeToken::caption, parent);
    shown->setWordWrap(false);
    // The text's colour is in the style sheet with the fill: a style sheet's own palette would
    // otherwise draw a translucent colour (the secondary one) from the scheme it was polished in.
    const QColor tint = DesignTokens::color(colour);
    const QColor fill = DesignTokens::withOpacity(tint, 0.2);
    const QColor words = DesignTokens::readableText(tint, QGuiApplication::palette());
    shown->setStyleSheet(QStringLiteral("QLabel { color: %8; background-color: rgba(%1, %2, %3, %4); "
                                        "border-radius: %5px; padding: %6px %7px; }")
                             .arg(fill.red())
                             .arg(fill.green())
                             .arg(fill.blue())
                             .arg(fill.alpha())
                             .arg(DesignTokens::radius(RadiusToken::extraSmall))
                             .arg(DesignTokens::spacing(SpaceToken::space050))
                             .arg(DesignTokens::spacing(SpaceToken::space100))
                             .arg(words.name(QColor::HexArgb)));
    shown->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return shown;
}
