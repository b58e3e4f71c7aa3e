#include "ui/design/QuickLookReader.h"

#include <QFile>
#include <QImageReader>
#include <QMimeDatabase>

namespace {

QuickLookFile::Kind kindOf(const QString &path, const QMimeType &type)
{
    if (type.inherits(QStringLiteral("application/pdf")))
        return QuickLookFile::Kind::pdf;
    if (!QImageReader::imageFormat(path).isEmpty())
        return QuickLookFile::Kind::image;
    return QuickLookFile::Kind::other;
}

} // namespace

QuickLookFile::Kind QuickLookFile::kindOf(const QString &path)
{
    if (path.isEmpty())
        return Kind::none;
    return ::kindOf(path, QMimeDatabase().mimeTypeForFile(path));
}

QuickLookFile QuickLookFile::read(const QString &path)
{
    QuickLookFile file;
    file.path = path;
    if (path.isEmpty())
        return file;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    file.kind = ::kindOf(path, type);
    file.iconName = type.iconName();
    file.genericIconName = type.genericIconName();
    switch (file.kind) {
    case Kind::none:
    case Kind::other:
        break;
    case Kind::pdf: {
        QFile pdf(path);
        if (pdf.open(QIODevice::ReadOnly))
            file.pdfBytes = pdf.readAll();
        if (file.pdfBytes.isEmpty() || pdf.error() != QFileDevice::NoError) {
            file.pdfBytes.clear();
            file.kind = Kind::other;
        }
        break;
    }
    case Kind::image: {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        file.image = reader.read();
        if (file.image.isNull())
            file.kind = Kind::other;
        break;
    }
    }
    return file;
}

QFuture<QuickLookFile> QuickLookReader::read(const QUrl &url)
{
    if (!m_latest.isFinished())
        m_latest.cancel();
    const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
    m_latest = m_workers.run([path] { return QuickLookFile::read(path); });
    return m_latest;
}
