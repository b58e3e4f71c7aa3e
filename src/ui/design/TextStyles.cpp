#include "ui/design/TextStyles.h"

#include "ui/design/DesignTokens.h"

#include <QColor>
#include <QLabel>
#include <QPalette>
#include <QString>
#include <QWidget>

namespace TextStyles {

void makeSecondarySubheadline(QLabel *label)
{
    label->setFont(DesignTokens::font(TypeToken::subheadline, label->font()));
    const QPalette palette = label->palette();
    setForeground(label, DesignTokens::color(ColorToken::secondary, DesignTokens::schemeOf(palette), palette));
}

void setForeground(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}

QString asWritten(const QString &text)
{
    QString doubled = text;
    return doubled.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace TextStyles
