/*
 * Styles a label as a section caption; the text is shown as given, since nothing here turns it
 * into capitals.
 */
#include "ui/estate/intestacy/IntestacySectionCaption.h"

#include "ui/design/DesignTokens.h"
#include "ui/design/TextStyles.h"

IntestacySectionCaption::IntestacySectionCaption(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    QFont caption = DesignTokens::font(TypeToken::caption, font(), QFont::DemiBold);
    caption.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    setFont(caption);
    TextStyles::followForeground(this, ColorToken::secondary);
}
