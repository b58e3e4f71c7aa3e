/*
 * Decides whether a release feed is genuine and which of its releases to offer. The functions
 * share no state, and parseManifest() checks the items' fields but never a signature, so a caller
 * has to pass the same bytes through verifySignature() first. The parsed entries then go to
 * newestEntry(), which leaves out other channels and whatever is not above the running version.
 * One bad item yields an error and no partial list.
 */
#include "system/UpdateFeed.h"

#include "system/VersionCompare.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <openssl/evp.h>

#include <memory>

namespace {

UserFacingError unreadable(const QString &detail)
{
    return UserFacingError{QStringLiteral("The update feed could not be read: ") + detail, {}};
}

} // namespace

bool UpdateFeed::verifySignature(const QByteArray &manifest, const QByteArray &signature, const QByteArray &publicKey)
{
    // The key length is passed to OpenSSL as a fixed 32 below, so a shorter array would be read
    // past its end.
    if (publicKey.size() != 32 || signature.size() != 64)
        return false;
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                    reinterpret_cast<const unsigned char *>(publicKey.constData()), 32),
        &EVP_PKEY_free);
    if (!key)
        return false;
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // The digest argument stays null because Ed25519 does its own hashing; for the same reason the
    // whole manifest goes into one EVP_DigestVerify call instead of being fed in pieces.
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // Only 1 means a match: 0 is a mismatch and a negative value an error, which a plain truth
    // test would accept.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
                            std::size_t(signature.size()),
                            reinterpret_cast<const unsigned char *>(manifest.constData()), std::size_t(manifest.size()))
        == 1;
}

bool UpdateFeed::isAllowedUrl(const QUrl &url, bool testRun)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    // The host is compared as text, so "localhost" is refused even in a test run.
    return testRun && url.scheme() == QLatin1String("http") && url.host() == QLatin1String("127.0.0.1");
}

bool UpdateFeed::isSafeVersion(const QString &version)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^[0-9A-Za-z._+-]{1,64}$)"));
    // "." and ".." fit the first pattern but would lead to the current or the parent folder.
    static const QRegularExpression dotsOnly(QStringLiteral(R"(^\.+$)"));
    return pattern.match(version).hasMatch() && !dotsOnly.match(version).hasMatch();
}

tl::expected<QList<FeedEntry>, UserFacingError> UpdateFeed::parseManifest(const QByteArray &manifest, bool testRun)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(manifest, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return tl::unexpected(unreadable(QStringLiteral("The manifest is not a JSON object.")));
    const QJsonValue items = document.object().value(QLatin1String("items"));
    if (!items.isArray())
        return tl::unexpected(unreadable(QStringLiteral("The manifest has no list of items.")));
    static const QRegularExpression hexDigest(QStringLiteral("^[0-9a-fA-F]{64}$"));
    QList<FeedEntry> entries;
    for (const QJsonValue &value : items.toArray()) {
        // A value that is not an object turns into an empty one and then fails on its empty
        // version.
        const QJsonObject item = value.toObject();
        FeedEntry entry;
        entry.version = item.value(QLatin1String("version")).toString();
        entry.build = item.value(QLatin1String("build")).toString();
        entry.channel = item.value(QLatin1String("channel")).toString();
        entry.critical = item.value(QLatin1String("critical")).toBool(false);
        entry.notesHtml = item.value(QLatin1String("notesHTML")).toString();
        entry.archiveUrl = QUrl(item.value(QLatin1String("url")).toString(), QUrl::StrictMode);
        // A size given as a string reads as 0, and 0.5 is cut to 0; both are refused below.
        entry.size = qint64(item.value(QLatin1String("size")).toDouble(0));
        const QString digest = item.value(QLatin1String("sha256")).toString();
        if (!isSafeVersion(entry.version))
            return tl::unexpected(unreadable(QStringLiteral("An item has no usable version.")));
        if (entry.size <= 0)
            return tl::unexpected(unreadable(QStringLiteral("The item %1 has no size.").arg(entry.version)));
        if (!hexDigest.match(digest).hasMatch())
            return tl::unexpected(unreadable(QStringLiteral("The item %1 has no SHA-256 digest.").arg(entry.version)));
        if (!isAllowedUrl(entry.archiveUrl, testRun))
            return tl::unexpected(
                unreadable(QStringLiteral("The item %1's archive is not on an https address.").arg(entry.version)));
        entry.sha256 = digest.toLower().toLatin1();
        entries.append(entry);
    }
    return entries;
}

std::optional<FeedEntry> UpdateFeed::newestEntry(const QList<FeedEntry> &entries, const QString &runningVersion,
                                                 const QSet<QString> &channels)
{
    std::optional<FeedEntry> newest;
    for (const FeedEntry &entry : entries) {
        if (!entry.channel.isEmpty() && !channels.contains(entry.channel))
            continue;
        // With 1.4.0 running and 1.3.0, 1.5.0 and 1.6.0 on offer, 1.3.0 is dropped here and 1.6.0
        // replaces 1.5.0 below; of two equal versions the first in the feed stays.
        if (compareVersions(entry.version, runningVersion) <= 0)
            continue;
        if (!newest || compareVersions(entry.version, newest->version) > 0)
            newest = entry;
    }
    return newest;
}

QSet<QString> UpdateFeed::allChannels(const QList<FeedEntry> &entries)
{
    // The set holds "" too when an entry is on the default channel.
    QSet<QString> channels;
    for (const FeedEntry &entry : entries)
        channels.insert(entry.channel);
    return channels;
}
