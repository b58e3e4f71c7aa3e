#include "ui/design/TextStyles.h"

#include "ui/design/DesignTokens.h"

#include <QLabel>

namespace TextStyles {

void makeSecondarySubheadline(QLabel *label)
{
    QFont subheadline = label->font();
    subheadline.setPointSizeF(subheadline.pointSizeF() * 0.9);
    label->setFont(subheadline);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText,
                     DesignTokens::color(ColorToken::secondary, DesignTokens::schemeOf(palette), palette));
    label->setPalette(palette);
}

} // namespace TextStyles
