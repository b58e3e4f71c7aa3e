/*
 * Answers the desktop shell's search calls over D-Bus. The adaptor emits called() and passes each
 * call to the provider, which, except for launchSearch(), reads the store anew and filters or
 * looks up its entries. Both result questions run through search() and differ only in the
 * identifiers they admit. No results are kept between calls, so identifiers the shell sends back
 * are checked against the store as it is at that moment.
 */
#include "system/MatterSearchProvider.h"

#include "foundation/logging/Logger.h"

#include <QDBusMetaType>
#include <QHash>
#include <QSet>
#include <QUrlQuery>

namespace {

QStringList lowered(const QStringList &terms)
{
    QStringList result;
    for (const QString &term : terms) {
        // Blank terms are dropped, as an empty text is contained in every field: " Meier " and " "
        // leave just "meier".
        const QString trimmed = term.trimmed().toLower();
        if (!trimmed.isEmpty())
            result.append(trimmed);
    }
    return result;
}

QStringList search(const QList<MatterSearchStore::Entry> &entries, const QStringList &terms,
                   const std::function<bool(const QString &)> &admitted)
{
    const QStringList loweredTerms = lowered(terms);
    QStringList found;
    // matches() accepts every entry when there are no terms, so a blank search has to end here.
    if (loweredTerms.isEmpty())
        return found;
    for (const MatterSearchStore::Entry &entry : entries) {
        if (admitted(entry.identifier) && MatterSearchProvider::matches(entry, loweredTerms))
            found.append(entry.identifier);
    }
    return found;
}

} // namespace

MatterSearchProvider::MatterSearchProvider(QString storePath, UrlOpener openUrl, Launcher launch, QObject *parent)
    : QObject(parent), m_storePath(std::move(storePath)), m_openUrl(std::move(openUrl)), m_launch(std::move(launch))
{
    // Qt D-Bus can send GetResultMetas' return type only once it is registered.
    qDBusRegisterMetaType<QList<QVariantMap>>();
    // Owned by the provider as its child; Qt D-Bus finds adaptors among the children of the object
    // that is registered on the bus.
    new SearchProvider2Adaptor(*this);
}

MatterSearchProvider::~MatterSearchProvider() = default;

// Each term may match in a different field: number "12/24" with title "Meier" matches "12" and
// "meier" together, while one term found nowhere rules the entry out.
bool MatterSearchProvider::matches(const MatterSearchStore::Entry &entry, const QStringList &loweredTerms)
{
    for (const QString &term : loweredTerms) {
        bool found =
            entry.identifier.contains(term, Qt::CaseInsensitive) || entry.title.contains(term, Qt::CaseInsensitive);
        for (qsizetype i = 0; !found && i < entry.keywords.size(); ++i)
            found = entry.keywords.at(i).contains(term, Qt::CaseInsensitive);
        if (!found)
            return false;
    }
    return true;
}

QStringList MatterSearchProvider::initialResults(const QStringList &terms) const
{
    return search(MatterSearchStore::read(m_storePath), terms, [](const QString &) { return true; });
}

QStringList MatterSearchProvider::subsearchResults(const QStringList &previous, const QStringList &terms) const
{
    // The earlier results only narrow the search: the new terms are matched afresh, and a number
    // that has left the store since drops out.
    const QSet<QString> earlier(previous.cbegin(), previous.cend());
    return search(MatterSearchStore::read(m_storePath), terms,
                  [&earlier](const QString &identifier) { return earlier.contains(identifier); });
}

QList<QVariantMap> MatterSearchProvider::resultMetas(const QStringList &identifiers) const
{
    // Should the store hold an identifier twice, the later entry replaces the earlier one.
    QHash<QString, MatterSearchStore::Entry> byIdentifier;
    for (MatterSearchStore::Entry &entry : MatterSearchStore::read(m_storePath))
        byIdentifier.insert(entry.identifier, std::move(entry));
    QList<QVariantMap> metas;
    for (const QString &identifier : identifiers) {
        const auto found = byIdentifier.constFind(identifier);
        // Results keep the order asked for, and unknown identifiers are skipped, so the list can
        // be shorter than the request.
        if (found == byIdentifier.constEnd())
            continue;
        QVariantMap meta{{QStringLiteral("id"), found->identifier},
                         {QStringLiteral("name"), found->title},
                         {QStringLiteral("gicon"), QString::fromLatin1(kApplicationIcon)}};
        if (!found->description.isEmpty())
            meta.insert(QStringLiteral("description"), found->description);
        metas.append(meta);
    }
    return metas;
}

QUrl MatterSearchProvider::matterUrl(const QString &matterNumber)
{
    QUrl url;
    url.setScheme(QStringLiteral("vellox"));
    QUrlQuery query;
    // QUrlQuery escapes an & in the number, which would otherwise start a second query item.
    query.addQueryItem(QStringLiteral("matter"), matterNumber);
    url.setQuery(query);
    return url;
}

void MatterSearchProvider::activate(const QString &identifier)
{
    bool known = false;
    for (const MatterSearchStore::Entry &entry : MatterSearchStore::read(m_storePath))
        known = known || entry.identifier == identifier;
    // The identifier comes from the bus, so it must be in the store before a link is built from
    // it; the log takes at most its first 64 characters.
    if (!known) {
        Logger::shared().warning(QStringLiteral("Search: no matter %1 to open").arg(identifier.left(64)));
        return;
    }
    Logger::shared().info(QStringLiteral("Spotlight open request for a matter (search provider)"));
    // Calling an empty std::function throws, hence the test; without an opener the request is only
    // logged.
    if (m_openUrl)
        m_openUrl(matterUrl(identifier));
}

void MatterSearchProvider::launchSearch()
{
    if (m_launch)
        m_launch();
}

SearchProvider2Adaptor::SearchProvider2Adaptor(MatterSearchProvider &provider)
    : QDBusAbstractAdaptor(&provider), m_provider(provider)
{ }

// The slot names and parameter types of this class are what callers see on the bus, so changing
// one breaks the shell's calls.
QStringList SearchProvider2Adaptor::GetInitialResultSet(const QStringList &terms)
{
    emit m_provider.called();
    return m_provider.initialResults(terms);
}

QStringList SearchProvider2Adaptor::GetSubsearchResultSet(const QStringList &previousResults, const QStringList &terms)
{
    emit m_provider.called();
    return m_provider.subsearchResults(previousResults, terms);
}

QList<QVariantMap> SearchProvider2Adaptor::GetResultMetas(const QStringList &identifiers)
{
    emit m_provider.called();
    return m_provider.resultMetas(identifiers);
}

// The terms and the timestamp go unused but have to stay, being part of the method's D-Bus
// signature.
void SearchProvider2Adaptor::ActivateResult(const QString &identifier, const QStringList &, uint)
{
    emit m_provider.called();
    m_provider.activate(identifier);
}

// The typed terms are not passed on: the application is started without them.
void SearchProvider2Adaptor::LaunchSearch(const QStringList &, uint)
{
    emit m_provider.called();
    m_provider.launchSearch();
}
