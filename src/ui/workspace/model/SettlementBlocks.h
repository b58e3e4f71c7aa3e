#pragma once

#include "foundation/numbers/Decimal.h"
#include "records/PlainDate.h"
#include "records/templates/FieldValueText.h"
#include "records/templates/MatterTemplate.h"
#include "records/templates/TemplateBlock.h"
#include "records/templates/TemplateField.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// One row of a settlement block: a field on its own, or a start date beside its end date.
struct SettlementFieldRow
{
    TemplateField field;
    std::optional<TemplateField> endDate;

    // The row's identity: the key of its first field.
    const QString &id() const { return field.key; }
};

// The control a settlement block shows for a field of each type.
enum class SettlementFieldColumn {
    text,
    date,
    checkbox,
    menu,
};

// What the Settlement tab takes from the template: which blocks it shows, how their fields are laid
// out in rows, the council rating year and the scheduled water price its fill buttons write, and
// which help texts are folded away. Pure functions of the template and the matter's values.
class SettlementBlocks final
{
public:
    static inline const QString kSettlementDateKey = QStringLiteral("transaction.settlement_date");
    static inline const QString kRatesStartKey = QStringLiteral("rates.municipal_start_date");
    static inline const QString kRatesEndKey = QStringLiteral("rates.municipal_end_date");
    static inline const QString kWaterPriceKey = QStringLiteral("rates.water_cost_per_kl");
    // A help text of this many characters (grapheme clusters) or more starts folded.
    static constexpr int kFoldedHelpLength = 91;

    // The names of the blocks that count as settlement blocks when they leave the flag unset.
    static const QStringList &workspaceBlockNames();
    // The flag when set, else whether the name is one of workspaceBlockNames().
    static bool isSettlementBlock(const TemplateBlock &block);
    // The settlement blocks whose condition holds, in template order; none without a template.
    static QList<TemplateBlock> shownBlocks(const std::optional<MatterTemplate> &matterTemplate,
                                            const FieldValues &values);

    // The fields whose condition holds, in order, a "…start_date" date directly followed by its
    // "…end_date" date making one row.
    static QList<SettlementFieldRow> fieldRows(const TemplateBlock &block, const FieldValues &values);
    static SettlementFieldColumn column(TemplateFieldType type);

    // The price a kilolitre scheduled on the settlement date; none before the first price or
    // without a settlement date.
    static std::optional<Decimal> scheduledWaterPrice(const FieldValues &values);
    // The 1 July to 30 June rating year holding the settlement date; none without one.
    static std::optional<std::pair<PlainDate, PlainDate>> ratingYear(const FieldValues &values);

    // The field's help text when it has one that is not empty.
    static std::optional<QString> helpText(const TemplateField &field);
    // Whether the help text is long enough to be folded behind a toggle.
    static bool foldsHelp(const QString &help);

    // A truth value as the checkboxes read it: only "true", in any letter case.
    static bool isTicked(const FieldValues &values, const QString &key);
    // The stored date of `key`; none when it is missing or not an ISO date.
    static std::optional<PlainDate> dateValue(const FieldValues &values, const QString &key);
    // "yyyy-MM-dd", or the empty text for no date.
    static QString storedDate(const std::optional<PlainDate> &date);

    SettlementBlocks() = delete;
};
