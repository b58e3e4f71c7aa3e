#include "ui/design/PlainSymbolButton.h"

#include "ui/design/DesignTokens.h"
#include "ui/design/SymbolIcons.h"

#include <QPushButton>
#include <QSize>

QPushButton *plainSymbolButton(const QString &text, const QString &symbol, ColorToken color, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setFlat(true);
    const QColor tint = DesignTokens::color(color);
    button->setIcon(QIcon(SymbolIcons::tintedPixmap(symbol, 12, tint)));
    QPalette pal = button->palette();
    pal.setColor(QPalette::ButtonText, tint);
    button->setPalette(pal);
    button->setFont(DesignTokens::font(TypeToken::caption, button->font(), QFont::Medium));
    return button;
}

void padBorderedButton(QPushButton *button)
{
    button->setMinimumSize(
        button->sizeHint()
        + QSize(2 * DesignTokens::spacing(SpaceToken::space100), DesignTokens::spacing(SpaceToken::space075)));
}
