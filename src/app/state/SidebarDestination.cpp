#include "app/state/SidebarDestination.h"

QList<SidebarDestination> allSidebarDestinations()
{
    return {SidebarDestination::dashboard, SidebarDestination::matters, SidebarDestination::leads,
            SidebarDestination::reference};
}

QString sidebarDestinationRawValue(SidebarDestination destination)
{
    switch (destination) {
    case SidebarDestination::dashboard:
        return QStringLiteral("dashboard");
    case SidebarDestination::matters:
        return QStringLiteral("matters");
    case SidebarDestination::leads:
        return QStringLiteral("leads");
    case SidebarDestination::reference:
        return QStringLiteral("reference");
    }
    return {};
}

std::optional<SidebarDestination> sidebarDestinationFromRawValue(const QString &rawValue)
{
    for (SidebarDestination destination : allSidebarDestinations()) {
        if (sidebarDestinationRawValue(destination) == rawValue)
            return destination;
    }
    return std::nullopt;
}
