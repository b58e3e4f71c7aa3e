#include "records/CalendarEntry.h"

#include "foundation/JsonObjectReader.h"
#include "foundation/JsonObjectWriter.h"
#include "foundation/RawValueTable.h"
#include "records/RecordHashing.h"

namespace {

constexpr RawValueTable<CalendarEntry::Kind, 2> kKinds({ {
    { CalendarEntry::Kind::anchor, "anchor" },
    { CalendarEntry::Kind::derived, "derived" },
} });

constexpr RawValueTable<CalendarEntry::Status, 4> kStatuses({ {
    { CalendarEntry::Status::active, "active" },
    { CalendarEntry::Status::completed, "completed" },
    { CalendarEntry::Status::skipped, "skipped" },
    { CalendarEntry::Status::hidden, "hidden" },
} });

} // namespace

QString CalendarEntry::rawValue(Kind kind)
{
    return kKinds.raw(kind);
}

std::optional<CalendarEntry::Kind> CalendarEntry::kindFromRawValue(QStringView text)
{
    return kKinds.parse(text);
}

QList<CalendarEntry::Kind> CalendarEntry::allKinds()
{
    return kKinds.allCases();
}

QString CalendarEntry::rawValue(Status status)
{
    return kStatuses.raw(status);
}

std::optional<CalendarEntry::Status> CalendarEntry::statusFromRawValue(QStringView text)
{
    return kStatuses.parse(text);
}

QList<CalendarEntry::Status> CalendarEntry::allStatuses()
{
    return kStatuses.allCases();
}

tl::expected<QJsonObject, JsonEncodeError> CalendarEntry::toJson() const
{
    JsonObjectWriter writer;
    writer.string(u"id", id);
    writer.string(u"title", title);
    writer.string(u"kind", rawValue(kind));
    if (date)
        writer.json(u"date", date->toJson());
    writer.optionalString(u"localTime", localTime);
    writer.string(u"status", rawValue(status));
    writer.optionalString(u"sourceFieldKey", sourceFieldKey);
    writer.optionalString(u"ruleID", ruleID);
    writer.optionalString(u"stage", stage);
    writer.optionalString(u"icon", icon);
    writer.boolean(u"isManualOverride", isManualOverride);
    writer.optionalDate(u"completedAt", completedAt);
    writer.optionalBoolean(u"hardDeadline", hardDeadline);
    writer.optionalString(u"calculationWarning", calculationWarning);
    return writer.finish();
}

tl::expected<CalendarEntry, JsonDecodeError> CalendarEntry::fromJson(const QJsonValue &value, const JsonPath &path)
{
    auto reader = JsonObjectReader::open(value, path);
    if (!reader)
        return tl::unexpected(reader.error());
    CalendarEntry entry;
    entry.id = reader->string(u"id");
    entry.title = reader->string(u"title");
    entry.kind = reader->rawValue(u"kind", &kindFromRawValue, QStringLiteral("Kind"));
    entry.date = reader->optionalValue<PlainDate>(u"date", &PlainDate::fromJson);
    entry.localTime = reader->optionalString(u"localTime");
    entry.status = reader->rawValue(u"status", &statusFromRawValue, QStringLiteral("Status"));
    entry.sourceFieldKey = reader->optionalString(u"sourceFieldKey");
    entry.ruleID = reader->optionalString(u"ruleID");
    entry.stage = reader->optionalString(u"stage");
    entry.icon = reader->optionalString(u"icon");
    entry.isManualOverride = reader->boolean(u"isManualOverride");
    entry.completedAt = reader->optionalDate(u"completedAt");
    entry.hardDeadline = reader->optionalBoolean(u"hardDeadline");
    entry.calculationWarning = reader->optionalString(u"calculationWarning");
    return reader->finish(std::move(entry));
}

size_t qHash(const CalendarEntry &entry, size_t seed)
{
    seed = qHashMulti(seed, entry.id, entry.title, CalendarEntry::rawValue(entry.kind));
    seed = hashOptional(seed, entry.date);
    seed = hashOptional(seed, entry.localTime);
    seed = qHash(CalendarEntry::rawValue(entry.status), seed);
    seed = hashOptional(seed, entry.sourceFieldKey);
    seed = hashOptional(seed, entry.ruleID);
    seed = hashOptional(seed, entry.stage);
    seed = hashOptional(seed, entry.icon);
    seed = qHash(entry.isManualOverride, seed);
    seed = hashOptional(seed, entry.completedAt);
    seed = hashOptional(seed, entry.hardDeadline);
    return hashOptional(seed, entry.calculationWarning);
}
