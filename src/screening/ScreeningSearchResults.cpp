#include "screening/ScreeningSearchResults.h"

#include "foundation/json/JsonObjectReader.h"
#include "foundation/json/JsonObjectWriter.h"

using namespace Qt::StringLiterals;

namespace {

template <typename Entry>
ScreeningOutcome outcomeOf(const QList<Entry> &exact, const QList<Entry> &fuzzy)
{
    if (!exact.isEmpty())
        return ScreeningOutcome::match;
    return fuzzy.isEmpty() ? ScreeningOutcome::clear : ScreeningOutcome::possibleMatch;
}

} // namespace

ScreeningOutcome SanctionsSearchResult::outcome() const
{
    return outcomeOf(exact, fuzzy);
}

void SanctionsSearchResult::writeJson(JsonObjectWriter &writer) const
{
    writer.setIfPresent("dataDate"_L1, dataDate);
    writer.setRecords("exact"_L1, exact);
    writer.setRecords("fuzzy"_L1, fuzzy);
    writer.setIfPresent("searchDate"_L1, searchDate);
    writer.set("searchTerm"_L1, searchTerm);
}

tl::expected<SanctionsSearchResult, JsonDecodeError> SanctionsSearchResult::fromJson(const QJsonValue &value,
                                                                                     const QStringList &path)
{
    JsonObjectReader reader(value, path);
    SanctionsSearchResult result;
    result.searchTerm = reader.string("searchTerm"_L1);
    result.searchDate = reader.optionalString("searchDate"_L1);
    result.dataDate = reader.optionalString("dataDate"_L1);
    result.exact = reader.list("exact"_L1, &SanctionsEntry::fromJson);
    result.fuzzy = reader.list("fuzzy"_L1, &SanctionsEntry::fromJson);
    return reader.finish(std::move(result));
}

ScreeningOutcome PEPSearchResult::outcome() const
{
    return outcomeOf(exact, fuzzy);
}

void PEPSearchResult::writeJson(JsonObjectWriter &writer) const
{
    writer.setRecords("exact"_L1, exact);
    writer.setRecords("fuzzy"_L1, fuzzy);
    writer.setIfPresent("searchDate"_L1, searchDate);
    writer.set("searchTerm"_L1, searchTerm);
}

tl::expected<PEPSearchResult, JsonDecodeError> PEPSearchResult::fromJson(const QJsonValue &value,
                                                                         const QStringList &path)
{
    JsonObjectReader reader(value, path);
    PEPSearchResult result;
    result.searchTerm = reader.string("searchTerm"_L1);
    result.searchDate = reader.optionalString("searchDate"_L1);
    result.exact = reader.list("exact"_L1, &PEPEntry::fromJson);
    result.fuzzy = reader.list("fuzzy"_L1, &PEPEntry::fromJson);
    return reader.finish(std::move(result));
}

void PartyScreeningResult::writeJson(JsonObjectWriter &writer) const
{
    writer.set("partyName"_L1, partyName);
    writer.setRecord("pep"_L1, pep);
    writer.setRecord("sanctions"_L1, sanctions);
}

tl::expected<PartyScreeningResult, JsonDecodeError> PartyScreeningResult::fromJson(const QJsonValue &value,
                                                                                   const QStringList &path)
{
    JsonObjectReader reader(value, path);
    PartyScreeningResult result;
    result.partyName = reader.string("partyName"_L1);
    result.sanctions = reader.required("sanctions"_L1, &SanctionsSearchResult::fromJson);
    result.pep = reader.required("pep"_L1, &PEPSearchResult::fromJson);
    return reader.finish(std::move(result));
}
