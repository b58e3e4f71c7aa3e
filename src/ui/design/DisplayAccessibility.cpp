#include "ui/design/DisplayAccessibility.h"

namespace {

DisplayAccessibility &settings()
{
    static DisplayAccessibility current;
    return current;
}

} // namespace

const DisplayAccessibility &DisplayAccessibility::current()
{
    return settings();
}

void DisplayAccessibility::setCurrent(const DisplayAccessibility &changed)
{
    settings() = changed;
}
