#include "matters/MatterZipExporter.h"

#include "foundation/files/AtomicFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

namespace {

using Failure = MatterZipExporter::Failure;

Failure failure(const QString &message)
{
    return Failure{Failure::Kind::failed, message};
}

Failure stoppedFailure()
{
    return Failure{Failure::Kind::stopped, {}};
}

QString archiveError(zip_t *archive)
{
    return QString::fromUtf8(zip_error_strerror(zip_get_error(archive)));
}

// Unix mode and file type in the high half of the external attributes, as unzip and Python read them.
zip_uint32_t unixAttributes(mode_t mode)
{
    return zip_uint32_t(mode) << 16;
}

struct ArchiveCloser
{
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

// Adds one item found by the walk; false with the archive's error text when libzip refuses it.
tl::expected<void, Failure> addItem(zip_t *archive, const std::filesystem::path &item, const QString &name)
{
    struct stat status
    { };
    if (::lstat(item.c_str(), &status) != 0)
        return tl::unexpected(failure(QString::fromLocal8Bit(std::strerror(errno)) + QStringLiteral(": ")
                                      + QString::fromStdString(item.string())));
    const QByteArray entry = name.toUtf8();
    zip_int64_t index = -1;
    if (S_ISDIR(status.st_mode)) {
        index = zip_dir_add(archive, QByteArray(entry + '/').constData(), ZIP_FL_ENC_UTF_8);
    } else if (S_ISLNK(status.st_mode)) {
        std::error_code error;
        const std::string target = std::filesystem::read_symlink(item, error).string();
        if (error)
            return tl::unexpected(failure(QString::fromStdString(error.message())));
        // The link's target text is the entry's contents; libzip frees the copy.
        auto *copy = static_cast<char *>(std::malloc(target.size() + 1));
        if (copy == nullptr)
            return tl::unexpected(failure(QStringLiteral("Out of memory")));
        std::memcpy(copy, target.data(), target.size());
        zip_source_t *source = zip_source_buffer(archive, copy, target.size(), 1);
        if (source == nullptr) {
            std::free(copy);
            return tl::unexpected(failure(archiveError(archive)));
        }
        index = zip_file_add(archive, entry.constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            return tl::unexpected(failure(archiveError(archive)));
        }
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
    } else if (S_ISREG(status.st_mode)) {
        zip_source_t *source = zip_source_file(archive, item.c_str(), 0, -1);
        if (source == nullptr)
            return tl::unexpected(failure(archiveError(archive)));
        index = zip_file_add(archive, entry.constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            return tl::unexpected(failure(archiveError(archive)));
        }
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE,
                                 zip_uint32_t(MatterZipExporter::kCompressionLevel));
    } else {
        return {}; // a socket, pipe or device has no contents to keep
    }
    if (index < 0)
        return tl::unexpected(failure(archiveError(archive)));
    zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, unixAttributes(status.st_mode));
    zip_file_set_mtime(archive, zip_uint64_t(index), status.st_mtime, 0);
    return {};
}

int stopWhileWriting(zip_t *, void *state)
{
    const auto &stopped = *static_cast<const MatterZipExporter::StopCheck *>(state);
    return stopped && stopped() ? 1 : 0;
}

// Writes the whole archive at `path`, which does not exist yet.
tl::expected<void, Failure> writeAt(const QString &folder, const QString &path,
                                    const MatterZipExporter::StopCheck &stopped)
{
    const auto isStopped = [&stopped] { return stopped && stopped(); };
    int code = 0;
    Archive archive(zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_EXCL, &code));
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString message = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        return tl::unexpected(failure(message));
    }

    const std::filesystem::path root(QFile::encodeName(folder).toStdString());
    const QString top = QFileInfo(folder).fileName();
    if (auto added = addItem(archive.get(), root, top); !added)
        return added;
    std::error_code error;
    // Links to folders are not followed: the walk sees them as links.
    std::filesystem::recursive_directory_iterator walk(root, error);
    for (; !error && walk != std::filesystem::recursive_directory_iterator(); walk.increment(error)) {
        if (isStopped())
            return tl::unexpected(stoppedFailure());
        const QString relative =
            QFile::decodeName(QByteArray::fromStdString(walk->path().lexically_relative(root).generic_string()));
        if (auto added = addItem(archive.get(), walk->path(), top + QLatin1Char('/') + relative); !added)
            return added;
    }
    if (error)
        return tl::unexpected(failure(QString::fromStdString(error.message())));
    if (isStopped())
        return tl::unexpected(stoppedFailure());

    zip_register_cancel_callback_with_state(archive.get(), stopWhileWriting, nullptr,
                                            const_cast<MatterZipExporter::StopCheck *>(&stopped));
    if (zip_close(archive.get()) != 0) {
        if (isStopped())
            return tl::unexpected(stoppedFailure());
        return tl::unexpected(failure(archiveError(archive.get())));
    }
    archive.release(); // closed: nothing left to discard
    return {};
}

bool syncFile(const QString &path)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool synced = ::fsync(descriptor) == 0;
    ::close(descriptor);
    return synced;
}

} // namespace

MatterZipExporter::Result MatterZipExporter::writeArchive(const QString &folder, const QString &destination,
                                                          const StopCheck &stopped)
{
    const QFileInfo target(destination);
    const QString temporary = QDir(target.absolutePath()).filePath(temporaryItemName());
    auto written = writeAt(folder, temporary, stopped);
    if (written && stopped && stopped())
        written = tl::unexpected(stoppedFailure());
    if (written && !syncFile(temporary))
        written = tl::unexpected(failure(QString::fromLocal8Bit(std::strerror(errno))));
    if (written
        && ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target.absoluteFilePath()).constData())
            != 0)
        written = tl::unexpected(failure(QString::fromLocal8Bit(std::strerror(errno))));
    if (!written)
        QFile::remove(temporary);
    return written;
}
