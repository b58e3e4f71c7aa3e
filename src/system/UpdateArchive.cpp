/*
 * Checks a downloaded update file and unpacks it into a new install folder. The two public steps
 * are independent: extract does not call verify, so the caller has to run verify first. Extraction
 * fills a temporary sibling folder entry by entry and renames it to the destination at the end, so
 * the destination name appears only once unpacking has succeeded. Errors travel back as values,
 * and the libzip handles are released by their owners on every return path.
 */
#include "system/UpdateArchive.h"

#include "foundation/files/AtomicFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <zip.h>

#include <memory>

namespace {

UserFacingError invalid(const QString &detail)
{
    return UserFacingError{detail, {}};
}

struct ArchiveCloser
{
    // zip_discard closes the archive without writing anything back, which suits one opened only
    // for reading.
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

struct EntryCloser
{
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};
using Entry = std::unique_ptr<zip_file_t, EntryCloser>;

// Decides whether a name may be joined to the target folder. "bin/app" passes, while "/bin/app",
// "a/../b" and any name with a backslash are refused. Parts are compared whole, so "a..b" passes.
bool isSafeEntryName(const QString &name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return false;
    const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (part == QLatin1String("..") || part == QLatin1String("."))
            return false;
    }
    return !parts.isEmpty();
}

tl::expected<void, UserFacingError> extractInto(zip_t *archive, const QString &folder)
{
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        // libzip marks which fields it filled in, so the name is used only when its valid bit is
        // set.
        if (zip_stat_index(archive, zip_uint64_t(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME))
            return tl::unexpected(invalid(QStringLiteral("The update archive has an unreadable entry.")));
        const QString name = QString::fromUtf8(stat.name);
        if (!isSafeEntryName(name))
            return tl::unexpected(invalid(QStringLiteral("The update archive has an unsafe entry: ") + name));
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(archive, zip_uint64_t(index), 0, &system, &attributes);
        // Archives made on Unix keep the file mode in the upper 16 bits: attributes 0x81ED0000
        // give 0x81ED, octal 100755, a regular file with the execute bit. Other systems give 0,
        // which is neither a link nor executable.
        const mode_t mode = system == ZIP_OPSYS_UNIX ? mode_t(attributes >> 16) : 0;
        if (S_ISLNK(mode))
            return tl::unexpected(invalid(QStringLiteral("The update archive holds a link: ") + name));
        const QString target = folder + QLatin1Char('/') + name;
        // A trailing slash marks a folder entry, which has no content to unpack.
        if (name.endsWith(QLatin1Char('/'))) {
            if (!QDir().mkpath(target))
                return tl::unexpected(invalid(QStringLiteral("Couldn't create the folder ") + name));
            continue;
        }
        // An archive need not list a folder before the files in it, so the parent is made here.
        if (!QDir().mkpath(QFileInfo(target).path()))
            return tl::unexpected(invalid(QStringLiteral("Couldn't create the folder for ") + name));
        const Entry entry(zip_fopen_index(archive, zip_uint64_t(index), 0));
        QFile out(target);
        // NewOnly refuses an existing file, so a second entry with the same name fails the
        // extraction instead of overwriting the first.
        if (!entry || !out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return tl::unexpected(invalid(QStringLiteral("Couldn't unpack ") + name));
        char buffer[64 * 1024];
        zip_int64_t read = 0;
        // zip_fread gives the number of bytes read, 0 at the end and a negative value on an error,
        // which is told apart after the loop.
        while ((read = zip_fread(entry.get(), buffer, sizeof buffer)) > 0) {
            if (out.write(buffer, read) != read)
                return tl::unexpected(invalid(QStringLiteral("Couldn't write ") + name));
        }
        if (read < 0)
            return tl::unexpected(invalid(QStringLiteral("The update archive's entry is damaged: ") + name));
        // Permissions are built from a fixed base of 0644 rather than copied from the archive; the
        // owner's execute bit raises them to 0755, and the other mode bits are ignored.
        QFileDevice::Permissions permissions =
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        if (mode & S_IXUSR)
            permissions |= QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
        out.setPermissions(permissions);
        out.close();
    }
    return {};
}

} // namespace

tl::expected<void, UserFacingError> UpdateArchive::verify(const QString &path, qint64 size, const QByteArray &sha256)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return tl::unexpected(invalid(QStringLiteral("The downloaded update could not be read.")));
    // Comparing the size first rejects a truncated download without hashing it.
    if (file.size() != size) {
        return tl::unexpected(
            invalid(QStringLiteral("The downloaded update has %1 bytes instead of %2.").arg(file.size()).arg(size)));
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return tl::unexpected(invalid(QStringLiteral("The downloaded update could not be read.")));
    // toHex gives lower-case digits, so the expected digest is lowered to match.
    if (hash.result().toHex() != sha256.toLower())
        return tl::unexpected(invalid(QStringLiteral("The downloaded update does not match its signed digest.")));
    return {};
}

tl::expected<void, UserFacingError> UpdateArchive::extract(const QString &path, const QString &destination)
{
    const QFileInfo target(destination);
    // exists() follows links and is false for a dangling one, so the link itself is tested as
    // well.
    if (target.exists() || target.isSymLink())
        return tl::unexpected(invalid(QStringLiteral("The install folder already exists: ") + destination));
    const QString parent = target.path();
    if (!QDir().mkpath(parent))
        return tl::unexpected(invalid(QStringLiteral("Couldn't create the install folder ") + parent));
    int error = 0;
    const Archive archive(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!archive)
        return tl::unexpected(invalid(QStringLiteral("The update archive is not a readable zip file.")));
    // Staging in the same parent folder lets the last step be a plain rename rather than a copy.
    const QString staging = parent + QLatin1Char('/') + temporaryItemName();
    if (!QDir().mkdir(staging))
        return tl::unexpected(invalid(QStringLiteral("Couldn't create the install folder ") + parent));
    auto extracted = extractInto(archive.get(), staging);
    if (extracted && !QDir().rename(staging, destination))
        extracted = tl::unexpected(invalid(QStringLiteral("Couldn't move the update into ") + destination));
    // Reached by a failed unpacking and a failed rename alike, so both remove the staging folder.
    if (!extracted)
        QDir(staging).removeRecursively();
    return extracted;
}
