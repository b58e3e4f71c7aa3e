#pragma once

#include "foundation/numbers/Decimal.h"

#include <QDateTime>
#include <QString>

#include <optional>

// One published quarterly figure of the consumer price index.
struct CPIIndexEntry final
{
    QString quarter; // "2005-Q4"
    Decimal value;
    QDateTime publishedOn; // midnight UTC of the publication day
    std::optional<QString> convertedFromBase;

    bool operator==(const CPIIndexEntry &) const = default;
};

size_t qHash(const CPIIndexEntry &value, size_t seed = 0);
