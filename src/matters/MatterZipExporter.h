#pragma once

#include <QString>

#include <tl/expected.hpp>

#include <chrono>
#include <functional>

// Packs a matter folder into one zip archive whose single top-level folder carries the matter
// folder's name. Symbolic links are stored as links (their target text, marked as a link), never
// followed; sockets, pipes and devices are left out. File modes and modification times are kept.
//
// The archive is written to a temporary file beside the destination and renamed over it only once
// complete, so a failed, stopped or cancelled export leaves whatever was at the destination as it
// was and no partial archive behind. Blocking: run it on a worker thread.
class MatterZipExporter final
{
public:
    struct Failure
    {
        enum class Kind {
            failed,  // `message` says why (libzip's or the file system's words)
            stopped, // `stopped()` answered true
        };
        Kind kind = Kind::failed;
        QString message;
    };
    using Result = tl::expected<void, Failure>;
    // Asked between files and while the archive is written; true stops the export.
    using StopCheck = std::function<bool()>;

    // The longest an export may run before the caller stops it.
    static constexpr std::chrono::seconds kTimeLimit{120};
    // zlib's own default level, which the archive's deflated entries use.
    static constexpr int kCompressionLevel = 6;

    MatterZipExporter() = delete;

    static Result writeArchive(const QString &folder, const QString &destination, const StopCheck &stopped = {});
};
