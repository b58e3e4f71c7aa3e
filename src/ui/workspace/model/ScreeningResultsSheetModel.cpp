#include "ui/workspace/model/ScreeningResultsSheetModel.h"

#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/text/TextTrimming.h"
#include "screening/PEPEntry.h"
#include "screening/SanctionsEntry.h"
#include "screening/ScreeningSearchResults.h"

#include <QLocale>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Partial hits shown per list; the rest are counted.
constexpr qsizetype kShownPartials = 10;
// Offices shown per person; the rest are counted.
constexpr qsizetype kShownRoles = 2;

QString counted(qsizetype count, const QString &singular, const QString &plural)
{
    return QString::number(count) + u' ' + (count == 1 ? singular : plural);
}

template <typename Entry>
ScreeningOutcome outcomeOf(const QList<Entry> &exact, const QList<Entry> &fuzzy)
{
    if (!exact.isEmpty())
        return ScreeningOutcome::match;
    return fuzzy.isEmpty() ? ScreeningOutcome::clear : ScreeningOutcome::possibleMatch;
}

ScreeningResultsSheetModel::Badge badge(const QString &list, ScreeningOutcome outcome)
{
    switch (outcome) {
    case ScreeningOutcome::clear:
        break;
    case ScreeningOutcome::possibleMatch:
        return {list + u": possible"_s, outcome};
    case ScreeningOutcome::match:
        return {list + u": match"_s, outcome};
    }
    return {list + u": clear"_s, outcome};
}

std::optional<QString> scoreText(const std::optional<double> &score, bool exact)
{
    if (exact || !score)
        return std::nullopt;
    return u"score "_s + QLocale().toString(*score, 'f', 2);
}

void addIfPresent(QStringList &items, const std::optional<QString> &item)
{
    if (item && !item->isEmpty())
        items.append(*item);
}

ScreeningResultsSheetModel::Row sanctionsRow(const SanctionsEntry &entry, bool exact)
{
    QStringList items;
    addIfPresent(items, entry.type);
    if (entry.dateOfBirth && !entry.dateOfBirth->isEmpty())
        items.append(u"DOB "_s + *entry.dateOfBirth);
    addIfPresent(items, entry.citizenship);
    addIfPresent(items, entry.committees);
    ScreeningResultsSheetModel::Row row{entry.name, exact, scoreText(entry.score, exact), {}, std::nullopt};
    if (!items.isEmpty())
        row.lines.append(items.join(u" · "_s));
    return row;
}

QString pepDisplayName(const PEPEntry &entry)
{
    QString name;
    if (entry.name) {
        name = *entry.name;
    } else {
        QStringList parts;
        if (entry.firstName)
            parts.append(*entry.firstName);
        if (entry.lastName)
            parts.append(*entry.lastName);
        name = parts.join(u' ');
    }
    return name.isEmpty() ? u"Unknown"_s : name;
}

ScreeningResultsSheetModel::Row pepRow(const PEPEntry &entry, bool exact)
{
    ScreeningResultsSheetModel::Row row{pepDisplayName(entry), exact, scoreText(entry.score, exact), {}, std::nullopt};
    addIfPresent(row.lines, entry.personalTitle);
    const QList<PEPEntry::Role> roles = entry.roles.value_or(QList<PEPEntry::Role>{});
    for (const PEPEntry::Role &role : roles.first(std::min(roles.size(), kShownRoles))) {
        QStringList parts;
        addIfPresent(parts, role.title);
        addIfPresent(parts, role.organisation);
        if (!parts.isEmpty())
            row.lines.append(parts.join(u" — "_s));
    }
    if (roles.size() > kShownRoles)
        row.more = u"+ "_s + counted(roles.size() - kShownRoles, u"more role"_s, u"more roles"_s);
    return row;
}

template <typename Entry, typename MakeRow>
std::optional<ScreeningResultsSheetModel::Section> section(const QString &heading, const QList<Entry> &exact,
                                                           const QList<Entry> &fuzzy, MakeRow makeRow)
{
    if (exact.isEmpty() && fuzzy.isEmpty())
        return std::nullopt;
    ScreeningResultsSheetModel::Section shown{heading, {}, std::nullopt};
    for (const Entry &entry : exact)
        shown.rows.append(makeRow(entry, true));
    for (const Entry &entry : fuzzy.first(std::min(fuzzy.size(), kShownPartials)))
        shown.rows.append(makeRow(entry, false));
    if (fuzzy.size() > kShownPartials) {
        shown.more = u"+ "_s
            + counted(fuzzy.size() - kShownPartials, u"more partial match"_s, u"more partial matches"_s)
            + u" — see the JSON evidence file."_s;
    }
    return shown;
}

} // namespace

ScreeningResultsSheetModel::ScreeningResultsSheetModel(ScreeningRun run, const QString &operatorName, Confirm onConfirm,
                                                       std::function<void()> onCancel, QObject *parent)
    : ViewModel(parent), m_run(std::move(run)), m_onConfirm(std::move(onConfirm)), m_onCancel(std::move(onCancel)),
      m_operatorName(operatorName)
{ }

ScreeningResultsSheetModel::~ScreeningResultsSheetModel() = default;

QString ScreeningResultsSheetModel::summary() const
{
    return counted(m_run.parties.size(), u"party"_s, u"parties"_s) + u" screened against "_s + m_run.sanctionsListName()
        + u" and "_s + m_run.pepListName()
        + u" (Australian domestic PEPs only). Review the results, then confirm to record them against the "
          u"matter."_s;
}

ScreeningResultsSheetModel::Banner ScreeningResultsSheetModel::banner() const
{
    const ScreeningOutcome outcome = std::max(m_run.overallSanctionsOutcome(), m_run.overallPEPOutcome());
    switch (outcome) {
    case ScreeningOutcome::clear:
        break;
    case ScreeningOutcome::possibleMatch:
        return {outcome, u"Possible matches (partial)"_s,
                u"Only partial (fuzzy) matches were found. Review each one before recording."_s};
    case ScreeningOutcome::match:
        return {outcome, u"Potential match found"_s,
                u"At least one party matched an entry on the sanctions or PEP list. Review the matches below "
                u"before recording."_s};
    }
    return {outcome, u"No matches found"_s, u"All parties screened clear against both lists."_s};
}

std::optional<QString> ScreeningResultsSheetModel::staleBanner() const
{
    if (m_run.staleness.kind != ScreeningStaleness::Kind::stale)
        return std::nullopt;
    return u"List data is "_s + QString::number(m_run.staleness.days)
        + u" days old — consider re-running when updated"_s;
}

std::optional<QString> ScreeningResultsSheetModel::cacheLine() const
{
    if (!m_run.fromCache)
        return std::nullopt;
    return u"List data came from the local cache (offline at time of check)."_s;
}

QString ScreeningResultsSheetModel::coverageNote()
{
    return u"PEP list covers Australian domestic officials only — foreign and international PEPs are not "
           u"screened."_s;
}

QList<ScreeningResultsSheetModel::Card> ScreeningResultsSheetModel::cards() const
{
    QList<Card> cards;
    for (const PartyScreeningResult &party : m_run.parties) {
        Card card;
        card.partyName = party.partyName;
        card.sanctions = badge(u"Sanctions"_s, outcomeOf(party.sanctions.exact, party.sanctions.fuzzy));
        card.pep = badge(u"PEP"_s, outcomeOf(party.pep.exact, party.pep.fuzzy));
        card.sanctionsSection =
            section(u"Sanctions list"_s, party.sanctions.exact, party.sanctions.fuzzy, &sanctionsRow);
        card.pepSection = section(u"PEP list"_s, party.pep.exact, party.pep.fuzzy, &pepRow);
        card.noMatches = !card.sanctionsSection && !card.pepSection;
        cards.append(card);
    }
    return cards;
}

void ScreeningResultsSheetModel::setOperatorName(const QString &name)
{
    assign(m_operatorName, name, &ScreeningResultsSheetModel::operatorNameChanged);
}

bool ScreeningResultsSheetModel::offersReviewed() const
{
    return m_run.overallSanctionsOutcome() != ScreeningOutcome::clear
        || m_run.overallPEPOutcome() != ScreeningOutcome::clear;
}

bool ScreeningResultsSheetModel::canDecide() const
{
    return !m_isConfirming && !trimmedSpacesAndTabs(m_operatorName).isEmpty();
}

void ScreeningResultsSheetModel::confirm(ScreeningDisposition disposition)
{
    const QString name = trimmedSpacesAndTabs(m_operatorName).toString();
    if (name.isEmpty() || m_isConfirming)
        return;
    setConfirming(true);
    m_recording = m_onConfirm(name, disposition);
    whenFinished(this, m_recording, [this](const QFuture<void> &) { setConfirming(false); });
}

void ScreeningResultsSheetModel::cancel()
{
    if (!m_isConfirming && m_onCancel)
        m_onCancel();
}

void ScreeningResultsSheetModel::setConfirming(bool confirming)
{
    assign(m_isConfirming, confirming, &ScreeningResultsSheetModel::isConfirmingChanged);
}
