#include "engine/thumbnails/ThumbnailService.h"

#include "engine/thumbnails/ThumbnailRenderer.h"

ThumbnailService::ThumbnailService(ThumbnailSlot::Generator generator, QObject *parent)
    : QObject(parent), m_workers(std::make_shared<FutureSynchronizer>())
{
    if (generator) {
        m_generator = std::move(generator);
        return;
    }
    m_generator = [workers = std::weak_ptr<FutureSynchronizer>(m_workers)](const QString &path,
                                                                           const QSize &pixelSize) {
        const std::shared_ptr<FutureSynchronizer> held = workers.lock();
        if (!held)
            return QFuture<QImage>();
        return held->run([path, pixelSize] { return ThumbnailRenderer::render(path, pixelSize); });
    };
}

ThumbnailService::~ThumbnailService() = default;

std::shared_ptr<ThumbnailSlot> ThumbnailService::slot(const QUrl &url)
{
    if (const auto held = m_slots.constFind(url); held != m_slots.cend()) {
        m_lruOrder.removeOne(url);
        m_lruOrder.append(url);
        return held.value();
    }
    auto made = std::make_shared<ThumbnailSlot>(url, kThumbnailSize, m_generator);
    m_slots.insert(url, made);
    m_lruOrder.append(url);
    evict();
    return made;
}

void ThumbnailService::evict()
{
    while (m_slots.size() > kMaxCacheSize && !m_lruOrder.isEmpty()) {
        const QUrl oldest = m_lruOrder.takeFirst();
        if (const std::shared_ptr<ThumbnailSlot> dropped = m_slots.take(oldest))
            dropped->evict();
    }
}
