// The plainest deflate of a set of files: each read once in chunks and deflated raw with zlib at
// the archive's level, the compressed bytes thrown away or written to one file. No archive of the
// same files at that level can do less, so it is the floor of the archive writers' benchmarks.
#pragma once

#include <QDirIterator>
#include <QFile>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <zlib.h>

#include <vector>

namespace PlainDeflate {

// Every regular file below `folder`.
inline QStringList filesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator walk(folder, QDir::Files, QDirIterator::Subdirectories);
    while (walk.hasNext())
        files.append(walk.next());
    return files;
}

// Deflates each of `files` at `level` on its own stream, writing the compressed bytes to `sink`
// when one is given; false when a file cannot be read or the sink refuses a write.
inline bool deflateFiles(const QStringList &files, int level, QIODevice *sink = nullptr)
{
    constexpr qint64 kChunk = 1024 * 1024;
    std::vector<unsigned char> input(kChunk);
    std::vector<unsigned char> output(kChunk + 1024);
    for (const QString &path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        z_stream stream{};
        if (deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            return false;
        bool written = true;
        int flush = Z_NO_FLUSH;
        do {
            const qint64 read = file.read(reinterpret_cast<char *>(input.data()), qint64(input.size()));
            if (read < 0) {
                deflateEnd(&stream);
                return false;
            }
            flush = file.atEnd() ? Z_FINISH : Z_NO_FLUSH;
            stream.next_in = input.data();
            stream.avail_in = uInt(read);
            do {
                stream.next_out = output.data();
                stream.avail_out = uInt(output.size());
                deflate(&stream, flush);
                const qint64 produced = qint64(output.size() - stream.avail_out);
                if (sink && produced > 0)
                    written =
                        written && sink->write(reinterpret_cast<const char *>(output.data()), produced) == produced;
            } while (stream.avail_out == 0);
        } while (flush != Z_FINISH);
        deflateEnd(&stream);
        if (!written)
            return false;
    }
    return true;
}

} // namespace PlainDeflate
