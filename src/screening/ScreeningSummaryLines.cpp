#include "screening/ScreeningSummaryLines.h"

#include <QStringList>

#include <optional>

namespace ScreeningSummaryLines {

namespace {

const QString kPartSeparator = QStringLiteral(" — ");

void addIfNotEmpty(QStringList &parts, const std::optional<QString> &text, const QString &prefix = {})
{
    if (text && !text->isEmpty())
        parts.append(prefix + *text);
}

void addScore(QStringList &parts, const std::optional<double> &score)
{
    if (score)
        parts.append(QStringLiteral("score ") + QString::number(*score, 'f', 2));
}

QStringList partyNames(const ScreeningRun &run, bool (*wanted)(const PartyScreeningResult &))
{
    QStringList names;
    for (const PartyScreeningResult &party : run.parties) {
        if (wanted(party))
            names.append(party.partyName);
    }
    return names;
}

} // namespace

QString pepScreeningSummary(const ScreeningRun &run)
{
    const qsizetype count = run.parties.size();
    QString summary = QString::number(count) + (count == 1 ? QStringLiteral(" party") : QStringLiteral(" parties"))
        + QStringLiteral(" screened against ") + run.pepListName();
    const QString dataDate = run.pepDataDate.value_or(QString()).left(10);
    if (!dataDate.isEmpty())
        summary += QLatin1Char(' ') + dataDate;
    const QStringList exact =
        partyNames(run, [](const PartyScreeningResult &party) { return !party.pep.exact.isEmpty(); });
    if (!exact.isEmpty())
        return summary + QStringLiteral("; PEP match: ") + exact.join(QStringLiteral(", "));
    const QStringList partial = partyNames(
        run, [](const PartyScreeningResult &party) { return party.pep.exact.isEmpty() && !party.pep.fuzzy.isEmpty(); });
    if (!partial.isEmpty())
        summary += QStringLiteral("; possible PEP match (partial): ") + partial.join(QStringLiteral(", "));
    return summary;
}

QString sanctionsEntryLine(const SanctionsEntry &entry)
{
    QStringList parts{entry.name};
    addIfNotEmpty(parts, entry.type);
    addIfNotEmpty(parts, entry.dateOfBirth, QStringLiteral("DOB "));
    addIfNotEmpty(parts, entry.citizenship);
    addIfNotEmpty(parts, entry.committees);
    addScore(parts, entry.score);
    return parts.join(kPartSeparator);
}

QString pepEntryLine(const PEPEntry &entry)
{
    QStringList parts;
    if (entry.name) {
        parts.append(*entry.name);
    } else {
        QStringList names;
        if (entry.firstName)
            names.append(*entry.firstName);
        if (entry.lastName)
            names.append(*entry.lastName);
        parts.append(names.join(QLatin1Char(' ')));
    }
    addIfNotEmpty(parts, entry.personalTitle);
    if (entry.roles && !entry.roles->isEmpty()) {
        const PEPEntry::Role &role = entry.roles->first();
        QStringList office;
        addIfNotEmpty(office, role.title);
        addIfNotEmpty(office, role.organisation);
        if (!office.isEmpty())
            parts.append(office.join(kPartSeparator));
    }
    addScore(parts, entry.score);
    return parts.join(kPartSeparator);
}

} // namespace ScreeningSummaryLines
