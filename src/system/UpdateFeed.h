#pragma once

#include "foundation/errors/UserFacingError.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

#include <tl/expected.hpp>

#include <optional>

// One release the update feed offers.
struct FeedEntry
{
    QString version;
    QString build;
    // "" for the default channel, "beta" for betas.
    QString channel;
    bool critical = false;
    QString notesHtml;
    QUrl archiveUrl;
    qint64 size = 0;
    // Lower-case hexadecimal SHA-256 of the archive.
    QByteArray sha256;
};

// The update feed: a JSON manifest whose exact bytes carry a detached Ed25519 signature.
//
//   {"items": [{"version": "2.0", "build": "200", "channel": "", "critical": false,
//               "notesHTML": "<p>…</p>", "url": "https://…/vellox-2.0.zip", "size": 123,
//               "sha256": "<64 hex digits>"}]}
namespace UpdateFeed {

// Whether `signature` (64 bytes) is the Ed25519 signature of `manifest` under `publicKey` (32 bytes).
bool verifySignature(const QByteArray &manifest, const QByteArray &signature, const QByteArray &publicKey);

// The manifest's entries; an entry that is malformed (a version unfit for a folder name, a size
// that is not positive, a digest that is not 64 hex digits, an archive address that is not https
// or, in a test run, http on 127.0.0.1) makes the whole manifest unreadable.
tl::expected<QList<FeedEntry>, UserFacingError> parseManifest(const QByteArray &manifest, bool testRun);

// The newest entry above `runningVersion` on the default channel or one of `channels`; none when
// the feed offers nothing newer (an older signed manifest offered again installs nothing).
std::optional<FeedEntry> newestEntry(const QList<FeedEntry> &entries, const QString &runningVersion,
                                     const QSet<QString> &channels);

// Every channel the entries name.
QSet<QString> allChannels(const QList<FeedEntry> &entries);

// Whether `url` may be fetched: https, or http to 127.0.0.1 in a test run.
bool isAllowedUrl(const QUrl &url, bool testRun);
// Whether `version` may name a folder: letters, digits, ".", "-", "+", "_", at most 64, not all dots.
bool isSafeVersion(const QString &version);

} // namespace UpdateFeed
