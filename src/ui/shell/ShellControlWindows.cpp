#include "ui/shell/ShellControlWindows.h"

#include "ui/design/DesignTokens.h"
#include "ui/design/WidgetPicture.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QWidget>

ShellControlWindows::ShellControlWindows(Hooks hooks) : m_hooks(std::move(hooks)) { }

std::optional<QString> ShellControlWindows::openWindow(const QString &window)
{
    if (!m_hooks.open(window))
        return QStringLiteral("No window ") + window;
    return std::nullopt;
}

std::optional<QString> ShellControlWindows::grabWindow(const QString &window, const QString &path)
{
    QWidget *found = m_hooks.find(window);
    if (!found || !found->isVisible())
        return QStringLiteral("No open window ") + window;
    return WidgetPicture::save(WidgetPicture::ofWindow(*found), path);
}

QString ShellControlWindows::appearance() const
{
    return DesignTokens::currentScheme() == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
}

bool ShellControlWindows::setAppearance(const QString &appearance)
{
    QPalette palette;
    if (appearance == QLatin1String("light"))
        palette = QApplication::style()->standardPalette();
    else if (appearance == QLatin1String("dark"))
        palette = DesignTokens::darkPalette();
    else
        return false;
    // The tokens read the application's palette; windows already shown keep the one they resolved,
    // so each is given it too.
    QApplication::setPalette(palette);
    for (QWidget *window : QApplication::topLevelWidgets())
        window->setPalette(palette);
    return true;
}
