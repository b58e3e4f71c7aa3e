#include "ui/design/PlainSymbolButton.h"

#include "ui/design/SymbolIcons.h"

#include <QPushButton>

QPushButton *plainSymbolButton(const QString &text, const QString &symbol, ColorToken color, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setFlat(true);
    const QColor tint = DesignTokens::color(color);
    button->setIcon(QIcon(SymbolIcons::tintedPixmap(symbol, 12, tint)));
    QPalette pal = button->palette();
    pal.setColor(QPalette::ButtonText, tint);
    button->setPalette(pal);
    QFont caption = button->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    caption.setWeight(QFont::Medium);
    button->setFont(caption);
    return button;
}
