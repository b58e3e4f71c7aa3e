#pragma once

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QUrl>

#include <optional>

class FutureSynchronizer;

// A document file read whole for the review's preview: a PDF's bytes, or a picture decoded upright;
// neither when the file could not be read or decoded. The kind is chosen by the file name's
// extension alone: "pdf" in any case is read as a PDF, anything else as a picture.
struct IntakePreviewFile
{
    std::optional<QByteArray> pdfBytes;
    QImage image;

    // Reads `url` on one of `workers`; a URL that is not a local file gives neither.
    static QFuture<IntakePreviewFile> read(const QUrl &url, FutureSynchronizer &workers);
};
