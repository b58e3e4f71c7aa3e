#include "appmodel/StartupSeams.h"

#include "foundation/logging/Logger.h"

void DefaultShortcutParametersUpdater::updateAppShortcutParameters()
{
    Logger::shared().debug(QStringLiteral("No automation actions to refresh"));
}

QFuture<void> DefaultDashboardStartupRefresh::refreshTodayCard()
{
    Logger::shared().debug(QStringLiteral("No today card to refresh"));
    return QtFuture::makeReadyFuture();
}

QFuture<void> DefaultDashboardStartupRefresh::refreshDeadlineWatch()
{
    Logger::shared().debug(QStringLiteral("No deadline watch to refresh"));
    return QtFuture::makeReadyFuture();
}
