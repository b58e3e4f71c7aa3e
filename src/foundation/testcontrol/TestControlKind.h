#pragma once

#include "foundation/json/EnumCoding.h"

// What a control registered for automated interface tests is. Stored and compared by its text.
enum class TestControlKind {
    button,
    menuItem,
    sheet,
    action,
    textField,
    dropTarget, // takes files as a drop would
};

template <>
struct EnumCoding<TestControlKind>
{
    static constexpr auto table = RawValueTable<TestControlKind, 6>({{
        {TestControlKind::button, "button"},
        {TestControlKind::menuItem, "menuItem"},
        {TestControlKind::sheet, "sheet"},
        {TestControlKind::action, "action"},
        {TestControlKind::textField, "textField"},
        {TestControlKind::dropTarget, "dropTarget"},
    }});
};
