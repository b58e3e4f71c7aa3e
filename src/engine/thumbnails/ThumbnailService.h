#pragma once

#include "engine/thumbnails/ThumbnailSlot.h"
#include "foundation/concurrency/FutureSynchronizer.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSizeF>
#include <QUrl>

#include <memory>

// Hands out one ThumbnailSlot per file URL and holds at most kMaxCacheSize of them, dropping the
// one asked for least recently. Nothing is kept on disk. Main thread only.
//
//   const auto slot = thumbnails.slot(QUrl::fromLocalFile(path));
//   connect(slot.get(), &ThumbnailSlot::imageChanged, row, [row, slot] { row->setPicture(slot->image()); });
//   slot->load();
class ThumbnailService final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ThumbnailService)

public:
    static constexpr qsizetype kMaxCacheSize = 100;
    static constexpr QSizeF kThumbnailSize{80, 80};

    // `generator` makes the pictures; by default ThumbnailRenderer::render on the service's workers,
    // which are cancelled and waited for when the service goes (a slot asking after that gets none).
    explicit ThumbnailService(ThumbnailSlot::Generator generator = {}, QObject *parent = nullptr);
    ~ThumbnailService() override;

    // The slot of `url`: the same object while it is held. Asking makes the URL the most recently
    // asked-for; a new slot may evict the least recently asked-for one.
    std::shared_ptr<ThumbnailSlot> slot(const QUrl &url);

    // The held URLs, least recently asked-for first.
    const QList<QUrl> &lruOrder() const { return m_lruOrder; }
    qsizetype count() const { return m_slots.size(); }
    bool holds(const QUrl &url) const { return m_slots.contains(url); }

private:
    void evict();

    ThumbnailSlot::Generator m_generator;
    QHash<QUrl, std::shared_ptr<ThumbnailSlot>> m_slots;
    QList<QUrl> m_lruOrder;
    // Last: the renderings stop before the rest goes. Shared so that slots outliving the service ask
    // nothing of it.
    std::shared_ptr<FutureSynchronizer> m_workers;
};
