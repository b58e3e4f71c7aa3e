#pragma once

#include <QString>

// One choice of a role person picker: a client of the matter by its number (1-based) and the name
// shown for it. Equal when both members are.
struct PersonPickerClient final
{
    int index = 1;
    QString name;

    bool operator==(const PersonPickerClient &) const = default;
};
