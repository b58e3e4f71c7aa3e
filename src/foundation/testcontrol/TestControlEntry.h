#pragma once

#include "foundation/testcontrol/TestControlKind.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <functional>

// One control on screen, as the test control registry holds it.
struct TestControlEntry
{
    QString id; // the control's dotted identifier, e.g. "dashboard.new_matter"
    TestControlKind kind = TestControlKind::button;
    QUuid ownerToken;             // the on-screen instance that wrote the entry
    bool isEnabled = true;        // the control's enabled state when last written
    QDateTime lastUpdatedAt;      // when the entry was last written
    std::function<void()> invoke; // performs the control (main thread)
};
