/*
 * Opens a HEIF file with libheif, decodes its primary image to interleaved RGB and hands back a
 * QImage that owns its pixels. Each step needs the result of the one before, and a failure at any
 * of them returns a null image. The libheif objects sit in unique_ptrs, so an early return frees
 * what was acquired so far.
 */
#include "intake/HeifImageLoader.h"

#include <QFile>

#include <libheif/heif.h>

#include <memory>

namespace {

struct ContextDeleter
{
    void operator()(heif_context *context) const { heif_context_free(context); }
};
struct HandleDeleter
{
    void operator()(heif_image_handle *handle) const { heif_image_handle_release(handle); }
};
struct ImageDeleter
{
    void operator()(heif_image *image) const { heif_image_release(image); }
};

} // namespace

QImage loadHeifImage(const QString &path)
{
    const std::unique_ptr<heif_context, ContextDeleter> context(heif_context_alloc());
    if (!context)
        return {};
    const QByteArray fileName = QFile::encodeName(path);
    if (heif_context_read_from_file(context.get(), fileName.constData(), nullptr).code != heif_error_Ok)
        return {};
    heif_image_handle *rawHandle = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &rawHandle).code != heif_error_Ok)
        return {};
    // Taken over only once the call has succeeded; declared after the context, so it is released
    // before it.
    const std::unique_ptr<heif_image_handle, HandleDeleter> handle(rawHandle);

    // Decoding applies the file's rotation and mirroring, so the picture comes out upright.
    heif_image *rawImage = nullptr;
    if (heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGB, nullptr).code
        != heif_error_Ok)
        return {};
    const std::unique_ptr<heif_image, ImageDeleter> image(rawImage);
    int stride = 0;
    // Rows may be padded, so the stride can exceed width * 3; QImage needs it to find where each
    // row starts.
    const uint8_t *pixels = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
    if (!pixels || width < 1 || height < 1)
        return {};
    // The decoded planes go with the image: copy them out.
    return QImage(pixels, width, height, stride, QImage::Format_RGB888).copy();
}
