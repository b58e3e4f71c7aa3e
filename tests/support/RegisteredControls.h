#pragma once

#include "foundation/testcontrol/TestControlEntry.h"
#include "foundation/testcontrol/TestControlRegistry.h"

#include <QString>

#include <optional>

// Does what the control socket's invoke does: runs the action of the control registered under
// `id`; false when none is registered or it has no action.
inline bool invokeRegistered(const TestControlRegistry &controls, const QString &id)
{
    const std::optional<TestControlEntry> entry = controls.entry(id);
    if (!entry || !entry->invoke)
        return false;
    entry->invoke();
    return true;
}
