#include "ui/home/DashboardParts.h"

#include "ui/design/SymbolIcons.h"
#include "ui/design/TextStyles.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace DashboardParts {

QLabel *label(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    TextStyles::setForeground(label, color);
    return label;
}

QLabel *symbol(const QString &name, ColorToken color, QWidget *parent)
{
    auto *icon = new QLabel(parent);
    icon->setPixmap(SymbolIcons::tintedPixmap(name, parent->fontMetrics().height(), DesignTokens::color(color),
                                              parent->devicePixelRatioF()));
    return icon;
}

QPushButton *linkButton(const QString &text, TypeToken type, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(DesignTokens::font(type, parent->font()));
    TextStyles::setForeground(button, DesignTokens::color(ColorToken::accent));
    return button;
}

QToolButton *dismissButton(const QString &toolTip, const QString &accessibleName, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    const int extent = parent->fontMetrics().height();
    button->setIcon(QIcon(SymbolIcons::tintedPixmap(
        QStringLiteral("xmark.circle.fill"), extent,
        DesignTokens::withOpacity(DesignTokens::color(ColorToken::secondary), 0.6), parent->devicePixelRatioF())));
    button->setIconSize(QSize(extent, extent));
    button->setToolTip(toolTip);
    button->setAccessibleName(accessibleName);
    return button;
}

} // namespace DashboardParts
