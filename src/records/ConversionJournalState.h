#pragma once

#include "foundation/json/EnumCoding.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// How far one attempt at converting a lead into a matter has got; the steps in order.
enum class ConversionJournalState {
    notConverted,
    matterCreationAttempted,
    matterCreated,
    leadLinked,
    complete
};

template <>
struct EnumCoding<ConversionJournalState>
{
    static constexpr auto table = RawValueTable<ConversionJournalState, 5>({{
        {ConversionJournalState::notConverted, "not_converted"},
        {ConversionJournalState::matterCreationAttempted, "matter_creation_attempted"},
        {ConversionJournalState::matterCreated, "matter_created"},
        {ConversionJournalState::leadLinked, "lead_linked"},
        {ConversionJournalState::complete, "complete"},
    }});
};
