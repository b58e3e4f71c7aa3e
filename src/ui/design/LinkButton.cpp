#include "ui/design/LinkButton.h"

#include "ui/design/TextStyles.h"

#include <QPushButton>

QPushButton *linkButton(const QString &text, TypeToken type, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(DesignTokens::font(type, button->font()));
    TextStyles::setForeground(button, DesignTokens::color(ColorToken::accentText));
    return button;
}
