#pragma once

#include "foundation/concurrency/FutureSynchronizer.h"
#include "records/InstitutionCatalogEntry.h"
#include "records/InstitutionEnumerations.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPromise>
#include <QString>

#include <memory>
#include <optional>

// The institution catalog shipped with the application (institutions.json): read once, off the
// main thread, and kept with an index by identifier and one by type. Lives on the main thread.
class InstitutionCatalogService final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InstitutionCatalogService)
    Q_PROPERTY(bool isLoaded READ isLoaded NOTIFY isLoadedChanged)
    Q_PROPERTY(QString loadError READ loadErrorText NOTIFY loadErrorChanged)

public:
    static constexpr int kSearchLimit = 50;

    // `catalogPath`: the catalog file; empty when the resources hold none.
    explicit InstitutionCatalogService(QString catalogPath, QObject *parent = nullptr);
    // Waits for a load still reading the file.
    ~InstitutionCatalogService() override;

    // The catalog file among the shipped resources, or empty when it is missing.
    static QString bundledCatalogPath();

    bool isLoaded() const { return m_isLoaded; }
    std::optional<QString> loadError() const { return m_loadError; }
    QString loadErrorText() const { return m_loadError.value_or(QString()); }

    // Finishes when the catalog is loaded or the load failed (then loadError says why). Joins a load
    // already running; a failed load is tried again on the next call.
    QFuture<void> loadIfNeeded();
    // At most 50 entries, best first (see scoreEntries); loads the catalog first.
    QFuture<QList<InstitutionCatalogEntry>> search(const QString &query, std::optional<InstitutionType> type = {});

    std::optional<InstitutionCatalogEntry> entry(int id) const;
    // By name (case-insensitive, stable); every entry when the type has none.
    QList<InstitutionCatalogEntry> entries(std::optional<InstitutionType> type = {}) const;
    // The types with entries, in the enumeration's order.
    QList<InstitutionType> availableTypes() const;

    // The ranking: name or trading name equal 0, ABN equal (spaces ignored) 1, name beginning 3,
    // a word beginning 5 + its index, ABN beginning 5, name containing 10, postal address 20; ties by
    // name, then catalog order. An empty query matches nothing.
    static QList<InstitutionCatalogEntry> scoreEntries(const QString &query,
                                                       const QList<InstitutionCatalogEntry> &candidates, int limit);

signals:
    void isLoadedChanged();
    void loadErrorChanged();

private:
    struct Snapshot
    {
        QList<InstitutionCatalogEntry> entries;
        QHash<int, InstitutionCatalogEntry> entriesById;
        QMap<InstitutionType, QList<InstitutionCatalogEntry>> entriesByType;
        std::optional<QString> error;
    };
    static Snapshot readCatalog(const QString &path);
    void apply(const Snapshot &snapshot);
    void setLoaded(bool loaded);
    void setLoadError(const std::optional<QString> &error);

    QString m_catalogPath;
    bool m_isLoaded = false;
    std::optional<QString> m_loadError;
    QList<InstitutionCatalogEntry> m_entries;
    QHash<int, InstitutionCatalogEntry> m_entriesById;
    QMap<InstitutionType, QList<InstitutionCatalogEntry>> m_entriesByType;
    bool m_loading = false;
    // One promise per caller of the load running: a future takes a single continuation, so callers
    // never share one.
    QList<std::shared_ptr<QPromise<void>>> m_waiting;
    // The background read, waited for on destruction. Last, so that it stops the read first.
    FutureSynchronizer m_reading;
};
