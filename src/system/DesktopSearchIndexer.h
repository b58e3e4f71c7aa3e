#pragma once

#include "foundation/concurrency/FutureSynchronizer.h"
#include "matters/MatterSpotlightIndexer.h"
#include "system/SearchableIndex.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QStringList>

class UserDefaults;

// Keeps one desktop search item per matter number of the matter index. Each refresh waits for the
// one before it, indexes the current items in one call, then deletes the items of numbers that
// were indexed before and are gone. The numbers indexed are recorded (a JSON array in a file of
// their own) only once both calls have succeeded; after a failure every number that may still have
// an item stays recorded, so a later refresh still deletes the stale ones. The items are built, the
// record read and written, and the lists freed on the thread pool: the main thread only starts the
// steps. Numbers an older version recorded in the per-user defaults
// (UserDefaultKeys::desktopSearchIndexedNumbers) count as recorded until the file has been written
// once, and are then removed from the defaults. Does nothing in a test run. Main thread.
class DesktopSearchIndexer final
    : public QObject
    , public MatterSpotlightIndexer
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DesktopSearchIndexer)

public:
    static constexpr auto kDomain = "net.brenquist.VelloxDevoz.matters";

    // The items of one refresh.
    struct Batch
    {
        QList<SearchableItem> items; // one per number used once, in index order
        QStringList numbers;         // their numbers
        int duplicatedNumbers = 0;   // distinct numbers used more than once, left out
    };
    // Numbers that are empty are left out.
    static Batch buildItems(const QList<MatterSearchResult> &matters);

    // Beside the store's file in the application's folder.
    static constexpr auto kRecordRelativePath = "search-index/indexed-numbers.json";

    // `recordPath`: the file of the numbers indexed. `disabled`: a unit-test host or a test-server
    // run, where the desktop's index is not touched.
    DesktopSearchIndexer(SearchableIndex &index, UserDefaults &defaults, QString recordPath, bool disabled,
                         QObject *parent = nullptr);
    ~DesktopSearchIndexer() override;

    void refresh(const QList<MatterSearchResult> &matters) override;

    // The newest refresh; finished when it (and every one before it) is done.
    QFuture<void> lastRefresh() const { return m_last; }
    // The numbers recorded as indexed (reads the file; any thread for readRecord()).
    QStringList recordedNumbers() const;
    // The numbers in the record file; nullopt when it is missing or is not such a record.
    static std::optional<QStringList> readRecord(const QString &path);

private:
    SearchableIndex &m_index;
    UserDefaults &m_defaults;
    const QString m_recordPath;
    bool m_disabled;
    QFuture<void> m_last;
    FutureSynchronizer m_work; // last: stops the workers before the rest goes
};
