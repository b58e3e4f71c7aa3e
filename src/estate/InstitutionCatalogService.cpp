/*
 * Loads a JSON list of institutions once and answers lookups and ranked searches from memory. The
 * first request starts a background read, requests made meanwhile wait for the same read, and its
 * result is applied to the lists and indexes in one step before the waiters are released.
 * Searching triggers the load itself and scores a copy of the candidates on the worker pool. The
 * direct lookups do not load anything, so they find nothing until a load has succeeded.
 */
#include "estate/InstitutionCatalogService.h"

#include "foundation/concurrency/FutureContinuation.h"

#include "foundation/concurrency/WorkerPool.h"
#include "foundation/files/AppPaths.h"
#include "foundation/logging/Logger.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QPromise>
#include <QScopeGuard>

#include <algorithm>

namespace {

// Names in the user's locale, ignoring case; equal names keep their order (the sorts are stable).
bool nameLess(const QCollator &collator, const InstitutionCatalogEntry &a, const InstitutionCatalogEntry &b)
{
    return collator.compare(a.name, b.name) < 0;
}

QCollator caseInsensitiveCollator()
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

// The score of one name text against the lower-cased query, or none.
std::optional<int> textScore(const QString &text, const QString &query)
{
    // Lower is better, and the query must already be lower-cased. For "bank", "Bank" scores 0,
    // "Bank of the North" 3, "Northern Savings Bank" 7 (5 plus word index 2) and "Riverbank" 10. A
    // query containing a space can't start a single word, so inside a name it scores 10.
    const QString lower = text.toLower();
    if (lower == query)
        return 0;
    if (lower.startsWith(query))
        return 3;
    const QStringList words = lower.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (words[i].startsWith(query))
            return int(5 + i);
    }
    if (lower.contains(query))
        return 10;
    return std::nullopt;
}

} // namespace

InstitutionCatalogService::InstitutionCatalogService(QString catalogPath, QObject *parent)
    : QObject(parent), m_catalogPath(std::move(catalogPath))
{ }

InstitutionCatalogService::~InstitutionCatalogService()
{
    m_reading.waitForFinished();
}

QString InstitutionCatalogService::bundledCatalogPath()
{
    const QString path = QDir(AppPaths::resourcesDirectory()).filePath(QStringLiteral("institutions.json"));
    // The empty path for a missing file is reported as an error by loadIfNeeded().
    return QFile::exists(path) ? path : QString();
}

QFuture<void> InstitutionCatalogService::loadIfNeeded()
{
    // The future also finishes when loading fails, so callers have to look at the loaded state or
    // the error. A failure leaves the service not loaded and not loading, and the next call tries
    // again.
    if (m_isLoaded)
        return QtFuture::makeReadyFuture();
    if (!m_loading) {
        if (m_catalogPath.isEmpty() || !QFile::exists(m_catalogPath)) {
            setLoadError(QStringLiteral("institutions.json was not found in the app bundle."));
            Logger::shared().error(QStringLiteral("institutions.json not found in app bundle"));
            return QtFuture::makeReadyFuture();
        }
        m_loading = true;
        // The job gets its own copy of the path and uses no member of the service while it reads.
        const QString path = m_catalogPath;
        continueOnContext(this, m_reading.run([path] { return readCatalog(path); }),
                          [this](const Snapshot &snapshot) { apply(snapshot); });
    }
    // Each caller gets its own promise, whether it started the read or joined it; apply() finishes
    // them all.
    auto waiter = std::make_shared<QPromise<void>>();
    waiter->start();
    m_waiting.append(waiter);
    return waiter->future();
}

InstitutionCatalogService::Snapshot InstitutionCatalogService::readCatalog(const QString &path)
{
    Snapshot snapshot;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        snapshot.error = file.errorString();
        return snapshot;
    }
    const qint64 size = file.size();
    // An empty file is not mapped, and a failed mapping also gives null; both fall back to
    // readAll().
    uchar *mapped = size > 0 ? file.map(0, size) : nullptr;
    // fromRawData() does not copy, so the bytes are valid only while the mapping exists. Declaring
    // file first makes it outlive them.
    const QByteArray bytes =
        mapped ? QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), size) : file.readAll();
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        snapshot.error = parseError.errorString();
        return snapshot;
    }
    if (!document.isArray()) {
        snapshot.error = QStringLiteral("Expected to decode an array but found an object instead.");
        return snapshot;
    }
    const QJsonArray array = document.array();
    snapshot.entries.reserve(array.size());
    snapshot.entriesById.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        auto entry = InstitutionCatalogEntry::fromJson(array.at(i), {QStringLiteral("Index %1").arg(i)});
        if (!entry) {
            // One bad entry rejects the whole catalog; the reset drops those already decoded, so
            // an error never comes with a partial list. The index in the message counts from 0.
            snapshot = Snapshot{};
            snapshot.error = entry.error().description();
            return snapshot;
        }
        snapshot.entries.append(std::move(*entry));
    }
    for (const InstitutionCatalogEntry &entry : std::as_const(snapshot.entries)) {
        // With a repeated id the last entry wins here, while the full list and the type lists keep
        // both.
        snapshot.entriesById.insert(entry.id, entry);
        snapshot.entriesByType[entry.type].append(entry);
    }
    return snapshot;
}

void InstitutionCatalogService::apply(const Snapshot &snapshot)
{
    m_loading = false;
    // Emptying the member first means a request made while the waiters are released joins a new
    // list, not the one being walked.
    const QList<std::shared_ptr<QPromise<void>>> waiting = std::exchange(m_waiting, {});
    // The guard runs on both ways out and after the members are set, so whoever waited sees the
    // final state.
    const auto release = qScopeGuard([&waiting] {
        for (const auto &waiter : waiting)
            waiter->finish();
    });
    if (snapshot.error) {
        setLoadError(snapshot.error);
        Logger::shared().error(QStringLiteral("Failed to decode institutions.json: ") + *snapshot.error);
        return;
    }
    m_entries = snapshot.entries;
    m_entriesById = snapshot.entriesById;
    m_entriesByType = snapshot.entriesByType;
    // The lists are filled before this emits isLoadedChanged, so a listener can read them at once.
    setLoaded(true);
    setLoadError(std::nullopt);
    Logger::shared().info(QStringLiteral("Institution catalog loaded: %1 entries across %2 types")
                              .arg(m_entries.size())
                              .arg(m_entriesByType.size()));
}

void InstitutionCatalogService::setLoaded(bool loaded)
{
    if (m_isLoaded == loaded)
        return;
    m_isLoaded = loaded;
    emit isLoadedChanged();
}

void InstitutionCatalogService::setLoadError(const std::optional<QString> &error)
{
    // Failing again with the same text emits nothing.
    if (m_loadError == error)
        return;
    m_loadError = error;
    emit loadErrorChanged();
}

QFuture<QList<InstitutionCatalogEntry>> InstitutionCatalogService::search(const QString &query,
                                                                          std::optional<InstitutionType> type)
{
    // The candidates are picked after the load has ended. If it failed the list is empty, and the
    // search gives no results rather than an error.
    return continueOnContext(this, loadIfNeeded(),
                             [this, type] {
                                 if (!type)
                                     return m_entries;
                                 return m_entriesByType.value(*type);
                             })
        .then(&workerPool(), [query](const QList<InstitutionCatalogEntry> &candidates) {
            return scoreEntries(query, candidates, kSearchLimit);
        });
}

std::optional<InstitutionCatalogEntry> InstitutionCatalogService::entry(int id) const
{
    const auto found = m_entriesById.constFind(id);
    if (found == m_entriesById.cend())
        return std::nullopt;
    return *found;
}

QList<InstitutionCatalogEntry> InstitutionCatalogService::entries(std::optional<InstitutionType> type) const
{
    // A type without entries falls back to the whole list here, whereas search() finds nothing for
    // it.
    QList<InstitutionCatalogEntry> list =
        type && m_entriesByType.contains(*type) ? m_entriesByType.value(*type) : m_entries;
    const QCollator collator = caseInsensitiveCollator();
    std::stable_sort(list.begin(), list.end(),
                     [&collator](const InstitutionCatalogEntry &a, const InstitutionCatalogEntry &b) {
                         return nameLess(collator, a, b);
                     });
    return list;
}

QList<InstitutionType> InstitutionCatalogService::availableTypes() const
{
    QList<InstitutionType> types;
    // The types come in the order of the enumeration, not of the catalog, and those without
    // entries are left out.
    for (InstitutionType type : allCases<InstitutionType>()) {
        if (!m_entriesByType.value(type).isEmpty())
            types.append(type);
    }
    return types;
}

QList<InstitutionCatalogEntry> InstitutionCatalogService::scoreEntries(const QString &query,
                                                                       const QList<InstitutionCatalogEntry> &candidates,
                                                                       int limit)
{
    const QString trimmed = query.trimmed();
    // An empty query would match everything, as every text starts with it. A negative limit would
    // turn into a huge number in the size_t conversions below.
    if (trimmed.isEmpty() || limit <= 0)
        return {};
    const QString lower = trimmed.toLower();
    QString compact = lower;
    compact.remove(QLatin1Char(' '));

    // The pointers refer to elements of candidates, which must not change until the chosen entries
    // are copied out at the end.
    std::vector<std::pair<int, const InstitutionCatalogEntry *>> scored;
    // Only a starting capacity, since every match is kept until the sort: a limit of 10 with 500
    // candidates reserves 20.
    scored.reserve(std::min<size_t>(size_t(limit) * 2, size_t(candidates.size())));
    for (const InstitutionCatalogEntry &candidate : candidates) {
        std::optional<int> best;
        // Keeps the lowest score over all fields: a name scoring 10 and a trading name scoring 3
        // make 3.
        const auto consider = [&best](std::optional<int> score) {
            if (score && (!best || *score < *best))
                best = score;
        };
        consider(textScore(candidate.name, lower));
        if (candidate.tradingName)
            consider(textScore(*candidate.tradingName, lower));
        if (candidate.abn) {
            // Both sides are compared without spaces, so "12 345" finds a number written "12 345
            // 678 901" with score 5. The full number scores 1, behind only an exact name.
            QString abn = candidate.abn->toLower();
            abn.remove(QLatin1Char(' '));
            if (abn == compact)
                consider(1);
            else if (abn.startsWith(compact))
                consider(5);
        }
        // An address match ranks low, and counts only if no other field scored better.
        if (candidate.postalAddress && candidate.postalAddress->toLower().contains(lower))
            consider(20);
        if (best)
            scored.emplace_back(*best, &candidate);
    }
    const QCollator collator = caseInsensitiveCollator();
    // Equal scores are ordered by name, and equal names stay in candidate order. The limit is
    // applied after sorting, so it cuts the weakest matches.
    std::stable_sort(scored.begin(), scored.end(), [&collator](const auto &a, const auto &b) {
        if (a.first != b.first)
            return a.first < b.first;
        return nameLess(collator, *a.second, *b.second);
    });
    QList<InstitutionCatalogEntry> result;
    for (size_t i = 0; i < scored.size() && i < size_t(limit); ++i)
        result.append(*scored[i].second);
    return result;
}
