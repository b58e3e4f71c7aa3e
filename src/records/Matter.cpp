#include "records/Matter.h"

#include "foundation/JsonObjectReader.h"
#include "foundation/JsonObjectWriter.h"
#include "foundation/RawValueTable.h"
#include "records/RecordHashing.h"

#include <QLocale>

namespace {

constexpr RawValueTable<Matter::MatterStatus, 7> kStatuses({ {
    { Matter::MatterStatus::open, "Open" },
    { Matter::MatterStatus::active, "Active" },
    { Matter::MatterStatus::closed, "Closed" },
    { Matter::MatterStatus::completed, "Completed" },
    { Matter::MatterStatus::archived, "Archived" },
    { Matter::MatterStatus::onHold, "On Hold" },
    { Matter::MatterStatus::notStarted, "Not started" },
} });

// The medium date style of the user's locale in the machine's time zone ("5 Mar 2024").
// TODO(merge): switch to SharedFormatters::mediumDate() from the shared date helpers.
QString mediumDateText(const QDateTime &instant)
{
    return QLocale().toString(instant.toLocalTime().date(), QStringLiteral("d MMM yyyy"));
}

} // namespace

QString Matter::rawValue(MatterStatus status)
{
    return kStatuses.raw(status);
}

std::optional<Matter::MatterStatus> Matter::statusFromRawValue(QStringView text)
{
    return kStatuses.parse(text);
}

QList<Matter::MatterStatus> Matter::allStatuses()
{
    return kStatuses.allCases();
}

Matter::MatterStatus Matter::statusFromNotion(QStringView notionStatus)
{
    // Notion pages never give archived, and "Open" is the default rather than a match.
    for (const MatterStatus status : { MatterStatus::active, MatterStatus::completed, MatterStatus::closed,
             MatterStatus::onHold, MatterStatus::notStarted }) {
        if (notionStatus == rawValue(status))
            return status;
    }
    return MatterStatus::open;
}

QHash<QString, QString> Matter::templateFieldValues() const
{
    const auto dateText = [](const std::optional<QDateTime> &date) { return date ? mediumDateText(*date) : QString(); };
    return {
        { QStringLiteral("matter.id"), id },
        { QStringLiteral("matter.matter_number"), matterNumber },
        { QStringLiteral("matter.name"), matterName },
        { QStringLiteral("matter.description"), matterName },
        { QStringLiteral("matter.type"), matterType },
        { QStringLiteral("matter.status"), rawValue(status) },
        { QStringLiteral("matter.open_date"), dateText(openDate) },
        { QStringLiteral("matter.file_reference"), fileReference.value_or(QString()) },
        { QStringLiteral("matter.close_date"), dateText(closeDate) },
        { QStringLiteral("matter.notes"), notes.value_or(QString()) },
        { QStringLiteral("matter.property"), property.value_or(QString()) },
        { QStringLiteral("matter.sc_packet_no"), scPacketNo.value_or(QString()) },
        { QStringLiteral("matter.person_acting"), personActing.value_or(QString()) },
    };
}

tl::expected<QJsonObject, JsonEncodeError> Matter::toJson() const
{
    JsonObjectWriter writer;
    writer.string(u"id", id);
    writer.string(u"matterNumber", matterNumber);
    writer.string(u"matterName", matterName);
    writer.string(u"matterType", matterType);
    writer.string(u"clientId", clientId);
    writer.string(u"status", rawValue(status));
    writer.optionalString(u"fileReference", fileReference);
    writer.optionalDate(u"openDate", openDate);
    writer.optionalDate(u"closeDate", closeDate);
    writer.optionalString(u"notes", notes);
    writer.optionalString(u"property", property);
    writer.optionalString(u"scPacketNo", scPacketNo);
    writer.optionalString(u"personActing", personActing);
    return writer.finish();
}

tl::expected<Matter, JsonDecodeError> Matter::fromJson(const QJsonValue &value, const JsonPath &path)
{
    auto reader = JsonObjectReader::open(value, path);
    if (!reader)
        return tl::unexpected(reader.error());
    Matter matter;
    matter.id = reader->string(u"id");
    matter.matterNumber = reader->string(u"matterNumber");
    matter.matterName = reader->string(u"matterName");
    matter.matterType = reader->string(u"matterType");
    matter.clientId = reader->string(u"clientId");
    matter.status = reader->rawValue(u"status", &statusFromRawValue, QStringLiteral("MatterStatus"));
    matter.fileReference = reader->optionalString(u"fileReference");
    matter.openDate = reader->optionalDate(u"openDate");
    matter.closeDate = reader->optionalDate(u"closeDate");
    matter.notes = reader->optionalString(u"notes");
    matter.property = reader->optionalString(u"property");
    matter.scPacketNo = reader->optionalString(u"scPacketNo");
    matter.personActing = reader->optionalString(u"personActing");
    return reader->finish(std::move(matter));
}

size_t qHash(const Matter &matter, size_t seed)
{
    seed = qHashMulti(seed, matter.id, matter.matterNumber, matter.matterName, matter.matterType, matter.clientId,
        Matter::rawValue(matter.status));
    seed = hashOptional(seed, matter.fileReference);
    seed = hashOptional(seed, matter.openDate);
    seed = hashOptional(seed, matter.closeDate);
    seed = hashOptional(seed, matter.notes);
    seed = hashOptional(seed, matter.property);
    seed = hashOptional(seed, matter.scPacketNo);
    return hashOptional(seed, matter.personActing);
}
