#include "ui/shell/ShellControlWindows.h"

#include "platform/DialogService.h"
#include "ui/design/ColorSchemePreference.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/WidgetPicture.h"

#include <QMetaObject>
#include <QWidget>

ShellControlWindows::ShellControlWindows(Hooks hooks, ColorSchemePreference &colorScheme)
    : m_hooks(std::move(hooks)), m_colorScheme(colorScheme)
{ }

std::optional<QString> ShellControlWindows::openWindow(const QString &window)
{
    if (!m_hooks.open(window))
        return QStringLiteral("No window ") + window;
    return std::nullopt;
}

std::optional<QString> ShellControlWindows::closeWindow(const QString &window)
{
    QWidget *found = m_hooks.find(window);
    if (!found || !found->isVisible())
        return QStringLiteral("No open window ") + window;
    QMetaObject::invokeMethod(found, &QWidget::close, Qt::QueuedConnection);
    return std::nullopt;
}

std::optional<QString> ShellControlWindows::answerFilePanel(const QString &window, const QStringList &paths)
{
    DialogService *dialogs = m_hooks.dialogs ? m_hooks.dialogs(window) : nullptr;
    if (!dialogs)
        return QStringLiteral("No open window ") + window;
    dialogs->setNextFileAnswer(paths);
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
    if (appearance == QLatin1String("light"))
        m_colorScheme.holdScheme(ColorScheme::light);
    else if (appearance == QLatin1String("dark"))
        m_colorScheme.holdScheme(ColorScheme::dark);
    else
        return false;
    return true;
}
