/*
 * Loads a JSON table of brands once, indexes it by catalog identifier and hands out the brands'
 * images on request. bundledLogo answers at once for an unknown identifier, a cached image or an
 * unusable file; otherwise the file is decoded through m_decoding and a continuation fills the
 * cache. A table that fails to load leaves the index empty, so lookups then give no image.
 */
#include "estate/pdf/BrandLogoService.h"

#include "foundation/concurrency/FutureContinuation.h"

#include "foundation/files/AppPaths.h"
#include "foundation/json/JsonObjectReader.h"
#include "foundation/logging/Logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

tl::expected<BrandLogoService::Brand, JsonDecodeError> decodeBrand(const QJsonValue &value, const QStringList &path)
{
    JsonObjectReader reader(value, path);
    BrandLogoService::Brand brand;
    brand.id = reader.string("id"_L1);
    brand.displayName = reader.string("displayName"_L1);
    brand.category = reader.string("category"_L1);
    brand.file = reader.string("file"_L1);
    brand.catalogIds = reader.list("catalogIds"_L1, &JsonObjectReader::decodeInt);
    return reader.finish(std::move(brand));
}

std::optional<QList<BrandLogoService::Brand>> readTable(const QString &path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const auto value = JsonObjectReader::parse(file.readAll());
    if (!value)
        return std::nullopt;
    JsonObjectReader reader(*value, {});
    reader.string("version"_L1);
    auto brands = reader.list("brands"_L1, &decodeBrand);
    // The 0 is a dummy result: finish is called only to learn whether reading succeeded, and the
    // brands are returned separately.
    if (!reader.finish(0))
        return std::nullopt;
    return brands;
}

} // namespace

BrandLogoService::BrandLogoService(const QString &tablePath, QObject *parent)
    : QObject(parent), m_folder(QFileInfo(tablePath).absolutePath())
{
    const auto brands = readTable(tablePath);
    if (!brands) {
        Logger::shared().warning(
            QStringLiteral("BrandLogoService: brand_logos.json not loaded — falling back to URL cascade only"));
        return;
    }
    for (const Brand &brand : *brands) {
        // The brand is stored under each of its identifiers. If two brands list the same one, the
        // later in the table wins, since insert replaces the entry.
        for (int id : brand.catalogIds)
            m_brandByCatalogId.insert(id, brand);
    }
    Logger::shared().info(QStringLiteral("BrandLogoService loaded %1 brands covering %2 catalog entries")
                              .arg(brands->size())
                              .arg(m_brandByCatalogId.size()));
}

BrandLogoService::~BrandLogoService()
{
    m_decoding.waitForFinished();
}

QString BrandLogoService::bundledTablePath()
{
    return QDir(AppPaths::resourcesDirectory()).filePath(QStringLiteral("brand_logos.json"));
}

QFuture<std::optional<QImage>> BrandLogoService::bundledLogo(std::optional<int> catalogId)
{
    if (!catalogId || !m_brandByCatalogId.contains(*catalogId))
        return QtFuture::makeReadyFuture(std::optional<QImage>());
    const Brand brand = m_brandByCatalogId.value(*catalogId);
    // Keyed by brand, so catalog entries of one brand share a decoded image. The cache owns the
    // object and may delete it on a later insert, so the image is copied out here.
    if (const QImage *cached = m_imageCache.object(brand.id))
        return QtFuture::makeReadyFuture(std::optional<QImage>(*cached));
    // The file name comes from the shipped table; only a plain name beside it is taken.
    const QString path = QDir(m_folder).filePath(brand.file);
    // "../x.png" fails on the slash and ".x.png" on the dot; an empty name yields the folder
    // itself, which isFile rejects.
    if (brand.file.contains(QLatin1Char('/')) || brand.file.startsWith(QLatin1Char('.')) || !QFileInfo(path).isFile())
        return QtFuture::makeReadyFuture(std::optional<QImage>());
    // The task captures only the path and touches no member, so it can run beside the code that
    // uses the cache.
    QFuture<std::optional<QImage>> decoding = m_decoding.run([path]() -> std::optional<QImage> {
        QImage image(path);
        if (image.isNull())
            return std::nullopt;
        return image;
    });
    // A failed decode is not cached, so the next request for the brand tries the file again.
    return continueOnContext(this, decoding, [this, id = brand.id](const std::optional<QImage> &image) {
        if (image)
            m_imageCache.insert(id, new QImage(*image));
        return image;
    });
}
