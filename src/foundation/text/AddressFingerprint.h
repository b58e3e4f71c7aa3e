#pragma once

#include <QString>

#include <optional>

// A short, stable text ("v1:" and 16 lower-case hexadecimal digits) that changes whenever any part
// of a postal address changes. Stored in matter files and in Notion, so the recipe is fixed: a
// SHA-256 over a length-prefixed encoding of the six parts.
class AddressFingerprint final
{
public:
    // Absent and empty parts count the same; carriage returns become line feeds; nothing else is
    // normalised (spaces and letter case count).
    static QString compute(const std::optional<QString> &unit, const std::optional<QString> &street,
                           const std::optional<QString> &suburb, const std::optional<QString> &state,
                           const std::optional<QString> &postcode, const std::optional<QString> &country);

    AddressFingerprint() = delete;
};
