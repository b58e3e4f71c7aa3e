#include "engine/thumbnails/ThumbnailSlot.h"

#include "engine/thumbnails/ThumbnailRenderer.h"
#include "foundation/concurrency/FutureContinuation.h"

ThumbnailSlot::ThumbnailSlot(const QUrl &url, const QSizeF &size, Generator generator, QObject *parent)
    : QObject(parent), m_url(url), m_size(size), m_generator(std::move(generator))
{ }

ThumbnailSlot::~ThumbnailSlot() = default;

void ThumbnailSlot::load()
{
    if (!m_image.isNull() || m_isLoading)
        return;
    setLoading(true);

    const qreal scale = ThumbnailRenderer::screenScale();
    const quint64 generation = m_generation;
    const auto finish = [this, generation, scale](const QImage &thumbnail) {
        if (generation == m_generation)
            finishLoad(thumbnail, scale);
    };
    // A generator that ends without an image (cancelled) leaves the file's icon.
    whenFinished(this, m_generator(m_url.toLocalFile(), (m_size * scale).toSize()),
                 [finish](const QFuture<QImage> &generated) {
                     finish(generated.resultCount() > 0 ? generated.result() : QImage());
                 });
}

void ThumbnailSlot::finishLoad(QImage thumbnail, qreal scale)
{
    if (thumbnail.isNull())
        thumbnail = ThumbnailRenderer::fileIcon(m_url.toLocalFile(), m_size.toSize(), scale);
    else
        thumbnail.setDevicePixelRatio(scale);
    setImage(thumbnail);
    setLoading(false);
}

void ThumbnailSlot::evict()
{
    ++m_generation;
    setImage(QImage());
    setLoading(false);
}

void ThumbnailSlot::setImage(const QImage &image)
{
    if (image.isNull() && m_image.isNull())
        return;
    m_image = image;
    emit imageChanged();
}

void ThumbnailSlot::setLoading(bool loading)
{
    if (m_isLoading == loading)
        return;
    m_isLoading = loading;
    emit isLoadingChanged();
}
