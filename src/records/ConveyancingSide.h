#pragma once

#include <QString>

#include <optional>

enum class ConveyancingSide {
    sale,
    purchase
};

// Sale when the lower-cased matter type contains "sale" anywhere (checked first), purchase when it
// contains "purchase", otherwise nothing. A plain substring test: "wholesale" is a sale.
std::optional<ConveyancingSide> conveyancingSide(const QString &matterType);
