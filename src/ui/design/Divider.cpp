#include "ui/design/Divider.h"

#include "ui/design/DesignTokens.h"
#include "ui/design/TextStyles.h"

#include <QFrame>

QFrame *horizontalDivider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    // The line is drawn in the text colour: the secondary one at half strength, in each scheme.
    TextStyles::followForeground(line, ColorToken::secondary, 0.5);
    return line;
}
