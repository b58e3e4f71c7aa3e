#pragma once

#include "matters/MatterSpotlightIndexer.h"
#include "system/SearchableIndex.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QStringList>

class UserDefaults;

// Keeps one desktop search item per matter number of the matter index. Each refresh waits for the
// one before it, indexes the current items in one call, then deletes the items of numbers that
// were indexed before and are gone. The numbers indexed are recorded (per-user default
// UserDefaultKeys::desktopSearchIndexedNumbers) only once both calls have succeeded; after a failure every number
// that may still have an item stays recorded, so a later refresh still deletes the stale ones.
// Does nothing in a test run. Main thread.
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

    // `disabled`: a unit-test host or a test-server run, where the desktop's index is not touched.
    DesktopSearchIndexer(SearchableIndex &index, UserDefaults &defaults, bool disabled, QObject *parent = nullptr);
    ~DesktopSearchIndexer() override;

    void refresh(const QList<MatterSearchResult> &matters) override;

    // The newest refresh; finished when it (and every one before it) is done.
    QFuture<void> lastRefresh() const { return m_last; }
    // The numbers recorded as indexed.
    QStringList recordedNumbers() const;

private:
    void record(const QStringList &numbers);

    SearchableIndex &m_index;
    UserDefaults &m_defaults;
    bool m_disabled;
    QFuture<void> m_last;
};
