#include "templates/ComputedFieldsEngine.h"

#include "templates/ComputedFieldEvaluator.h"
#include "templates/model/MatterTemplate.h"

namespace {

struct ComputedField
{
    QString key;
    QString expression;
};

QString withoutWhitespace(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (!c.isSpace())
            result += c;
    }
    return result;
}

// Sale and purchase templates put the settlement date on a business day even when the template
// still carries one of the older calendar-day expressions.
QString settlementDateExpression(const QString &expression)
{
    static const QString older = QStringLiteral("date_add(transaction.exchange_date,transaction.settlement_period)");
    static const QString olderWithOverride =
        QStringLiteral("user_override_else(transaction.settlement_date_manual,") + older + QLatin1Char(')');
    const QString compact = withoutWhitespace(expression);
    if (compact == older)
        return QStringLiteral("next_business_day(date_add(transaction.exchange_date, transaction.settlement_period))");
    if (compact == olderWithOverride)
        return QStringLiteral("user_override_else(transaction.settlement_date_manual, "
                              "next_business_day(date_add(transaction.exchange_date, transaction.settlement_period)))");
    return expression;
}

bool isSaleOrPurchase(const MatterTemplate &matterTemplate)
{
    const QString name = matterTemplate.name.toLower();
    return name.contains(QLatin1String("sale")) || name.contains(QLatin1String("purchase"));
}

} // namespace

ComputedFieldsEngine::Result ComputedFieldsEngine::compute(const MatterTemplate &matterTemplate,
                                                           const FieldValues &values,
                                                           const QSet<QString> &userEditedKeys, int maxPasses)
{
    // The order of MatterTemplate::allFields(), walked in place: copying every field of a large
    // template costs more than the whole computation.
    const bool rewritesSettlementDate = isSaleOrPurchase(matterTemplate);
    QList<ComputedField> computed;
    const auto collect = [&](const QList<TemplateField> &fields) {
        for (const TemplateField &field : fields) {
            if (!field.computedFrom)
                continue;
            QString expression = *field.computedFrom;
            if (rewritesSettlementDate && field.key == u"transaction.settlement_date")
                expression = settlementDateExpression(expression);
            computed.append({field.key, expression});
        }
    };
    for (const TemplateBlock &block : matterTemplate.blocks)
        collect(block.fields);
    if (matterTemplate.hiddenFields)
        collect(*matterTemplate.hiddenFields);

    Result result;
    if (maxPasses < 1)
        return result;
    if (computed.isEmpty()) {
        result.converged = true;
        result.passes = 1;
        return result;
    }

    FieldValues working = values;
    QSet<QString> changedInPass;
    for (int pass = 1; pass <= maxPasses; ++pass) {
        changedInPass.clear();
        for (const ComputedField &field : std::as_const(computed)) {
            // The evaluation is pure, so a user-edited field need not be evaluated at all.
            if (userEditedKeys.contains(field.key))
                continue;
            const std::optional<QString> value =
                ComputedFieldEvaluator::evaluate(field.expression, working, matterTemplate.scales);
            if (!value)
                continue;
            const auto current = working.constFind(field.key);
            if (current != working.cend() && *current == *value)
                continue;
            working.insert(field.key, *value);
            changedInPass.insert(field.key);
        }
        result.passes = pass;
        if (changedInPass.isEmpty()) {
            result.converged = true;
            break;
        }
    }

    for (const ComputedField &field : std::as_const(computed)) {
        if (userEditedKeys.contains(field.key))
            continue;
        if (!result.converged && changedInPass.contains(field.key)) {
            if (!result.unsettledKeys.contains(field.key))
                result.unsettledKeys.append(field.key);
            continue;
        }
        const auto now = working.constFind(field.key);
        if (now == working.cend())
            continue;
        const auto before = values.constFind(field.key);
        if (before == values.cend() || *before != *now)
            result.changes.insert(field.key, *now);
    }
    return result;
}
