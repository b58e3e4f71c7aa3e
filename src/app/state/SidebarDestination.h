#pragma once

#include <QList>
#include <QString>

#include <optional>

// The destinations of the main window's sidebar, in their order.
enum class SidebarDestination {
    dashboard,
    matters,
    leads,
    reference
};

// Every destination, in order.
QList<SidebarDestination> allSidebarDestinations();
// "dashboard", "matters", "leads", "reference".
QString sidebarDestinationRawValue(SidebarDestination destination);
// The destination with exactly that raw value; none for any other text (case matters).
std::optional<SidebarDestination> sidebarDestinationFromRawValue(const QString &rawValue);
