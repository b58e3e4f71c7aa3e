#include "matters/MatterSearchService.h"

#include "foundation/concurrency/FreeOnWorker.h"
#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/concurrency/WorkerPool.h"
#include "foundation/concurrency/WorkerPriority.h"
#include "foundation/logging/Logger.h"
#include "foundation/settings/ConfigurationService.h"
#include "foundation/text/MatterFolderName.h"
#include "foundation/text/SearchFolding.h"
#include "foundation/text/StringPool.h"
#include "matters/MatterFileSupport.h"
#include "matters/MatterSpotlightIndexer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QSemaphore>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <utility>
#include <vector>

namespace {

struct FoldedScan
{
    QList<MatterSearchResult> entries;
    QList<FoldedTextFields> folded;
    QList<MatterDashboardFacts> facts;
    qsizetype found = 0; // how many of the entries the scan itself found (the rest came before it)
    MatterNumberOrder numbers;
};

FoldedTextFields foldedFields(const MatterSearchResult &entry)
{
    return FoldedTextFields{entry.matterNumber, entry.matterTitle, entry.matterType, entry.clientNames,
                            entry.propertyAddress};
}

// A scan's entries, or none when its root cannot be listed. Shared, so that the main thread can
// take the lists out of the future that carries them: the result the future still holds when it
// goes (on whichever thread lets go of it last) is then empty.
using ScanResult = std::shared_ptr<FoldedScan>;

ScanResult scanAndFold(const QString &root, const MatterMetadataSource &source, bool finalised)
{
    auto entries = MatterSearchService::scanMattersRoot(root, source);
    if (!entries)
        return nullptr;
    auto scan = std::make_shared<FoldedScan>();
    scan->entries = std::move(entries->entries);
    scan->facts = std::move(entries->facts);
    scan->found = scan->entries.size();
    scan->folded.reserve(scan->entries.size());
    for (MatterSearchResult &entry : scan->entries) {
        entry.isFinalised = finalised;
        scan->folded.append(foldedFields(entry));
    }
    // The finalised entries are ordered with the active ones they join.
    if (!finalised)
        scan->numbers = MatterNumberOrder::of(scan->entries);
    // What reading every folder took in passing is freed by now: it goes back to the system.
    releaseFreedMemory();
    return scan;
}

FoldedScan take(const ScanResult &scan)
{
    return scan ? std::move(*scan) : FoldedScan();
}

void freeOnWorker(FutureSynchronizer &work, FoldedScan scan)
{
    freeOnWorker(work, false, std::move(scan.entries), std::move(scan.folded), std::move(scan.facts));
}

// What the scan reads of one path, with one statx. The dates are in UTC: QFileInfo gives local
// times, and turning each one into local time consults the time zone again, which over 50,000
// folders costs more than the look-up itself.
struct PathStatus
{
    bool exists = false;
    bool isDirectory = false;
    bool isLink = false;
    std::optional<QDateTime> created;
    std::optional<QDateTime> modified;
};

PathStatus pathStatus(const QString &path, bool followLinks)
{
    struct statx status = {};
    if (::statx(AT_FDCWD, QFile::encodeName(path).constData(), followLinks ? 0 : AT_SYMLINK_NOFOLLOW,
                STATX_TYPE | STATX_BTIME | STATX_MTIME, &status)
        != 0)
        return {};
    const auto date = [](const statx_timestamp &time) {
        return QDateTime::fromMSecsSinceEpoch(qint64(time.tv_sec) * 1000 + time.tv_nsec / 1'000'000, Qt::UTC);
    };
    PathStatus result;
    result.exists = true;
    result.isDirectory = S_ISDIR(status.stx_mode);
    result.isLink = S_ISLNK(status.stx_mode);
    if (status.stx_mask & STATX_BTIME)
        result.created = date(status.stx_btime);
    if (status.stx_mask & STATX_MTIME)
        result.modified = date(status.stx_mtime);
    return result;
}

// The later of a folder's modification date (read already) and its metadata file's.
std::optional<QDateTime> laterActivity(std::optional<QDateTime> folderModified,
                                       const std::optional<QString> &metadataFile)
{
    if (metadataFile) {
        if (const auto modified = pathStatus(*metadataFile, true).modified;
            modified && (!folderModified || *modified > *folderModified))
            return modified;
    }
    return folderModified;
}

// The first `limit` entries whose folded fields hold the folded query, in index order; none once
// `latest` (when given) no longer names search `asked`.
std::optional<QList<MatterSearchResult>> firstMatches(const QString &folded, const QList<MatterSearchResult> &entries,
                                                      const QList<FoldedTextFields> &fields, qsizetype limit,
                                                      const std::atomic<int> *latest = nullptr, int asked = 0)
{
    constexpr qsizetype kEntriesBetweenChecks = 1024;
    QList<MatterSearchResult> found;
    for (qsizetype i = 0; i < entries.size() && i < fields.size() && found.size() < limit; ++i) {
        if (latest && i % kEntriesBetweenChecks == 0 && latest->load() != asked)
            return std::nullopt;
        if (fields.at(i).anyContains(folded))
            found.append(entries.at(i));
    }
    return found;
}

bool isLegacyNumberToken(const QString &token)
{
    const QList<uint> codePoints = token.toUcs4();
    if (codePoints.size() < 5 || codePoints.size() > 16)
        return false;
    bool hasNumber = false;
    for (const uint c : codePoints) {
        if (QChar::isNumber(c))
            hasNumber = true;
        else if (!QChar::isLetter(c) && c != '-')
            return false;
    }
    return hasNumber;
}

} // namespace

MatterSearchService::MatterSearchService(ConfigurationService &configuration, MatterMetadataSource source,
                                         MatterSpotlightIndexer &indexer, QObject *parent)
    : QObject(parent), m_configuration(configuration), m_source(std::move(source)), m_indexer(indexer)
{ }

MatterSearchService::~MatterSearchService() = default;

void MatterSearchService::setIsIndexing(bool value)
{
    if (m_isIndexing == value)
        return;
    m_isIndexing = value;
    emit isIndexingChanged();
}

void MatterSearchService::setHasFinishedInitialIndex(bool value)
{
    if (m_hasFinishedInitialIndex == value)
        return;
    m_hasFinishedInitialIndex = value;
    emit hasFinishedInitialIndexChanged();
}

void MatterSearchService::setMattersRootUnreachable(bool value)
{
    if (m_mattersRootUnreachable == value)
        return;
    m_mattersRootUnreachable = value;
    emit mattersRootUnreachableChanged();
}

void MatterSearchService::setIndexedMatters(QList<MatterSearchResult> matters, QList<FoldedTextFields> folded,
                                            QList<MatterDashboardFacts> facts, MatterNumberOrder numbers)
{
    // The old index goes in one job, after which the memory it held is returned to the system.
    QList<FoldedTextFields> oldFolded = std::exchange(m_foldedFields, std::move(folded));
    if (m_indexedMatters == matters && m_dashboardFacts == facts) {
        freeOnWorker(m_work, true, std::move(oldFolded), std::move(matters), std::move(facts), std::move(numbers));
        return;
    }
    freeOnWorker(m_work, true, std::move(oldFolded), std::exchange(m_indexedMatters, std::move(matters)),
                 std::exchange(m_dashboardFacts, std::move(facts)), std::exchange(m_numbers, std::move(numbers)));
    emit indexedMattersChanged();
}

void MatterSearchService::advanceGeneration()
{
    ++m_indexGeneration;
    emit indexGenerationChanged();
}

void MatterSearchService::refreshSpotlight()
{
    m_indexer.refresh(m_indexedMatters);
}

QFuture<void> MatterSearchService::buildIndex()
{
    advanceGeneration();
    const int generation = m_indexGeneration;
    const std::optional<QString> root = m_configuration.mattersRootPath();
    if (!root) {
        setHasFinishedInitialIndex(true);
        setMattersRootUnreachable(false);
        return QtFuture::makeReadyFuture();
    }
    setIsIndexing(true);

    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    const QFuture<void> built = promise->future();
    m_lastBuild = built;
    const MatterMetadataSource source = m_source;
    QFuture<ScanResult> scan = m_configuration.mattersRootPath()
        ? m_work.run([root = *root, source] { return scanAndFold(root, source, false); })
        : QtFuture::makeReadyFuture(ScanResult());

    continueOnContext(this, scan, [this, generation, root = *root, promise, source](const ScanResult &active) {
        FoldedScan activeEntries = take(active);
        if (generation != m_indexGeneration) {
            freeOnWorker(m_work, std::move(activeEntries));
            finishBuild(*promise);
            return;
        }
        const qsizetype count = activeEntries.entries.size();
        setMattersRootUnreachable(!active);
        setIndexedMatters(std::move(activeEntries.entries), std::move(activeEntries.folded),
                          std::move(activeEntries.facts), std::move(activeEntries.numbers));
        setHasFinishedInitialIndex(true);
        setIsIndexing(false);
        if (active)
            Logger::shared().info(QStringLiteral("Matter search index built: %1 active matters").arg(count));
        else
            Logger::shared().warning(QStringLiteral("Matter search index: matters root unreachable at ") + root);
        refreshSpotlight();

        const std::optional<QString> finalisedRoot = m_configuration.finalisedMattersRootPath();
        if (!finalisedRoot) {
            finishBuild(*promise);
            return;
        }
        // The worker also puts the active entries in front, so that the main thread only swaps the
        // lists. While the generation is still this build's, the index holds exactly those entries.
        const QFuture<ScanResult> finalisedScan =
            m_work.run([finalisedRoot = *finalisedRoot, source, active = m_indexedMatters, folded = m_foldedFields,
                        facts = m_dashboardFacts] {
                auto whole = std::make_shared<FoldedScan>(FoldedScan{active, folded, facts, 0, {}});
                if (const ScanResult finalised = scanAndFold(finalisedRoot, source, true)) {
                    whole->entries.append(finalised->entries);
                    whole->folded.append(finalised->folded);
                    whole->facts.append(finalised->facts);
                    whole->found = finalised->found;
                    whole->numbers = MatterNumberOrder::of(whole->entries);
                }
                return whole;
            });
        continueOnContext(this, finalisedScan, [this, generation, promise](const ScanResult &finalised) {
            FoldedScan whole = take(finalised);
            if (generation == m_indexGeneration) {
                if (whole.found > 0)
                    setIndexedMatters(std::move(whole.entries), std::move(whole.folded), std::move(whole.facts),
                                      std::move(whole.numbers));
                Logger::shared().info(QStringLiteral("Matter search index: +%1 finalised matters").arg(whole.found));
                refreshSpotlight();
            }
            freeOnWorker(m_work, std::move(whole));
            finishBuild(*promise);
        });
    });
    return built;
}

void MatterSearchService::finishBuild(QPromise<void> &promise)
{
    promise.finish();
    // An older build ending while a newer one runs is no end of building.
    if (!isBuilding())
        emit buildFinished();
}

void MatterSearchService::upsert(const MatterSearchResult &result)
{
    advanceGeneration();
    replaceEntry(result, foldedFields(result), {}, Placement::atEnd);
}

void MatterSearchService::replaceEntry(const MatterSearchResult &result, const FoldedTextFields &folded,
                                       const MatterDashboardFacts &facts, Placement placement)
{
    // Changed in place: the lists are copied only when another holder shares them.
    const QString folder = QDir::cleanPath(result.folderURL);
    const QStringView name = QStringView(folder).mid(folder.lastIndexOf(QLatin1Char('/')) + 1);
    const auto isFolder = [&](qsizetype i) {
        const QString &candidate = m_indexedMatters.at(i).folderURL;
        // Only a path that holds the folder's name can be the folder once cleaned.
        return candidate.contains(name) && QDir::cleanPath(candidate) == folder;
    };
    m_foldedFields.resize(m_indexedMatters.size());
    m_dashboardFacts.resize(m_indexedMatters.size());
    QList<qsizetype> places;
    for (qsizetype i = 0; i < m_indexedMatters.size(); ++i) {
        if (isFolder(i))
            places.append(i);
    }
    // Where the entry goes: the end, or the first entry of its folder for a save.
    const bool inPlace = placement == Placement::inPlace && !places.isEmpty();
    const qsizetype at = inPlace ? places.constFirst() : m_indexedMatters.size() - 1;
    MatterSearchResult replacement = result;
    if (inPlace)
        replacement.id = m_indexedMatters.at(at).id; // the same matter in the same place
    if (places.size() == 1 && places.constFirst() == at && m_indexedMatters.at(at) == replacement
        && m_dashboardFacts.at(at) == facts)
        return;
    for (qsizetype p = places.size() - 1; p >= 0; --p) {
        const qsizetype i = places.at(p);
        if (inPlace && i == at)
            continue;
        m_numbers.erase(i, true);
        m_indexedMatters.removeAt(i);
        m_foldedFields.removeAt(i);
        m_dashboardFacts.removeAt(i);
    }
    if (inPlace) {
        m_numbers.erase(at, false);
        m_indexedMatters[at] = std::move(replacement);
        m_foldedFields[at] = folded;
        m_dashboardFacts[at] = facts;
        m_numbers.insert(at, m_indexedMatters);
    } else {
        m_indexedMatters.append(std::move(replacement));
        m_foldedFields.append(folded);
        m_dashboardFacts.append(facts);
        m_numbers.insert(m_indexedMatters.size() - 1, m_indexedMatters);
    }
    emit indexedMattersChanged();
}

QFuture<void> MatterSearchService::refreshEntry(const QString &folder, Refresh refresh)
{
    const int generation = m_indexGeneration;
    const MatterMetadataSource source = m_source;
    struct Found
    {
        FolderEntry read;
        FoldedTextFields folded;
    };
    const QFuture<std::optional<Found>> read = m_work.run([folder, source]() -> std::optional<Found> {
        std::optional<FolderEntry> entry = folderEntry(folder, source);
        if (!entry)
            return std::nullopt;
        FoldedTextFields folded = foldedFields(entry->entry);
        return Found{std::move(*entry), std::move(folded)};
    });
    return continueOnContext(this, read, [this, generation, refresh](const std::optional<Found> &found) {
        // A build or upsert since then knows better.
        if (!found || generation != m_indexGeneration)
            return;
        replaceEntry(found->read.entry, found->folded, found->read.facts,
                     refresh == Refresh::inPlace ? Placement::inPlace : Placement::atEnd);
        if (refresh == Refresh::publish)
            refreshSpotlight();
    });
}

void MatterSearchService::folderRenamed(const QString &from, const QString &to, const QString &title)
{
    const QString old = QDir::cleanPath(from);
    const QString renamed = QDir::cleanPath(to);
    qsizetype at = -1;
    for (qsizetype i = 0; i < m_indexedMatters.size() && at < 0; ++i) {
        if (QDir::cleanPath(m_indexedMatters.at(i).folderURL) == old)
            at = i;
    }
    if (at < 0)
        return;
    // Overtakes a running build as an upsert does: its scan may still hold the old path.
    advanceGeneration();
    m_foldedFields.resize(m_indexedMatters.size());
    m_dashboardFacts.resize(m_indexedMatters.size());
    MatterSearchResult &entry = m_indexedMatters[at];
    entry.folderURL = to;
    entry.matterTitle = title;
    m_foldedFields[at] = foldedFields(entry);
    // An entry already read at the new path (a refresh that came first) is the same matter.
    for (qsizetype i = m_indexedMatters.size() - 1; i >= 0; --i) {
        if (i != at && QDir::cleanPath(m_indexedMatters.at(i).folderURL) == renamed) {
            m_numbers.erase(i, true);
            m_indexedMatters.removeAt(i);
            m_foldedFields.removeAt(i);
            m_dashboardFacts.removeAt(i);
        }
    }
    emit indexedMattersChanged();
    refreshSpotlight();
}

QList<PaletteMatterInput> MatterSearchService::paletteMatters() const
{
    QList<PaletteMatterInput> matters;
    matters.reserve(m_indexedMatters.size());
    for (qsizetype i = 0; i < m_indexedMatters.size(); ++i) {
        const MatterSearchResult &entry = m_indexedMatters.at(i);
        matters.append(PaletteMatterInput{entry.matterNumber, entry.matterTitle, entry.matterType, entry.clientNames,
                                          entry.folderURL, std::nullopt, m_foldedFields.value(i)});
    }
    return matters;
}

void MatterSearchService::search(const QString &query)
{
    ++*m_latestSearch; // overtakes a search on the worker
    publishSearchResults(query.isEmpty() ? QList<MatterSearchResult>()
                                         : *firstMatches(foldedForSearch(query), m_indexedMatters, m_foldedFields,
                                                         kMaximumSearchResults));
}

QFuture<void> MatterSearchService::searchOnWorker(const QString &query)
{
    if (query.isEmpty()) {
        search(query);
        return QtFuture::makeReadyFuture();
    }
    const int asked = ++*m_latestSearch;
    // The lists are shared with the index, not copied; a build or upsert meanwhile leaves them be.
    const QFuture<std::optional<QList<MatterSearchResult>>> found =
        m_work.run([query, entries = m_indexedMatters, fields = m_foldedFields, latest = m_latestSearch, asked] {
            if (latest->load() != asked)
                return std::optional<QList<MatterSearchResult>>();
            return firstMatches(foldedForSearch(query), entries, fields, kMaximumSearchResults, latest.get(), asked);
        });
    return continueOnContext(this, found, [this, asked](const std::optional<QList<MatterSearchResult>> &matches) {
        if (matches && asked == m_latestSearch->load())
            publishSearchResults(*matches);
    });
}

void MatterSearchService::publishSearchResults(const QList<MatterSearchResult> &found)
{
    if (found == m_searchResults)
        return;
    m_searchResults = found;
    emit searchResultsChanged();
}

QList<qsizetype> MatterSearchService::indexedPositions(const QString &matterNumber) const
{
    return m_numbers.positions(matterNumber, m_indexedMatters);
}

std::optional<QString> MatterSearchService::clientNames(const QString &matterNumber) const
{
    const QList<qsizetype> found = indexedPositions(matterNumber);
    if (found.isEmpty())
        return std::nullopt;
    const QString &names = m_indexedMatters.at(found.constFirst()).clientNames;
    return names.isEmpty() ? std::nullopt : std::optional<QString>(names);
}

std::optional<QString> MatterSearchService::indexedFolderURL(const QString &matterNumber) const
{
    const QList<qsizetype> found = indexedPositions(matterNumber);
    return found.isEmpty() ? std::nullopt : std::optional<QString>(m_indexedMatters.at(found.constFirst()).folderURL);
}

std::optional<QString> MatterSearchService::firstMatterFolder(const QString &matterNumber, const QString &root)
{
    const auto names = MatterFileSupport::listDirectory(root, false);
    if (!names)
        return std::nullopt;
    const QDir dir(root);
    for (const QString &name : *names) {
        if (name != matterNumber && !name.startsWith(matterNumber + QLatin1Char(' ')))
            continue;
        const QString folder = dir.filePath(name);
        const QFileInfo info(folder);
        if (info.isSymLink()) {
            Logger::shared().warning(QStringLiteral("MatterSearchService: not opening ") + folder
                                     + QStringLiteral(": it is a symbolic link, not a matter folder"));
            continue;
        }
        if (info.isDir())
            return folder;
    }
    return std::nullopt;
}

namespace {

std::optional<QString> findOnDisk(const QString &matterNumber, const std::optional<QString> &root,
                                  const std::optional<QString> &finalisedRoot)
{
    if (root) {
        if (auto folder = MatterSearchService::firstMatterFolder(matterNumber, *root))
            return folder;
    }
    if (finalisedRoot)
        return MatterSearchService::firstMatterFolder(matterNumber, *finalisedRoot);
    return std::nullopt;
}

} // namespace

std::optional<QString> MatterSearchService::matterFolderURL(const QString &matterNumber) const
{
    return findOnDisk(matterNumber, m_configuration.mattersRootPath(), m_configuration.finalisedMattersRootPath());
}

QFuture<std::optional<QString>> MatterSearchService::resolveMatter(const QString &matterNumber) const
{
    return m_work.run([matterNumber, active = m_configuration.mattersRootPath(),
                       finalised = m_configuration.finalisedMattersRootPath()] {
        return findOnDisk(matterNumber, active, finalised);
    });
}

std::optional<MatterSearchService::RootEntries> MatterSearchService::scanMattersRoot(const QString &root,
                                                                                     const MatterMetadataSource &source)
{
    const auto names = MatterFileSupport::listDirectory(root, false);
    if (!names)
        return std::nullopt;
    // The folders are read in blocks of names, taken in turn by this thread and by as many of the
    // pool's workers as are idle, less one left for the rest of the application's work (a window's
    // read waits for no scan): reading 50,000 matters is mostly waiting on the file system and
    // parsing, which the processors the pool may use share. Each reader keeps its own pool of shared
    // texts. A block's entries stay under the size from which the C library maps a block of its own
    // (keepLargeBlocksMapped()): it maps one holding the reader's pool lock, and on a busy machine the
    // mapping waits behind the process's other mappings while the main thread, freeing a block of
    // that pool, waits for the lock.
    constexpr qsizetype kNamesPerBlock = 128;
    static_assert(kNamesPerBlock * sizeof(FolderEntry) < kOwnMappingBlockSize);
    const qsizetype blockCount = (names->size() + kNamesPerBlock - 1) / kNamesPerBlock;
    std::vector<std::vector<FolderEntry>> blocks(static_cast<size_t>(blockCount));
    std::atomic<qsizetype> nextBlock = 0;
    const auto readBlocks = [&] {
        const QDir dir(root); // each reader's own: a QDir caches what it resolves
        MatterDashboardFacts::Pool pool;
        for (qsizetype block = nextBlock++; block < blockCount; block = nextBlock++) {
            std::vector<FolderEntry> &read = blocks[size_t(block)];
            const qsizetype end = std::min(names->size(), (block + 1) * kNamesPerBlock);
            read.reserve(size_t(end - block * kNamesPerBlock));
            for (qsizetype i = block * kNamesPerBlock; i < end; ++i) {
                if (std::optional<FolderEntry> found = folderEntry(dir.filePath(names->at(i)), source, &pool))
                    read.push_back(std::move(*found));
            }
        }
    };
    QThreadPool &workers = workerPool();
    QSemaphore helpersDone;
    int helpers = 0;
    const int idle = workers.maxThreadCount() - workers.activeThreadCount() - 1;
    for (int i = 0; i < std::min<qsizetype>(idle, blockCount - 1); ++i) {
        if (!workers.tryStart([&] {
                lowerWorkerPriority();
                readBlocks();
                helpersDone.release();
            }))
            break;
        ++helpers;
    }
    readBlocks();
    helpersDone.acquire(helpers);

    RootEntries scanned;
    // Growing copies every entry made so far.
    scanned.entries.reserve(names->size());
    scanned.facts.reserve(names->size());
    for (std::vector<FolderEntry> &block : blocks) {
        for (FolderEntry &found : block) {
            scanned.entries.append(std::move(found.entry));
            scanned.facts.append(std::move(found.facts));
        }
        std::vector<FolderEntry>().swap(block);
    }
    return scanned;
}

std::optional<MatterSearchService::FolderEntry> MatterSearchService::folderEntry(const QString &folder,
                                                                                 const MatterMetadataSource &source,
                                                                                 MatterDashboardFacts::Pool *pool)
{
    const PathStatus status = pathStatus(folder, false);
    const QString name = MatterFileSupport::lastPathComponent(folder);
    // A link would bring a folder from outside the root into the index.
    if (status.isLink) {
        if (pathStatus(folder, true).isDirectory)
            Logger::shared().warning(QStringLiteral("MatterSearchService: skipping ") + name
                                     + QStringLiteral(": it is a symbolic link, not a matter folder"));
        return std::nullopt;
    }
    if (!status.isDirectory)
        return std::nullopt;
    const std::optional<QDateTime> created = status.created;
    auto metadata = source.load(folder);
    if (!metadata) {
        if (metadata.error().kind == MatterMetadataError::Kind::fileNotFound) {
            if (std::optional<MatterSearchResult> legacy = legacyResult(folder, created))
                return FolderEntry{std::move(*legacy), {}};
            return std::nullopt;
        }
        // Listed all the same, saying why it cannot be read: a matter that vanished from the list
        // would look lost.
        Logger::shared().warning(QStringLiteral("MatterSearchService: cannot read ") + name + QStringLiteral(": ")
                                 + metadata.error().errorDescription());
        return FolderEntry{unreadableResult(folder, metadata.error(), created), {}};
    }
    // The loader says which file it read; only a loader that does not is asked to find it again.
    const std::optional<QString> metadataFile =
        metadata->metadataFile ? metadata->metadataFile : source.metadataFileURL(folder);
    FolderEntry found{result(folder, *metadata, created, laterActivity(status.modified, metadataFile)), {}};
    found.entry.hasUnmergedCopy = metadata->hasUnmergedCopy;
    // A record whose other members the cards read do not all decode is on none of them: it would
    // not load as a whole either.
    if (const auto &members = metadata->dashboard)
        found.facts = MatterDashboardFacts::of(members->createdDate, metadata->calendar, members->institutions,
                                               members->grantIssuedAt, pool);
    if (pool)
        found.entry.matterType = pool->texts().intern(found.entry.matterType);
    return found;
}

MatterSearchResult MatterSearchService::result(const QString &folder, const MatterMetadataSource::Metadata &metadata,
                                               const std::optional<QDateTime> &createdDate,
                                               const std::optional<QDateTime> &lastActivity)
{
    MatterSearchResult entry;
    entry.id = QUuid::createUuid();
    entry.folderURL = folder;
    entry.matterNumber = metadata.matterNumber;
    entry.matterTitle = metadata.matterTitle;
    entry.matterType = metadata.matterType;
    QStringList names;
    for (const Client &client : metadata.clients) {
        QStringList parts;
        if (!client.givenName.isEmpty())
            parts.append(client.givenName);
        if (!client.surname.isEmpty())
            parts.append(client.surname);
        names.append(parts.join(QLatin1Char(' ')));
    }
    entry.clientNames = names.join(QStringLiteral(", "));
    entry.firstSurname = metadata.clients.isEmpty() ? QString() : metadata.clients.constFirst().surname;
    entry.createdDate = createdDate;
    const QString address = metadata.customData.value(QStringLiteral("property.address"));
    entry.propertyAddress =
        address.isEmpty() ? metadata.customData.value(QStringLiteral("property.address_single_line")) : address;
    entry.nextDate = nextDate(metadata.calendar);
    entry.lastActivity = lastActivity;
    return entry;
}

std::optional<MatterSearchResult> MatterSearchService::legacyResult(const QString &folder,
                                                                    const std::optional<QDateTime> &createdDate)
{
    const QString name = MatterFileSupport::lastPathComponent(folder);
    if (name.startsWith(QLatin1Char('.')) || name.startsWith(QLatin1Char('_')) || name.startsWith(QLatin1Char('#')))
        return std::nullopt;
    const QString token = matterNumberToken(name);
    if (!isLegacyNumberToken(token))
        return std::nullopt;
    MatterSearchResult entry;
    entry.id = QUuid::createUuid();
    entry.folderURL = folder;
    entry.matterNumber = token;
    entry.matterTitle = name;
    entry.matterType = QStringLiteral("Legacy");
    entry.clientNames = matterFolderDisplayName(name, token);
    entry.createdDate = createdDate;
    return entry;
}

MatterSearchResult MatterSearchService::unreadableResult(const QString &folder, const MatterMetadataError &error,
                                                         const std::optional<QDateTime> &createdDate)
{
    const QString name = MatterFileSupport::lastPathComponent(folder);
    const QString token = matterNumberToken(name);
    MatterSearchResult entry;
    entry.id = QUuid::createUuid();
    entry.folderURL = folder;
    entry.matterNumber = token.isEmpty() ? name : token;
    entry.matterTitle = name;
    entry.clientNames = unreadableText(error);
    entry.createdDate = createdDate;
    return entry;
}

QString MatterSearchService::unreadableText(const MatterMetadataError &error)
{
    return QStringLiteral("Cannot be read \u2014 ") + error.errorDescription();
}

std::optional<QDateTime> MatterSearchService::nextDate(const std::optional<MatterCalendar> &calendar)
{
    if (!calendar)
        return std::nullopt;
    std::optional<PlainDate> earliest;
    for (const CalendarEntry &entry : calendar->entries) {
        if (entry.status != CalendarEntry::Status::active || !entry.date)
            continue;
        if (!earliest || *entry.date < *earliest)
            earliest = entry.date;
    }
    if (!earliest)
        return std::nullopt;
    return earliest->date(std::nullopt, PlainDate::sydneyTimeZone());
}

std::optional<QDateTime> MatterSearchService::lastActivity(const QString &folder,
                                                           const std::optional<QString> &metadataFile)
{
    return laterActivity(pathStatus(folder, true).modified, metadataFile);
}
