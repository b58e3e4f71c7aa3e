#include "ui/workspace/model/SettlementBlocks.h"

#include "records/templates/ConditionEvaluator.h"

#include <QTextBoundaryFinder>

namespace {

struct ScheduledPrice
{
    PlainDate effectiveFrom;
    const char *pricePerKl;
};

// The drinking-water usage price a kilolitre, from the day each price takes effect.
constexpr ScheduledPrice kWaterUsagePrices[] = {
    {{2025, 10, 1}, "3.17"},
    {{2026, 7, 1}, "3.41"},
};

} // namespace

const QStringList &SettlementBlocks::workspaceBlockNames()
{
    static const QStringList names{
        QStringLiteral("Settlement Adjustments"),
        QStringLiteral("Settlement Adjustments (Raw Inputs)"),
        QStringLiteral("Strata Manager"),
        QStringLiteral("Existing Mortgage"),
        QStringLiteral("Outgoing Mortgagee"),
        QStringLiteral("GST at Settlement"),
        QStringLiteral("Default Interest (Late Settlement)"),
    };
    return names;
}

bool SettlementBlocks::isSettlementBlock(const TemplateBlock &block)
{
    if (block.settlementWorkspace)
        return *block.settlementWorkspace;
    return workspaceBlockNames().contains(block.name);
}

QList<TemplateBlock> SettlementBlocks::shownBlocks(const std::optional<MatterTemplate> &matterTemplate,
                                                   const FieldValues &values)
{
    QList<TemplateBlock> shown;
    if (!matterTemplate)
        return shown;
    for (const TemplateBlock &block : matterTemplate->blocks) {
        if (isSettlementBlock(block) && ConditionEvaluator::evaluate(block.visibleWhen, values))
            shown.append(block);
    }
    return shown;
}

QList<SettlementFieldRow> SettlementBlocks::fieldRows(const TemplateBlock &block, const FieldValues &values)
{
    QList<TemplateField> kept;
    for (const TemplateField &field : block.fields) {
        if (ConditionEvaluator::evaluate(field.visibleWhen, values))
            kept.append(field);
    }
    QList<SettlementFieldRow> rows;
    for (qsizetype i = 0; i < kept.size(); ++i) {
        const TemplateField &field = kept.at(i);
        const bool startsPair = field.type == TemplateFieldType::date && field.key.contains(u"start_date")
            && i + 1 < kept.size() && kept.at(i + 1).type == TemplateFieldType::date
            && kept.at(i + 1).key
                == QString(field.key).replace(QStringLiteral("start_date"), QStringLiteral("end_date"));
        if (startsPair) {
            rows.append({field, kept.at(i + 1)});
            ++i;
        } else {
            rows.append({field, std::nullopt});
        }
    }
    return rows;
}

SettlementFieldColumn SettlementBlocks::column(TemplateFieldType type)
{
    switch (type) {
    case TemplateFieldType::date:
        return SettlementFieldColumn::date;
    case TemplateFieldType::boolean:
    case TemplateFieldType::checkbox:
        return SettlementFieldColumn::checkbox;
    case TemplateFieldType::select:
        return SettlementFieldColumn::menu;
    default:
        return SettlementFieldColumn::text;
    }
}

std::optional<Decimal> SettlementBlocks::scheduledWaterPrice(const FieldValues &values)
{
    const std::optional<PlainDate> settlement = dateValue(values, kSettlementDateKey);
    if (!settlement)
        return std::nullopt;
    const ScheduledPrice *latest = nullptr;
    for (const ScheduledPrice &price : kWaterUsagePrices) {
        if (price.effectiveFrom <= *settlement && (!latest || latest->effectiveFrom < price.effectiveFrom))
            latest = &price;
    }
    if (!latest)
        return std::nullopt;
    return Decimal::parse(QString::fromLatin1(latest->pricePerKl)).value();
}

std::optional<std::pair<PlainDate, PlainDate>> SettlementBlocks::ratingYear(const FieldValues &values)
{
    const std::optional<PlainDate> settlement = dateValue(values, kSettlementDateKey);
    if (!settlement)
        return std::nullopt;
    const long startYear = settlement->month > 6 ? settlement->year : settlement->year - 1;
    return std::pair{PlainDate{startYear, 7, 1}, PlainDate{startYear + 1, 6, 30}};
}

std::optional<QString> SettlementBlocks::helpText(const TemplateField &field)
{
    if (!field.helpText || field.helpText->isEmpty())
        return std::nullopt;
    return field.helpText;
}

bool SettlementBlocks::foldsHelp(const QString &help)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, help);
    int characters = 0;
    while (finder.toNextBoundary() != -1) {
        if (++characters >= kFoldedHelpLength)
            return true;
    }
    return false;
}

bool SettlementBlocks::isTicked(const FieldValues &values, const QString &key)
{
    return FieldValueText::valueOrEmpty(values, key).compare(u"true", Qt::CaseInsensitive) == 0;
}

std::optional<PlainDate> SettlementBlocks::dateValue(const FieldValues &values, const QString &key)
{
    return PlainDate::fromIsoText(FieldValueText::valueOrEmpty(values, key));
}

QString SettlementBlocks::storedDate(const std::optional<PlainDate> &date)
{
    return date ? date->toString() : QString();
}
