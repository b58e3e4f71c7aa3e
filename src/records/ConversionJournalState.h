#pragma once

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

QString rawValue(ConversionJournalState state);
std::optional<ConversionJournalState> conversionJournalStateFromRawValue(QStringView text);
QList<ConversionJournalState> allConversionJournalStates();
