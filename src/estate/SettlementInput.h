#pragma once

#include "estate/Adjustment.h"
#include "estate/DefaultInterest.h"
#include "estate/LedgerItem.h"
#include "estate/RollupOverride.h"
#include "estate/SettlementEnumerations.h"
#include "estate/SourceItem.h"
#include "foundation/numbers/Decimal.h"
#include "records/PlainDate.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringView>

#include <optional>

// One conveyancing settlement as entered in a matter's field values: price, deposit and date, the
// outgoings to apportion, the disbursements and sources of funds, the default-interest claim and
// the manual rollup figures. The builders only read the map: they never write, log or fail; a
// missing or unreadable value takes its default or leaves its item out.
struct SettlementInput
{
    using FormValues = QHash<QString, QString>;

    QString matterRole = QStringLiteral("purchaser"); // "vendor" or "purchaser"
    PlainDate settlementDate;
    Decimal salePrice;
    Decimal depositPaid;
    QList<Adjustment> adjustments;
    QList<LedgerItem> ledgerItems;
    QMap<QString, RollupOverride> rollupOverrides; // by rollup key
    QList<SourceItem> sourceItems;
    std::optional<DefaultInterest> defaultInterest;
    PensionRebateConvention pensionRebateConvention = PensionRebateConvention::net;
    QString jurisdiction = QStringLiteral("NSW");

    // The whole input; none when neither price is other than 0 or there is no readable settlement date.
    static std::optional<SettlementInput> fromFormData(const FormValues &formData);

    // The ten rollup keys, in the order overrides are read.
    static const QStringList &rollupKeys();

    // Builders of the single items.
    static std::optional<Adjustment> councilRatesAdjustment(const FormValues &formData);
    static std::optional<Adjustment> waterRatesAdjustment(const FormValues &formData);
    static std::optional<Adjustment> strataLeviesAdjustment(const FormValues &formData);
    static std::optional<Adjustment> strataSinkingAdjustment(const FormValues &formData);
    static std::optional<Adjustment> strataSpecialLevyAdjustment(const FormValues &formData);
    static std::optional<Adjustment> landTaxAdjustment(const FormValues &formData, const PlainDate &settlementDate);
    static std::optional<Adjustment> waterUsageAdjustment(const FormValues &formData, const PlainDate &settlementDate);
    static PaidStatus paidStatus(const QString &prefix, const FormValues &formData);
    static QList<LedgerItem> transferFeeItems(const FormValues &formData, const PlainDate &settlementDate);
    static QList<LedgerItem> withholdingItems(const FormValues &formData, const Decimal &price,
                                              const PlainDate &settlementDate, const PlainDate &exchangeDate);
    static QMap<QString, RollupOverride> rollupOverridesFrom(const FormValues &formData);
    static QList<SourceItem> sourceItemsFrom(const FormValues &formData);
    static std::optional<DefaultInterest> defaultInterestFrom(const FormValues &formData);
    static QString matterRoleFrom(const FormValues &formData);
    static PensionRebateConvention pensionRebateConventionFrom(const FormValues &formData);

    // Value readers shared by the builders.
    // Money typed leniently: spaces and tabs trimmed, every "$", "," and space removed, "." as the
    // point; blank or unreadable text gives `defaultValue`.
    static Decimal decimal(const std::optional<QString> &text, const Decimal &defaultValue = Decimal());
    // The same reading without a default: none for blank or unreadable text.
    static std::optional<Decimal> money(QStringView text);
    // None for no text or empty text; otherwise the money reading with default 0.
    static std::optional<Decimal> optionalDecimal(const std::optional<QString> &text);
    // "yyyy-MM-dd", optionally followed by "T" or a space and a time "HH:mm[:ss[.fff|.ffffff]]" with
    // an optional "+hh:mm"/"-hh:mm" offset; only the date is kept. "Z" is not accepted.
    static std::optional<PlainDate> date(const std::optional<QString> &text);
    // "Z" as "+00:00" and a space after the date as "T"; none unless the result is an ISO date and
    // time ("yyyy-MM-ddTHH:mm[:ss[.f{1,6}]][±hh:mm]").
    static std::optional<QString> normalizedTimestamp(const QString &text);
    // Only the text "true", in any letter case, is true.
    static bool isTrue(const std::optional<QString> &text);
};
