#pragma once

#include "foundation/json/EnumCoding.h"
#include "foundation/json/JsonDecodeError.h"
#include "foundation/json/JsonEncodeError.h"
#include "records/AnyCodableBlob.h"
#include "records/InstitutionCatalogEntry.h"
#include "records/InstitutionEnumerations.h"
#include "records/InstitutionIdentifier.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <tl/expected.hpp>

#include <optional>
#include <utility>

class JsonObjectWriter;

// One institution to be told of a death on an estate matter, kept in the matter's metadata file
// under `institutions`. Members 21 to 25 are the single-step view of the notification; the
// milestone dates (noticeSentAt onwards) decide the institution's progress.
struct MatterInstitution
{
    enum class Source {
        catalog,
        custom
    };

    QUuid id;
    std::optional<int> catalogId;
    Source source = Source::custom;
    QString name;
    InstitutionType type = InstitutionType::other;
    std::optional<QString> estatesDepartment;
    std::optional<QString> estatesEmail;
    std::optional<QString> estatesPhone;
    std::optional<QString> postalAddress;
    std::optional<QString> logoUrl;
    std::optional<QString> websiteUrl;
    QStringList requiredDocuments;
    bool hardCopyRequired = false;
    bool requiresWill = false;
    std::optional<int> processingWeeks;
    std::optional<QString> catalogNotes;
    QList<InstitutionIdentifier> identifiers;
    std::optional<QString> matterNotes;
    std::optional<QString> valueAtDeath; // decimal text, as entered
    std::optional<bool> isLiability;     // not stated when absent
    NotificationKind notificationKind = NotificationKind::noticeOfDeath;
    NotificationStatus status = NotificationStatus::notSent;
    std::optional<QDateTime> sentAt;
    std::optional<QDateTime> responseReceivedAt;
    std::optional<QDateTime> completedAt;
    std::optional<QString> responseNotes;
    std::optional<QDateTime> lastGeneratedAt;
    std::optional<QDateTime> grantLetterGeneratedAt;
    std::optional<QDateTime> followUpGeneratedAt;
    std::optional<QDateTime> noticeSentAt;
    std::optional<QDateTime> noticeResponseAt;
    GrantRequirement grantRequired = GrantRequirement::unknown;
    std::optional<QString> requirementsNotes;
    std::optional<QDateTime> grantLetterSentAt;
    std::optional<QDateTime> fundsReceivedAt;
    QList<QDateTime> followUpsSentAt;

    // A new institution (new id, notice of death not sent) from a catalog row: the trading name
    // before the legal name, the estates postal address before the general one.
    static MatterInstitution fromCatalogEntry(const InstitutionCatalogEntry &entry);
    // A copy whose catalog-derived contact details, documents and notes are replaced from `entry`
    // (what the entry lacks becomes absent); identifiers, the matter's notes, value and dates stay.
    MatterInstitution refreshedFromCatalog(const InstitutionCatalogEntry &entry) const;

    void writeJson(JsonObjectWriter &writer) const;

    tl::expected<QJsonObject, JsonEncodeError> toJson() const;
    // Strict on identity, documents, identifiers and the single-step kind and status; lenient on
    // `type` (other), `grantRequired` (unknown) and `valueAtDeath` (a number becomes "%.2f" text,
    // anything else absent). Absent milestone dates are filled from the single-step dates.
    static tl::expected<MatterInstitution, JsonDecodeError> fromJson(const QJsonValue &value,
                                                                     const QStringList &path = {});

    // Progress through the notification workflow, for the matter's grant date (if any).
    InstitutionPhase phase(const std::optional<QDateTime> &grantDate) const;
    // When the practice last wrote: the latest of noticeSentAt, grantLetterSentAt, the follow-ups
    // and sentAt.
    std::optional<QDateTime> lastContactDate() const;
    // Whole days elapsed since the last contact in the Sydney calendar (negative when it lies
    // ahead), as of `now`.
    std::optional<long> daysSinceLastContact(const QDateTime &now) const;
    // The letter to send next: notice of death, grant letter, or asset collection once more than
    // 21 days have passed, by `now`, since the grant letter while funds are awaited.
    std::optional<NotificationKind> suggestedNotificationKind(const std::optional<QDateTime> &grantDate,
                                                              const QDateTime &now) const;

    // The "institution.*" document fields of a letter to this institution.
    QHash<QString, QString> templateFieldValues() const;

    bool operator==(const MatterInstitution &) const = default;
};

size_t qHash(const MatterInstitution &institution, size_t seed = 0);

// Splits a matter file's `institutions` values, in order, into those that read as institutions
// and those that do not (kept untouched). Never fails and logs nothing.
std::pair<QList<MatterInstitution>, QList<AnyCodableBlob>> splitInstitutionBlobs(const QList<AnyCodableBlob> &blobs);

// The latest of the dates; nothing for an empty list.
std::optional<QDateTime> latestDate(const QList<QDateTime> &dates);

template <>
struct EnumCoding<MatterInstitution::Source>
{
    static constexpr auto table = RawValueTable<MatterInstitution::Source, 2>({{
        {MatterInstitution::Source::catalog, "catalog"},
        {MatterInstitution::Source::custom, "custom"},
    }});
};
