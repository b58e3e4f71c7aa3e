#pragma once

#include "estatelib/Money.h"

#include <QJsonObject>
#include <QString>

// An amount paid to a spouse under the law of another jurisdiction, set off against the spouse's
// statutory legacy unless renounced. The jurisdiction is free text.
struct InterjurisdictionalOffset final
{
    QString jurisdiction;
    Money amountPaid;
    bool renounced = false;

    QJsonObject toJson() const;
    static tl::expected<InterjurisdictionalOffset, JsonDecodeError> fromJson(const QJsonValue &value,
                                                                             const QStringList &path = {});

    bool operator==(const InterjurisdictionalOffset &) const = default;
};

size_t qHash(const InterjurisdictionalOffset &value, size_t seed = 0);
