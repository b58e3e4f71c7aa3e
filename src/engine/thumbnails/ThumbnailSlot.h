#pragma once

#include <QFuture>
#include <QImage>
#include <QObject>
#include <QSizeF>
#include <QUrl>

#include <functional>

// The small picture of one document, made once and kept while its service holds the slot. A row
// of the documents list watches `image` and `isLoading` and calls load() when it is shown.
// Main thread only.
class ThumbnailSlot final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ThumbnailSlot)
    Q_PROPERTY(QImage image READ image NOTIFY imageChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)

public:
    // Makes the thumbnail of a file at a size in pixels, in the background; a null image means
    // that no thumbnail could be made.
    using Generator = std::function<QFuture<QImage>(const QString &path, const QSize &pixelSize)>;

    ThumbnailSlot(const QUrl &url, const QSizeF &size, Generator generator, QObject *parent = nullptr);
    ~ThumbnailSlot() override;

    // The thumbnail, or the file type's icon when none could be made; null until loaded and after
    // the slot is evicted.
    QImage image() const { return m_image; }
    bool isLoading() const { return m_isLoading; }
    QUrl url() const { return m_url; }
    // In points.
    QSizeF size() const { return m_size; }

    // Starts making the picture, unless it is made or being made. Never fails: a file with no
    // thumbnail gets its type's icon.
    void load();

    // Drops the picture and forgets a load under way (whose answer is then ignored).
    void evict();

signals:
    void imageChanged();
    void isLoadingChanged();

private:
    void finishLoad(QImage thumbnail, qreal scale);
    void setImage(const QImage &image);
    void setLoading(bool loading);

    QUrl m_url;
    QSizeF m_size;
    Generator m_generator;
    QImage m_image;
    bool m_isLoading = false;
    // Counts evictions, so that the answer of a load started before one is recognised as stale.
    quint64 m_generation = 0;
};
