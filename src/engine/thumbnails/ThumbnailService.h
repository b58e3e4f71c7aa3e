#pragma once

#include "engine/thumbnails/ThumbnailSlot.h"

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

    // `generator` makes the pictures; by default renderInBackground().
    explicit ThumbnailService(ThumbnailSlot::Generator generator = {}, QObject *parent = nullptr);
    ~ThumbnailService() override;

    // The slot of `url`: the same object while it is held. Asking makes the URL the most recently
    // asked-for; a new slot may evict the least recently asked-for one.
    std::shared_ptr<ThumbnailSlot> slot(const QUrl &url);

    // The held URLs, least recently asked-for first.
    const QList<QUrl> &lruOrder() const { return m_lruOrder; }
    qsizetype count() const { return m_slots.size(); }
    bool holds(const QUrl &url) const { return m_slots.contains(url); }

    // The default generator: ThumbnailRenderer::render on the global thread pool.
    static QFuture<QImage> renderInBackground(const QString &path, const QSize &pixelSize);

private:
    void evict();

    ThumbnailSlot::Generator m_generator;
    QHash<QUrl, std::shared_ptr<ThumbnailSlot>> m_slots;
    QList<QUrl> m_lruOrder;
};
