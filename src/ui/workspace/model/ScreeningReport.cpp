#include "ui/workspace/model/ScreeningReport.h"

#include "foundation/files/FileNameSanitizer.h"
#include "screening/ScreeningSummaryLines.h"

#include <QList>

#include <functional>

using Row = MatterSummaryPDFSnapshot::Row;

namespace {

QString listName(const QString &name, const std::optional<QString> &dataDate)
{
    const QString date = dataDate.value_or(QString()).left(10);
    return date.isEmpty() ? name : name + QStringLiteral(" (") + date + QLatin1Char(')');
}

QString freshnessText(const ScreeningStaleness &staleness)
{
    switch (staleness.kind) {
    case ScreeningStaleness::Kind::fresh:
        return QStringLiteral("List data current (updated within 14 days)");
    case ScreeningStaleness::Kind::stale:
        return QStringLiteral("WARNING: list data is ") + QString::number(staleness.days)
            + QStringLiteral(" days old — consider re-running when updated");
    case ScreeningStaleness::Kind::unknown:
        break;
    }
    return QStringLiteral("List data age unknown");
}

QString outcomeText(ScreeningOutcome outcome)
{
    switch (outcome) {
    case ScreeningOutcome::match:
        return QStringLiteral("Potential match");
    case ScreeningOutcome::possibleMatch:
        return QStringLiteral("Possible match (partial)");
    case ScreeningOutcome::clear:
        break;
    }
    return QStringLiteral("No match");
}

// Every exact hit, then at most ten partial ones and a row counting the rest.
template <typename Entry>
void addHits(QList<Row> &rows, const QString &list, const QList<Entry> &exact, const QList<Entry> &fuzzy,
             const std::function<QString(const Entry &)> &line)
{
    for (const Entry &entry : exact)
        rows.append({list + QStringLiteral(" exact match"), line(entry)});
    for (const Entry &entry : fuzzy.first(std::min<qsizetype>(fuzzy.size(), ScreeningReport::kPartialHitRows)))
        rows.append({list + QStringLiteral(" partial match"), line(entry)});
    if (fuzzy.size() > ScreeningReport::kPartialHitRows)
        rows.append({list + QStringLiteral(" partial matches"),
                     QStringLiteral("+ ") + QString::number(fuzzy.size() - ScreeningReport::kPartialHitRows)
                         + QStringLiteral(" more (see JSON evidence)")});
}

} // namespace

QString ScreeningReport::baseName(const QString &matterNumber, const QDateTime &checkedAt)
{
    return sanitizeFileNameComponent(matterNumber) + QStringLiteral("-Screening-")
        + checkedAt.toLocalTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

MatterSummaryPDFSnapshot ScreeningReport::snapshot(const ScreeningRun &run, const ScreeningCheckRecord &record,
                                                   const QString &matterNumber, const QString &matterTitle,
                                                   const QLocale &locale)
{
    const QString notProvided = QStringLiteral("Not provided by source");
    QList<Row> details = {
        {QStringLiteral("Matter Number"), matterNumber},
        {QStringLiteral("Matter Title"), matterTitle},
        {QStringLiteral("Operator"), record.operatorName},
        {QStringLiteral("Checked At"),
         locale.toString(run.checkedAt.toLocalTime(),
                         locale.dateFormat(QLocale::LongFormat) + QLatin1Char(' ')
                             + locale.timeFormat(QLocale::ShortFormat))},
        {QStringLiteral("Sanctions List"), listName(run.sanctionsListName(), run.sanctionsDataDate)},
        {QStringLiteral("Sanctions SHA-256"), run.sanctionsSHA256.value_or(notProvided)},
        {QStringLiteral("PEP List"), listName(run.pepListName(), run.pepDataDate)},
        {QStringLiteral("PEP List SHA-256"), run.pepSHA256.value_or(notProvided)},
        {QStringLiteral("Data Freshness"), freshnessText(run.staleness)},
        {QStringLiteral("PEP Scope"),
         QStringLiteral("PEP list covers Australian domestic officials only — foreign "
                        "and international PEPs are not screened.")},
    };
    if (record.disposition == ScreeningDisposition::reviewedNoTrueMatch)
        details.append(
            {QStringLiteral("Disposition"),
             QStringLiteral("Reviewed by ") + record.operatorName + QStringLiteral(" — assessed as no true match")});
    if (run.fromCache)
        details.append({QStringLiteral("Data Source"), QStringLiteral("Local cache (offline at time of check)")});

    MatterSummaryPDFSnapshot report;
    report.title = QStringLiteral("PEP & Sanctions Screening Report");
    report.subtitle = QStringLiteral("AML/CTF Tranche 2 Compliance");
    report.sections.append({QStringLiteral("Search Details"), details});
    for (const PartyScreeningResult &party : run.parties) {
        QList<Row> rows = {
            {QStringLiteral("Search Term"), party.partyName},
            {QStringLiteral("Sanctions Outcome"), outcomeText(party.sanctions.outcome())},
            {QStringLiteral("PEP Outcome"), outcomeText(party.pep.outcome())},
        };
        addHits<SanctionsEntry>(rows, QStringLiteral("Sanctions"), party.sanctions.exact, party.sanctions.fuzzy,
                                &ScreeningSummaryLines::sanctionsEntryLine);
        addHits<PEPEntry>(rows, QStringLiteral("PEP"), party.pep.exact, party.pep.fuzzy,
                          &ScreeningSummaryLines::pepEntryLine);
        report.sections.append({QStringLiteral("Party — ") + party.partyName, rows});
    }
    return report;
}
