#include "ui/workspace/model/SettlementWriteBack.h"

#include <QSet>

bool SettlementWriteBack::isWriteBackKey(const QString &key)
{
    static const QSet<QString> kNamedKeys{
        QStringLiteral("rates.municipal_purchaser_allowance"),   QStringLiteral("rates.water_purchaser_allowance"),
        QStringLiteral("strata.levies_purchaser_allowance"),     QStringLiteral("adjustments.ewu_vendor_allowance"),
        QStringLiteral("adjustments.municipal_rates_purchaser"), QStringLiteral("adjustments.water_rates_purchaser"),
    };
    if (key.startsWith(QLatin1String("settlement.override.")))
        return false;
    for (const char *prefix : {"settlement.", "adjustment.", "ledger.", "source."}) {
        if (key.startsWith(QLatin1String(prefix)))
            return true;
    }
    return kNamedKeys.contains(key);
}

FieldValues SettlementWriteBack::writeBackValues(const FieldValues &computed)
{
    FieldValues kept;
    for (auto it = computed.cbegin(); it != computed.cend(); ++it) {
        if (isWriteBackKey(it.key()))
            kept.insert(it.key(), it.value());
    }
    return kept;
}

FieldValues SettlementWriteBack::updates(const FieldValues &computed, const FieldValues &formData)
{
    FieldValues result = writeBackValues(computed);
    for (auto it = formData.cbegin(); it != formData.cend(); ++it) {
        if (!it.value().isEmpty() && isWriteBackKey(it.key()) && !it.key().endsWith(QLatin1String("_override"))
            && !result.contains(it.key()))
            result.insert(it.key(), QString());
    }
    return result;
}
