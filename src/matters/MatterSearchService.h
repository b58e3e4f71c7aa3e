#pragma once

#include "foundation/concurrency/FutureSynchronizer.h"
#include "foundation/text/FoldedTextFields.h"
#include "matters/MatterDashboardFacts.h"
#include "matters/MatterMetadataSource.h"
#include "matters/MatterNumberOrder.h"
#include "matters/MatterSearchResult.h"
#include "matters/PaletteMatterInput.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QPromise>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>

class ConfigurationService;
class MatterSpotlightIndexer;

// The in-memory index of every matter folder directly under the matters root and the finalised-
// matters root, with the search of the home window and look-ups by matter number. Bound to the main
// thread; folder scans run on the thread pool. Overlapping builds: only the newest publishes (an
// upsert also overtakes a running build).
class MatterSearchService final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MatterSearchService)
    Q_PROPERTY(QList<MatterSearchResult> searchResults READ searchResults NOTIFY searchResultsChanged)
    Q_PROPERTY(bool isIndexing READ isIndexing WRITE setIsIndexing NOTIFY isIndexingChanged)
    Q_PROPERTY(bool hasFinishedInitialIndex READ hasFinishedInitialIndex WRITE setHasFinishedInitialIndex NOTIFY
                   hasFinishedInitialIndexChanged)
    Q_PROPERTY(bool mattersRootUnreachable READ mattersRootUnreachable WRITE setMattersRootUnreachable NOTIFY
                   mattersRootUnreachableChanged)
    Q_PROPERTY(QList<MatterSearchResult> indexedMatters READ indexedMatters NOTIFY indexedMattersChanged)
    Q_PROPERTY(int indexGeneration READ indexGeneration NOTIFY indexGenerationChanged)

public:
    static constexpr int kMaximumSearchResults = 10;

    // Publishes each finished index to `indexer`.
    MatterSearchService(ConfigurationService &configuration, MatterMetadataSource source,
                        MatterSpotlightIndexer &indexer, QObject *parent = nullptr);
    ~MatterSearchService() override;

    QList<MatterSearchResult> searchResults() const { return m_searchResults; }
    bool isIndexing() const { return m_isIndexing; }
    bool hasFinishedInitialIndex() const { return m_hasFinishedInitialIndex; }
    bool mattersRootUnreachable() const { return m_mattersRootUnreachable; }
    QList<MatterSearchResult> indexedMatters() const { return m_indexedMatters; }
    // The searched fields of each indexed entry, folded, in index order (shared, not copied).
    QList<FoldedTextFields> indexedFoldedFields() const { return m_foldedFields; }
    // What the dashboard reads of each indexed entry, in index order (shared, not copied); empty
    // facts for an entry added by upsert() until it is read again.
    QList<MatterDashboardFacts> indexedDashboardFacts() const { return m_dashboardFacts; }
    int indexGeneration() const { return m_indexGeneration; }

    // Open to the home window for its preview and test states.
    void setIsIndexing(bool value);
    void setHasFinishedInitialIndex(bool value);
    void setMattersRootUnreachable(bool value);

    // Rebuilds the index from both roots; finishes when the build has published (or was overtaken).
    QFuture<void> buildIndex();
    // Replaces the entry of the same folder, appending the new one at the end.
    void upsert(const MatterSearchResult &result);
    // What refreshEntry() does besides replacing the entry.
    enum class Refresh {
        publish, // a new matter: at the end of the index, and the index goes to the desktop search
        inPlace, // a saved matter: in its entry's place (at the end when it has none), published later
    };
    // Reads the folder's entry again on the thread pool and replaces its entry with it, unless a
    // build or an upsert came in between.
    QFuture<void> refreshEntry(const QString &folder, Refresh refresh = Refresh::publish);
    // Whether a build has not finished yet (buildFinished() tells its end).
    bool isBuilding() const { return !m_lastBuild.isFinished(); }
    // A matter folder renamed by this application: its entry takes the new path and title in its
    // place at once, overtaking a running build as upsert() does. Nothing happens when no entry
    // names `from`.
    void folderRenamed(const QString &from, const QString &to, const QString &title);
    // At most 10 entries, in index order, whose number, title, type, client names or property
    // address contain the query (ignoring case and diacritics); none for an empty query.
    void search(const QString &query);
    // The same search on the index's workers, for a search field: the results are published on
    // the main thread when it ends, unless another search was asked for meanwhile (the returned
    // future then ends without publishing). An empty query clears the results at once.
    QFuture<void> searchOnWorker(const QString &query);

    // The index as the command palette takes it, in index order, with the fields the search keeps
    // folded; no recent activity (the caller adds it from the recent matters).
    QList<PaletteMatterInput> paletteMatters() const;

    // The positions in indexedMatters() of the entries numbered exactly `matterNumber`, in index
    // order; found without a pass over the index.
    QList<qsizetype> indexedPositions(const QString &matterNumber) const;
    // From the first indexed entry with exactly this number.
    std::optional<QString> clientNames(const QString &matterNumber) const;
    std::optional<QString> indexedFolderURL(const QString &matterNumber) const;

    // On disk, without the index: the matters root, then the finalised root. Blocks the caller.
    std::optional<QString> matterFolderURL(const QString &matterNumber) const;
    // The same on the thread pool.
    QFuture<std::optional<QString>> resolveMatter(const QString &matterNumber) const;

    // ---- Scanning, on any thread ----

    // One matter folder's entry and what the dashboard reads of it.
    struct FolderEntry
    {
        MatterSearchResult entry;
        MatterDashboardFacts facts;
    };
    // Every matter folder of one root, in listing order, as two lists of one length; none when the
    // root cannot be listed.
    struct RootEntries
    {
        QList<MatterSearchResult> entries;
        QList<MatterDashboardFacts> facts;
    };
    static std::optional<RootEntries> scanMattersRoot(const QString &root, const MatterMetadataSource &source);
    // The entry of one matter folder, as the scan makes it; none for what the scan leaves out. The
    // texts many matters repeat are taken through `pool` when one is given.
    static std::optional<FolderEntry> folderEntry(const QString &folder, const MatterMetadataSource &source,
                                                  MatterDashboardFacts::Pool *pool = nullptr);
    static std::optional<MatterSearchResult> legacyResult(const QString &folder,
                                                          const std::optional<QDateTime> &createdDate);
    static MatterSearchResult result(const QString &folder, const MatterMetadataSource::Metadata &metadata,
                                     const std::optional<QDateTime> &createdDate,
                                     const std::optional<QDateTime> &lastActivity);
    // Midnight in Sydney of the earliest active dated calendar entry.
    static std::optional<QDateTime> nextDate(const std::optional<MatterCalendar> &calendar);
    // A folder whose metadata file is there but cannot be read: listed under the folder's name and
    // number, its client column saying it cannot be read and why.
    static MatterSearchResult unreadableResult(const QString &folder, const MatterMetadataError &error,
                                               const std::optional<QDateTime> &createdDate);
    static QString unreadableText(const MatterMetadataError &error);
    // The later of the folder's and its metadata file's modification dates (in UTC).
    static std::optional<QDateTime> lastActivity(const QString &folder, const std::optional<QString> &metadataFile);
    // The first folder (listing order) named the number, or the number and a space.
    static std::optional<QString> firstMatterFolder(const QString &matterNumber, const QString &root);

signals:
    void searchResultsChanged();
    void isIndexingChanged();
    void hasFinishedInitialIndexChanged();
    void mattersRootUnreachableChanged();
    void indexedMattersChanged();
    void indexGenerationChanged();
    // The newest build started has finished, whether it published or was overtaken.
    void buildFinished();

private:
    struct Scan;
    // The replaced lists are freed on a worker.
    void setIndexedMatters(QList<MatterSearchResult> matters, QList<FoldedTextFields> folded,
                           QList<MatterDashboardFacts> facts, MatterNumberOrder numbers);
    void advanceGeneration();
    void finishBuild(QPromise<void> &promise);
    enum class Placement {
        atEnd,
        inPlace
    };
    void replaceEntry(const MatterSearchResult &result, const FoldedTextFields &folded,
                      const MatterDashboardFacts &facts, Placement placement);
    void refreshSpotlight();
    void publishSearchResults(const QList<MatterSearchResult> &found);

    ConfigurationService &m_configuration;
    MatterMetadataSource m_source;
    MatterSpotlightIndexer &m_indexer;
    QList<MatterSearchResult> m_searchResults;
    bool m_isIndexing = false;
    bool m_hasFinishedInitialIndex = false;
    bool m_mattersRootUnreachable = false;
    QList<MatterSearchResult> m_indexedMatters;
    // The searched fields of each indexed entry, folded once when the entry was built: number,
    // title, type, client names, property address.
    QList<FoldedTextFields> m_foldedFields;
    // What the dashboard reads of each indexed entry, taken in the same read.
    QList<MatterDashboardFacts> m_dashboardFacts;
    // The indexed entries' positions by matter number, made with each index on a worker.
    MatterNumberOrder m_numbers;
    int m_indexGeneration = 0;
    QFuture<void> m_lastBuild = QtFuture::makeReadyFuture();
    // The newest search asked for; a search on the worker that is no longer it stops.
    std::shared_ptr<std::atomic<int>> m_latestSearch = std::make_shared<std::atomic<int>>(0);
    mutable FutureSynchronizer m_work; // last: stops the scans before the rest goes
};
