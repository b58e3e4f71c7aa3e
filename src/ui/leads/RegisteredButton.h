#pragma once

#include "foundation/testcontrol/TestControlKind.h"
#include "ui/design/TestRegisteredModifier.h"

#include <QAbstractButton>
#include <QPointer>
#include <QString>

class TestControlRegistry;

// Registers `button` under `id` as a button whose invoke is a click.
inline void registerButton(QAbstractButton *button, const QString &id, TestControlRegistry &controls)
{
    QPointer<QAbstractButton> target(button);
    TestRegisteredModifier::attach(
        button, id, TestControlKind::button,
        [target] {
            if (target)
                target->click();
        },
        &controls);
}
