/*
 * Answers questions about matters by number, by text and by recent use; each path ends in
 * makeEntity(), which reads the metadata the first time it meets a number and then answers from
 * two hashes. The hashes are filled together and emptied together when the hub reports a save or
 * the search service reports a changed index, so a kept label is served until then. A look-up by
 * number compares with sameMatterNumber(), while the hashes go by exact text.
 */
#include "system/MatterEntityResolver.h"

#include "foundation/events/NotificationHub.h"
#include "foundation/settings/ConfigurationService.h"
#include "matters/MatterSearchService.h"
#include "matters/RecentMattersService.h"
#include "records/MatterMetadata.h"

#include <QFileInfo>
#include <QSet>
#include <QStringView>

#include <algorithm>

namespace {

constexpr QStringView kTitleSeparator = u" \u2014 ";

bool isAscii(QStringView text)
{
    for (const QChar character : text) {
        if (character.unicode() >= 0x80)
            return false;
    }
    return true;
}

} // namespace

bool MatterEntityResolver::sameMatterNumber(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    // Plain ASCII has one normalised form; only other texts can differ in form alone.
    if (isAscii(a) && isAscii(b))
        return false;
    // An é written as U+00E9 equals one written as e followed by U+0301.
    return a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

MatterFolderResolution MatterEntityResolver::resolve(const QString &matterNumber,
                                                     const QList<MatterSearchResult> &matters)
{
    MatterFolderResolution resolution;
    int matches = 0;
    for (const MatterSearchResult &matter : matters) {
        if (!sameMatterNumber(matter.matterNumber, matterNumber))
            continue;
        // Counting goes on after the first match, since a second one makes the number a duplicate
        // and discards the folder taken here.
        if (++matches == 1)
            resolution.folder = matter.folderURL;
    }
    if (matches == 1)
        resolution.kind = MatterFolderResolution::Kind::single;
    else if (matches > 1)
        resolution = MatterFolderResolution{.kind = MatterFolderResolution::Kind::duplicate, .folder = {}};
    return resolution;
}

QString MatterEntityResolver::displayTitle(const QString &matterNumber, const std::optional<QString> &surname)
{
    const QStringView shown = surname ? QStringView(*surname).trimmed() : QStringView();
    if (shown.isEmpty())
        return matterNumber;
    // Full upper-casing can change the length ("Weiß" becomes "WEISS"), so it cannot fill the
    // fixed-size buffer used below.
    if (!isAscii(shown))
        return matterNumber + kTitleSeparator.toString() + shown.toString().toUpper();
    // Plain ASCII upper-cases letter by letter as the title is written, in one allocation.
    QString title(matterNumber.size() + kTitleSeparator.size() + shown.size(), Qt::Uninitialized);
    // The buffer starts uninitialised and the three copies must fill it exactly: "12/24" and
    // "Meier" take 5 + 3 + 5 = 13 characters and give "12/24 — MEIER".
    QChar *out = std::copy(matterNumber.cbegin(), matterNumber.cend(), title.data());
    out = std::copy(kTitleSeparator.begin(), kTitleSeparator.end(), out);
    for (const QChar character : shown) {
        const char16_t code = character.unicode();
        *out++ = QChar(code >= u'a' && code <= u'z' ? char16_t(code - (u'a' - u'A')) : code);
    }
    return title;
}

QString MatterEntityResolver::presentedMatterType(const QString &matterType)
{
    if (matterType != QLatin1String(kLegacyMatterType))
        return matterType;
    static const QString legacy = QString::fromLatin1(kLegacyPresentation);
    return legacy;
}

MatterEntityResolver::MatterEntityResolver(MatterSearchService &search, RecentMattersService &recentMatters,
                                           ConfigurationService &configuration, NotificationHub &hub, QObject *parent)
    : QObject(parent), m_search(search), m_recentMatters(recentMatters), m_configuration(configuration)
{
    connect(&hub, &NotificationHub::matterDidSave, this, [this](const QVariantMap &userInfo) {
        forget(userInfo.value(QLatin1String(NotificationHub::kMatterNumberKey)).toString());
    });
    connect(&search, &MatterSearchService::indexedMattersChanged, this,
            &MatterEntityResolver::forgetNumbersOutsideIndex);
}

MatterEntityResolver::~MatterEntityResolver() = default;

void MatterEntityResolver::forget(const QString &matterNumber)
{
    m_surnames.remove(matterNumber);
    m_matterTypes.remove(matterNumber);
}

void MatterEntityResolver::forgetNumbersOutsideIndex()
{
    if (m_surnames.isEmpty())
        return;
    // A kept number in another normalisation form than the index uses, or one found only on disk,
    // counts as outside and is read again when next asked for.
    QSet<QString> indexed;
    for (const MatterSearchResult &matter : m_search.indexedMatters())
        indexed.insert(matter.matterNumber);
    for (auto it = m_surnames.begin(); it != m_surnames.end();) {
        if (indexed.contains(it.key())) {
            ++it;
            continue;
        }
        // Removed first, because the key is gone once the iterator is erased; erase() then returns
        // the next entry, so this branch must not advance it again.
        m_matterTypes.remove(it.key());
        it = m_surnames.erase(it);
    }
}

bool MatterEntityResolver::isUsableMatterFolder(const QString &folder) const
{
    return m_configuration.mattersRootPath().has_value() && QFileInfo::exists(folder) && MatterMetadata::exists(folder);
}

std::optional<MatterEntity> MatterEntityResolver::entity(const QString &matterNumber)
{
    const QList<MatterSearchResult> indexed = m_search.indexedMatters();
    const MatterFolderResolution resolution = resolve(matterNumber, indexed);
    std::optional<QString> folder;
    switch (resolution.kind) {
    case MatterFolderResolution::Kind::duplicate:
        // Nothing tells which of the folders is meant, so no entity is given, and the disk look-up
        // is not tried either.
        return std::nullopt;
    case MatterFolderResolution::Kind::notFound:
        folder = m_search.matterFolderURL(matterNumber);
        break;
    case MatterFolderResolution::Kind::single:
        folder = isUsableMatterFolder(resolution.folder) ? std::optional<QString>(resolution.folder)
                                                         : m_search.matterFolderURL(matterNumber);
        break;
    }
    if (!folder)
        return std::nullopt;
    // Stays empty when the number was found only on disk; makeEntity() uses it when it cannot read
    // the metadata.
    QString fallbackType;
    for (const MatterSearchResult &matter : indexed) {
        if (sameMatterNumber(matter.matterNumber, matterNumber)) {
            fallbackType = matter.matterType;
            break;
        }
    }
    return makeEntity(matterNumber, *folder, fallbackType);
}

QList<MatterEntity> MatterEntityResolver::entities(const QString &query)
{
    const QString trimmed = query.trimmed();
    QList<MatterEntity> found;
    if (trimmed.isEmpty())
        return found;
    const QList<MatterSearchResult> indexed = m_search.indexedMatters();
    for (const MatterSearchResult &matter : indexed) {
        if (!matter.matterNumber.contains(trimmed, Qt::CaseInsensitive))
            continue;
        found.append(makeEntity(matter.matterNumber, matter.folderURL, matter.matterType));
        // Stopping here also limits the metadata files read for one query to eight, however many
        // numbers match.
        if (found.size() == kMaximumSearchEntities)
            break;
    }
    return found;
}

QList<MatterEntity> MatterEntityResolver::suggestedEntities(int limit)
{
    QList<MatterEntity> suggested;
    if (!m_configuration.mattersRootPath())
        return suggested;
    // A negative length would make mid() return the whole list, so -1 is turned into 0 and gives
    // nothing. The cut comes before the folder check: with a limit of 10 and three folders gone,
    // seven are returned, not refilled from older matters.
    const QList<RecentMatter> recent = m_recentMatters.recentMatters().mid(0, qMax(0, limit));
    for (const RecentMatter &matter : recent) {
        if (!QFileInfo::exists(matter.folderPath) || !MatterMetadata::metadataFileURL(matter.folderPath))
            continue;
        suggested.append(makeEntity(matter.matterNumber, matter.folderPath, matter.matterType));
    }
    return suggested;
}

MatterEntity MatterEntityResolver::makeEntity(const QString &matterNumber, const QString &folder,
                                              const QString &fallbackMatterType)
{
    // Tests for presence, not for a value, since an empty surname is a valid kept answer. On a hit
    // neither the folder nor the fallback type is looked at.
    if (m_surnames.contains(matterNumber) && m_matterTypes.contains(matterNumber)) {
        return MatterEntity{.id = matterNumber,
                            .displayLabel = displayTitle(matterNumber, m_surnames.value(matterNumber)),
                            .matterType = m_matterTypes.value(matterNumber)};
    }
    QString surname;
    QString matterType = fallbackMatterType;
    if (m_configuration.mattersRootPath()) {
        const auto metadata = MatterMetadata::load(folder, MatterMetadata::FieldValues::checkedOnly);
        if (metadata) {
            // Loaded metadata overrides the index's type, even with an empty one; only the first
            // client gives the surname.
            matterType = metadata->matterType;
            if (metadata->clients && !metadata->clients->isEmpty())
                surname = metadata->clients->first().surname;
        }
    }
    // Kept even when nothing could be loaded, so the file is not tried again until a save or an
    // index change drops the number.
    m_surnames.insert(matterNumber, surname);
    m_matterTypes.insert(matterNumber, matterType);
    return MatterEntity{
        .id = matterNumber, .displayLabel = displayTitle(matterNumber, surname), .matterType = matterType};
}
