// bench-libs: vellox_templates
// One edit of a large form: the computed-field fixed point of a 300-field template with 40
// computed fields, then the visibility conditions of every field. Target: well under 2 ms.
//
// There is no honest floor short of evaluating the same expressions, which is the work itself, so
// the figures are absolute: the medians of 5 repetitions of 200 edits, per edit, in CPU and wall
// time.
#include "FloorRatio.h"
#include "records/templates/ConditionEvaluator.h"
#include "records/templates/MatterTemplate.h"
#include "templates/ComputedFieldsEngine.h"

#include <benchmark/benchmark.h>

namespace {

// The benchmark's input, with the template and its values built together by makeForm(), because
// the expressions and conditions in matterTemplate name their operands by the keys held in values.
struct Form
{
    MatterTemplate matterTemplate;
    FieldValues values;
};

Form makeForm()
{
    Form form;
    MatterTemplate &t = form.matterTemplate;
    t.id = QStringLiteral("bench");
    t.name = QStringLiteral("Residential Sale");
    ScaleTier low;
    low.upTo = 100000;
    low.base = 500;
    ScaleTier high;
    high.base = 500;
    high.perThousand = 2.5;
    high.excessOver = 100000;
    ScaleDefinition fees;
    fees.tiers = {low, high};
    t.scales = QMap<QString, ScaleDefinition>{{QStringLiteral("fees"), fees}};

    // Picked by computed modulo the list's length, 14. Six of these read
    // transaction.exchange_date, the one value each measured edit changes, so removing or
    // reordering entries shifts how much of the form an edit moves.
    const QStringList expressions = {
        QStringLiteral("date_add(transaction.exchange_date, transaction.settlement_period)"),
        QStringLiteral("next_business_day(date_add(transaction.exchange_date, transaction.settlement_period))"),
        QStringLiteral("format_long_au(transaction.exchange_date)"),
        QStringLiteral("scale(transaction.price, fees)"),
        QStringLiteral("number_words(transaction.price)"),
        QStringLiteral("multiply(transaction.price, 0.1)"),
        QStringLiteral("join_non_empty({client.given_name}, {client.surname}, \" \")"),
        QStringLiteral("choose(client.is_company, \"the company\", \"the client\")"),
        QStringLiteral("Dear {client.given_name} {client.surname}"),
        QStringLiteral("uppercase({client.surname})"),
        QStringLiteral("years_between(client.dob, transaction.exchange_date)"),
        QStringLiteral("month_name(transaction.exchange_date)"),
        QStringLiteral("!client.is_company"),
        QStringLiteral("user_override_else(transaction.settlement_date_manual, "
                       "next_business_day(date_add(transaction.exchange_date, transaction.settlement_period)))"),
    };
    const QStringList conditions = {
        QStringLiteral("client.is_company == true"),
        QStringLiteral("client.type contains trust || client.type == company"),
        QStringLiteral("a.field_3 is_not_empty && client.is_company != yes"),
        QStringLiteral("notes is_empty"),
    };

    int computed = 0;
    // 15 blocks of 20 make the 300 fields, numbered b * 20 + f from 0 to 299. Both condition
    // indexes wrap at the length of the list, so a condition can be added without touching the
    // loops.
    for (int b = 0; b < 15; ++b) {
        TemplateBlock block;
        block.name = QStringLiteral("Block %1").arg(b);
        block.visibleWhen = conditions.at(b % conditions.size());
        for (int f = 0; f < 20; ++f) {
            TemplateField field;
            field.key = QStringLiteral("a.field_%1").arg(b * 20 + f);
            field.visibleWhen = conditions.at(f % conditions.size());
            // Matches f of 3, 10 and 17, which offers 45 places in 15 blocks. The cap is reached
            // in block 13: the blocks before it give 13 * 3 = 39, and its f of 3 takes the last.
            // The other 260 fields are plain inputs.
            if (f % 7 == 3 && computed < 40) {
                // Most computed fields feed on inputs; every fifth one on the computed field before it.
                field.computedFrom = computed % 5 == 4
                    ? QStringLiteral("join_non_empty({a.computed_%1}, {client.surname})").arg(computed - 1)
                    : expressions.at(computed % expressions.size());
                // Computed keys run from 0 to 39 without gaps, which lets a chained field name its
                // source as computed - 1. Field 9 joins a.computed_8, built from
                // expressions.at(8); since 8 % 5 is 3, the source is not chained itself, so chains
                // are one link deep.
                field.key = QStringLiteral("a.computed_%1").arg(computed);
                ++computed;
            } else {
                form.values.insert(field.key, QStringLiteral("value %1").arg(b * 20 + f));
            }
            block.fields.append(field);
        }
        t.blocks.append(block);
    }
    // Fill up to 40 computed fields among hidden fields.
    QList<TemplateField> hidden;
    // Keeps the total at 40 if the block count above is lowered: 10 blocks would give 30 computed
    // fields there and leave 10 to be added here.
    while (computed < 40) {
        TemplateField field;
        field.key = QStringLiteral("a.computed_%1").arg(computed);
        field.computedFrom = expressions.at(computed % expressions.size());
        hidden.append(field);
        ++computed;
    }
    t.hiddenFields = hidden;

    // All values are text, dates in ISO form. This January date lies outside the February range of
    // exchangeDate(), so every edit differs from the settled state.
    form.values.insert(QStringLiteral("transaction.exchange_date"), QStringLiteral("2026-01-20"));
    form.values.insert(QStringLiteral("transaction.settlement_period"), QStringLiteral("42"));
    form.values.insert(QStringLiteral("transaction.price"), QStringLiteral("1250000"));
    form.values.insert(QStringLiteral("client.given_name"), QStringLiteral("Alex"));
    form.values.insert(QStringLiteral("client.surname"), QStringLiteral("Citizen"));
    form.values.insert(QStringLiteral("client.dob"), QStringLiteral("1980-07-14"));
    form.values.insert(QStringLiteral("client.is_company"), QStringLiteral("false"));
    form.values.insert(QStringLiteral("client.type"), QStringLiteral("individual"));
    return form;
}

// The edit: a new exchange date, so every date-derived computed field moves.
QString exchangeDate(int edit)
{
    // The day is padded to two digits and cycles from 01 to 27, so the date is valid in February:
    // edit 0 gives 2026-02-01, edit 26 gives 2026-02-27 and edit 199 gives 2026-02-11.
    return QStringLiteral("2026-02-%1").arg(1 + edit % 27, 2, 10, QLatin1Char('0'));
}

void BM_OneEditFixedPoint(benchmark::State &state)
{
    Form form = makeForm();
    // Settle once, as the form would be before the edit.
    const auto settled = ComputedFieldsEngine::compute(form.matterTemplate, form.values, {}, 5);
    // Without this merge each edit would also have to fill in all the computed fields for the
    // first time, and more than the edit would be measured.
    for (auto it = settled.changes.cbegin(); it != settled.changes.cend(); ++it)
        form.values.insert(it.key(), it.value());

    // Taken once before the timing starts, so collecting the fields is not charged to the edits.
    const QList<TemplateField> fields = form.matterTemplate.allFields();
    const QString dateKey = QStringLiteral("transaction.exchange_date");
    int passes = 0;
    qsizetype changes = 0;
    bool converged = true;
    FloorRatio::AbsoluteSamples samples;
    for (auto _ : state) {
        for (int repetition = 0; repetition < 5; ++repetition) {
            samples.add(FloorRatio::perCall(200, [&](int edit) {
                // A fresh copy makes each edit start from the same settled form; otherwise the
                // results of one edit would feed the next. The cost of the copy is part of the
                // measured time.
                FieldValues values = form.values;
                values.insert(dateKey, exchangeDate(edit));
                const auto result = ComputedFieldsEngine::compute(form.matterTemplate, values, {}, 5);
                // The conditions below must see the recomputed values, so the changes are merged
                // before any of them is evaluated.
                for (auto it = result.changes.cbegin(); it != result.changes.cend(); ++it)
                    values.insert(it.key(), it.value());
                int visible = 0;
                for (const TemplateBlock &block : form.matterTemplate.blocks)
                    visible += ConditionEvaluator::evaluate(block.visibleWhen, values);
                for (const TemplateField &field : fields)
                    visible += ConditionEvaluator::evaluate(field.visibleWhen, values);
                // Uses the sum, so the compiler cannot drop the evaluations as having no effect.
                benchmark::DoNotOptimize(visible);
                // One edit that fails to converge keeps this false for the rest of the run, while
                // passes and changes are overwritten and describe the last edit.
                converged = converged && result.converged;
                passes = result.passes;
                changes = result.changes.size();
            }));
        }
    }
    // Returning here leaves out the counters and the samples, so figures from an unfinished fixed
    // point are not reported.
    if (!converged) {
        state.SkipWithError("did not converge");
        return;
    }
    state.counters["passes"] = passes;
    state.counters["changes"] = double(changes);
    samples.report(state, "edit");
}
// One iteration is enough because the body repeats the work itself. The library's own time column
// therefore covers the whole loop, not one edit.
BENCHMARK(BM_OneEditFixedPoint)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

// The supplied main creates no QCoreApplication, so the code measured here has to work without
// one.
BENCHMARK_MAIN();
