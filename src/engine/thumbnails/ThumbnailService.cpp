#include "engine/thumbnails/ThumbnailService.h"

#include "engine/thumbnails/ThumbnailRenderer.h"

#include <QtConcurrent/QtConcurrentRun>

ThumbnailService::ThumbnailService(ThumbnailSlot::Generator generator, QObject *parent)
    : QObject(parent), m_generator(generator ? std::move(generator) : &ThumbnailService::renderInBackground)
{ }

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

QFuture<QImage> ThumbnailService::renderInBackground(const QString &path, const QSize &pixelSize)
{
    return QtConcurrent::run(&ThumbnailRenderer::render, path, pixelSize);
}
