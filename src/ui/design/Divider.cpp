#include "ui/design/Divider.h"

#include "ui/design/DesignTokens.h"

#include <QFrame>

QFrame *horizontalDivider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    QPalette palette = line->palette();
    const QColor secondary = DesignTokens::color(ColorToken::secondary, DesignTokens::schemeOf(palette), palette);
    palette.setColor(QPalette::WindowText, DesignTokens::withOpacity(secondary, 0.5));
    line->setPalette(palette);
    return line;
}
