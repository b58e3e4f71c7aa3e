/*
 * Loads a document for preview on a worker, as raw PDF bytes or a decoded picture, with an empty
 * result standing for failure.
 */
#include "intake/IntakePreviewFile.h"

#include "foundation/concurrency/FutureSynchronizer.h"
#include "intake/DocumentTextRecognizer.h"

#include <QFile>
#include <QFileInfo>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Runs on a worker.
IntakePreviewFile readWhole(const QString &path, bool pdf)
{
    if (path.isEmpty())
        return {};
    if (!pdf)
        return {std::nullopt, DocumentTextRecognizer::loadImage(path)};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    // readAll() returns whatever it got before an error, so this check keeps a partly read PDF
    // from being passed on.
    if (file.error() != QFileDevice::NoError)
        return {};
    return {std::move(bytes), {}};
}

} // namespace

QFuture<IntakePreviewFile> IntakePreviewFile::read(const QUrl &url, FutureSynchronizer &workers)
{
    const bool pdf = QFileInfo(url.path()).suffix().toLower() == u"pdf"_s;
    // Anything but a local file becomes an empty path, which readWhole() answers with an empty
    // result.
    return workers.run(
        [path = url.isLocalFile() ? url.toLocalFile() : QString(), pdf] { return readWhole(path, pdf); });
}
