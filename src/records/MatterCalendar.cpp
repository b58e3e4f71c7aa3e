#include "records/MatterCalendar.h"

#include "foundation/JsonObjectReader.h"
#include "foundation/JsonObjectWriter.h"

const MatterCalendar &MatterCalendar::empty()
{
    static const MatterCalendar calendar;
    return calendar;
}

tl::expected<QJsonObject, JsonEncodeError> MatterCalendar::toJson() const
{
    JsonObjectWriter writer;
    writer.integer(u"version", version);
    writer.string(u"jurisdiction", jurisdiction);
    writer.string(u"timeZoneID", timeZoneID);
    writer.optionalString(u"sourceFingerprint", sourceFingerprint);
    writer.optionalDate(u"lastComputedAt", lastComputedAt);
    writer.list<CalendarEntry>(u"entries", entries, &JsonObjectWriter::writeRecord<CalendarEntry>);
    return writer.finish();
}

tl::expected<MatterCalendar, JsonDecodeError> MatterCalendar::fromJson(const QJsonValue &value, const JsonPath &path)
{
    auto reader = JsonObjectReader::open(value, path);
    if (!reader)
        return tl::unexpected(reader.error());
    MatterCalendar calendar;
    calendar.version = reader->integer(u"version");
    calendar.jurisdiction = reader->string(u"jurisdiction");
    calendar.timeZoneID = reader->string(u"timeZoneID");
    calendar.sourceFingerprint = reader->optionalString(u"sourceFingerprint");
    calendar.lastComputedAt = reader->optionalDate(u"lastComputedAt");
    calendar.entries = reader->list<CalendarEntry>(u"entries", &CalendarEntry::fromJson);
    return reader->finish(std::move(calendar));
}
