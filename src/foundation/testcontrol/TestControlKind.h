#pragma once

#include <QString>

#include <optional>

// What a control registered for automated interface tests is. Stored and compared by its text.
enum class TestControlKind {
    Button,
    MenuItem,
    Sheet,
    Action,
    TextField
};

// "button", "menuItem", "sheet", "action" or "textField".
QString testControlKindText(TestControlKind kind);
// The kind a text names (exact, case-sensitive), or none.
std::optional<TestControlKind> testControlKindFromText(const QString &text);
