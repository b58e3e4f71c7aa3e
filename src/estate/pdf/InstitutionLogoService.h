#pragma once

#include "foundation/concurrency/FutureSynchronizer.h"

#include <QCache>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPromise>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QNetworkAccessManager;

// Institution logos downloaded from their addresses: looked up in memory (200 images), then in the
// disk cache folder, then on the network; one download per address at a time; an address that
// failed is not asked again while the process runs (a cancelled one is). Lives on the main thread;
// decoding and disk work run off it.
class InstitutionLogoService final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InstitutionLogoService)

public:
    // `diskCacheDirectory`: the folder of downloaded logos, made when the first one is written.
    explicit InstitutionLogoService(QString diskCacheDirectory, QObject *parent = nullptr);
    ~InstitutionLogoService() override;

    // <application support>/InstitutionLogos.
    static QString defaultDiskCacheDirectory();

    QFuture<std::optional<QImage>> loadLogo(const QString &address);
    // The first address that gives an image: every one in memory first, then each in turn; a
    // cancelled result stops the cascade after the address being tried.
    QFuture<std::optional<QImage>> loadFirstLogo(const QStringList &addresses);

    bool hasFailed(const QString &address) const { return m_failedURLs.contains(address); }

private:
    struct Outcome
    {
        std::optional<QImage> image;
        QString failure; // "Cancelled", "HTTP 404", ...
    };
    QFuture<Outcome> download(const QUrl &url, const QString &diskFile);
    QFuture<Outcome> fetch(const QUrl &url, const QString &diskFile);
    std::optional<QImage> finish(const Outcome &outcome, const QString &address);
    QFuture<std::optional<QImage>> wait(const QString &address);
    void loadFrom(const QStringList &addresses, qsizetype index,
                  const std::shared_ptr<QPromise<std::optional<QImage>>> &promise);

    QString m_diskCacheDirectory;
    QNetworkAccessManager *m_network; // owned as a child
    QCache<QString, QImage> m_memoryCache{200};
    QSet<QString> m_failedURLs;
    // The callers waiting for each running download (a future takes one continuation only).
    QHash<QString, QList<std::shared_ptr<QPromise<std::optional<QImage>>>>> m_inFlight;
    // Disk reads, decodes and writes, finished (not cancelled) before the service goes. Last, so that
    // it stops them before the members they reach go.
    FutureSynchronizer m_background;
};
