#include "records/PersonalMatterState.h"

#include "foundation/Clock.h"
#include "foundation/JsonObjectReader.h"
#include "foundation/JsonObjectWriter.h"
#include "foundation/RawValueTable.h"

namespace {

constexpr RawValueTable<MatterList, 6> kLists({ {
    { MatterList::today, "today" },
    { MatterList::anytime, "anytime" },
    { MatterList::someday, "someday" },
    { MatterList::inbox, "inbox" },
    { MatterList::upcoming, "upcoming" },
    { MatterList::logbook, "logbook" },
} });

} // namespace

QString rawValue(MatterList list)
{
    return kLists.raw(list);
}

std::optional<MatterList> matterListFromRawValue(QStringView text)
{
    return kLists.parse(text);
}

QList<MatterList> allMatterLists()
{
    return kLists.allCases();
}

PersonalMatterState PersonalMatterState::make()
{
    return make(Clock::shared().now());
}

PersonalMatterState PersonalMatterState::make(const QDateTime &now)
{
    PersonalMatterState state;
    state.lastModifiedAt = now;
    return state;
}

tl::expected<QJsonObject, JsonEncodeError> PersonalMatterState::toJson() const
{
    JsonObjectWriter writer;
    writer.string(u"list", rawValue(list));
    writer.number(u"position", position);
    writer.optionalString(u"nextAction", nextAction);
    writer.optionalDate(u"deferredUntil", deferredUntil);
    writer.optionalString(u"personalNote", personalNote);
    writer.date(u"lastModifiedAt", lastModifiedAt);
    return writer.finish();
}

tl::expected<PersonalMatterState, JsonDecodeError> PersonalMatterState::fromJson(
    const QJsonValue &value, const JsonPath &path)
{
    auto reader = JsonObjectReader::open(value, path);
    if (!reader)
        return tl::unexpected(reader.error());
    PersonalMatterState state;
    state.list = reader->rawValue(u"list", &matterListFromRawValue, QStringLiteral("MatterList"));
    state.position = reader->number(u"position");
    state.nextAction = reader->optionalString(u"nextAction");
    state.deferredUntil = reader->optionalDate(u"deferredUntil");
    state.personalNote = reader->optionalString(u"personalNote");
    state.lastModifiedAt = reader->date(u"lastModifiedAt");
    return reader->finish(std::move(state));
}
