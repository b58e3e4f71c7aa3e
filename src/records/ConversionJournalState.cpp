#include "records/ConversionJournalState.h"

#include "foundation/json/RawValueTable.h"

namespace {

constexpr RawValueTable<ConversionJournalState, 5> kStates({{
    {ConversionJournalState::notConverted, "not_converted"},
    {ConversionJournalState::matterCreationAttempted, "matter_creation_attempted"},
    {ConversionJournalState::matterCreated, "matter_created"},
    {ConversionJournalState::leadLinked, "lead_linked"},
    {ConversionJournalState::complete, "complete"},
}});

} // namespace

QString rawValue(ConversionJournalState state)
{
    return kStates.raw(state);
}

std::optional<ConversionJournalState> conversionJournalStateFromRawValue(QStringView text)
{
    return kStates.parse(text);
}

QList<ConversionJournalState> allConversionJournalStates()
{
    return kStates.allCases();
}
