#pragma once

#include <QString>

#include <functional>
#include <optional>

// One action of the command palette (new matter, settings ...), identified by `id`.
struct PaletteAction final
{
    QString id;
    QString title; // shown, and searched
    QString icon;  // symbol name
    std::optional<QString> shortcutHint;
    bool isEnabled = true;
    std::function<void()> perform;
};
