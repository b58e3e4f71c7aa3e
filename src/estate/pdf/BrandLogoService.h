#pragma once

#include "foundation/concurrency/FutureSynchronizer.h"

#include <QCache>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>

#include <optional>

// Brand images shipped with the application (brand_logos.json and its image files), by catalog
// identifier: preferred over any download for a catalog institution of a known brand.
class BrandLogoService final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BrandLogoService)

public:
    struct Brand
    {
        QString id;
        QString displayName;
        QString category;
        QString file;
        QList<int> catalogIds;
    };

    // Reads `tablePath` (brand_logos.json); the images are looked up beside it.
    explicit BrandLogoService(const QString &tablePath, QObject *parent = nullptr);
    ~BrandLogoService() override;

    static QString bundledTablePath();

    const QHash<int, Brand> &brandByCatalogId() const { return m_brandByCatalogId; }
    // The brand image of a catalog entry, decoded off the main thread and cached by brand.
    QFuture<std::optional<QImage>> bundledLogo(std::optional<int> catalogId);

private:
    QString m_folder;
    QHash<int, Brand> m_brandByCatalogId;
    QCache<QString, QImage> m_imageCache{200};
    // The decodes running, waited for on destruction. Last, so that it stops them first.
    FutureSynchronizer m_decoding;
};
