#pragma once

#include "foundation/concurrency/FutureSynchronizer.h"
#include "system/SearchableIndex.h"

#include <QList>
#include <QString>

#include <optional>

// The desktop search's items in one JSON file in the application's folder, which the search
// provider program reads. Every change reads the file, applies itself and writes the whole file
// again atomically, on the thread pool; a destroyed store waits for its writes.
class MatterSearchStore final : public SearchableIndex
{
public:
    static constexpr int kFormatVersion = 1;
    // Far above what ten thousand matters take; a larger file is not read.
    static constexpr qint64 kMaximumFileBytes = 64LL * 1024 * 1024;

    // The item as the store keeps it.
    struct Entry
    {
        QString identifier;
        QString title;
        QString description; // empty: none
        QStringList keywords;

        bool operator==(const Entry &other) const = default;
    };

    // `path`: the store's file, e.g. defaultPath().
    explicit MatterSearchStore(QString path);
    ~MatterSearchStore() override;

    // Below the application's folder.
    static constexpr auto kRelativePath = "search-index/matters.json";
    // kRelativePath in AppPaths::appSupportDirectory().
    static QString defaultPath();

    QFuture<SearchableIndexOutcome> indexItems(const QList<SearchableItem> &items) override;
    QFuture<SearchableIndexOutcome> deleteItems(const QStringList &identifiers) override;

    // The entries in the file, in stored order: none for a missing file, and none for a file that
    // is not the store's (an entry without a text identifier is left out). Any thread.
    static QList<Entry> read(const QString &path);

    QString path() const { return m_path; }

private:
    QString m_path;
    FutureSynchronizer m_work;
};
