#pragma once

#include "foundation/errors/UserFacingError.h"
#include "records/LeadAnchor.h"
#include "records/RecordFileError.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <tl/expected.hpp>

#include <chrono>

class Clock;

// Why lead.json could not be read, decoded or written; carries the underlying failure.
struct LeadAnchorStoreError
{
    enum class Kind {
        readFailed,
        malformed,
        writeFailed
    };

    Kind kind = Kind::readFailed;
    QString underlying;

    // For logs: what failed and why.
    QString description() const;

    bool operator==(const LeadAnchorStoreError &) const = default;
};

// The dated lead folders under the lead folders root ("000040 - Potential New Matters" inside the
// matters root), and the ones among them that have no lead. Holds no mutable state: its listings
// only read the file system and may run on any thread.
class LeadStore final
{
public:
    // A folder changed more recently than this is not yet reported as having no lead.
    static constexpr std::chrono::seconds graceWindow{300};

    // "000040 - Potential New Matters".
    static QString rootFolderName();
    // The lead folders root inside `mattersRoot`.
    static QString pnmRootIn(const QString &mattersRoot);
    // ".lead-ignored": marks a folder that is meant to have no lead.
    static QString ignoredMarkerName();

    LeadStore(QString pnmRoot, const Clock &clock);

    const QString &pnmRoot() const { return m_pnmRoot; }

    // Writes the folder's lead.json atomically; the old file stays intact on failure. A symbolic link
    // at the file or at any folder between the matters root and it is refused (writeFailed).
    static tl::expected<void, LeadAnchorStoreError> writeAnchor(const LeadAnchor &anchor, const QString &folder,
                                                                const QString &mattersRoot);
    // Whether anything named lead.json is in the folder (a file, a folder, a link even when
    // broken). Such a folder belongs to a lead: no other lead's anchor is written into it.
    static bool folderHasAnchor(const QString &folder);
    // The folder's lead.json; nothing when the folder has none.
    static tl::expected<std::optional<LeadAnchor>, LeadAnchorStoreError> readAnchor(const QString &folder);

    // The folders directly under the root whose names begin with a yyyy-MM-dd date, in listing
    // order; hidden entries and symbolic links are passed over. Fails only when the root cannot
    // be listed.
    tl::expected<QStringList, UserFacingError> datedFolders() const;
    // The dated folders with neither lead.json nor .lead-ignored that were not modified within the
    // grace window. A folder whose modification date cannot be read counts.
    tl::expected<QStringList, UserFacingError> orphanFolders() const;

private:
    QString m_pnmRoot;
    const Clock &m_clock;
};
