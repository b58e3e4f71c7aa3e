#pragma once

#include <QString>

#include <optional>

// A stored ISO date ("2024-03-05", spaces and tabs around allowed) as the Australian day/month/year
// text "05/03/2024"; nothing for empty or malformed text.
std::optional<QString> australianDate(const QString &isoDate);
