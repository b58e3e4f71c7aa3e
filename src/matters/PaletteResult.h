#pragma once

#include "matters/PaletteAction.h"
#include "matters/PaletteMatterInput.h"

#include <QString>

#include <variant>

// One row of the command palette: a matter or an action.
class PaletteResult final
{
public:
    PaletteResult(PaletteMatterInput matter) : m_value(std::move(matter)) { }
    PaletteResult(PaletteAction action) : m_value(std::move(action)) { }

    bool isMatter() const { return std::holds_alternative<PaletteMatterInput>(m_value); }
    // Null when the row is of the other kind.
    const PaletteMatterInput *matter() const { return std::get_if<PaletteMatterInput>(&m_value); }
    const PaletteAction *action() const { return std::get_if<PaletteAction>(&m_value); }

    // "matter:" and the folder's path, or "action:" and the action's id.
    QString id() const;

private:
    std::variant<PaletteMatterInput, PaletteAction> m_value;
};
