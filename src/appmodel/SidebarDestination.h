#pragma once

#include "foundation/json/EnumCoding.h"

// The destinations of the main window's sidebar, in their order.
enum class SidebarDestination {
    dashboard,
    matters,
    leads,
    reference
};

template <>
struct EnumCoding<SidebarDestination>
{
    static constexpr auto table = RawValueTable<SidebarDestination, 4>({{
        {SidebarDestination::dashboard, "dashboard"},
        {SidebarDestination::matters, "matters"},
        {SidebarDestination::leads, "leads"},
        {SidebarDestination::reference, "reference"},
    }});
};
