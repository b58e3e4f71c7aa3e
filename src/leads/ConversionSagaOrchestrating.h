#pragma once

#include "leads/ConversionSagaError.h"
#include "records/ConversionStartContext.h"
#include "records/Lead.h"

#include <QFuture>
#include <QSet>
#include <QString>
#include <QUuid>

#include <tl/expected.hpp>

// The conversion of a lead into a matter as the lead inspector drives it. Every operation runs on
// the main thread and finishes there.
class ConversionSagaOrchestrating
{
public:
    template <typename T>
    using Outcome = QFuture<tl::expected<T, ConversionSagaError>>;

    virtual ~ConversionSagaOrchestrating() = default;

    // Opens the attempt's journal before the new-matter wizard starts. Refused while the folder
    // holds a live journal (conversionUnderway): that attempt is repaired or abandoned first.
    virtual Outcome<ConversionStartContext> beginConversion(const Lead &lead, const QString &folder) = 0;
    // Records the matter the wizard made, links the Notion lead to it, notes the conversion and
    // archives the journal. Refused (attemptMovedOn) unless the journal on disk is still the
    // context's attempt waiting for its matter.
    virtual Outcome<void> finishAfterMatterCreated(const ConversionStartContext &context, const Lead &lead,
                                                   const QString &matterId, const QString &matterNumber) = 0;
    // Resumes a journal flagged for repair from its recorded state.
    virtual Outcome<void> repair(const Lead &lead, const QString &folder) = 0;
    // Unlinks the lead, notes the abandon and archives the journal, whatever its state.
    virtual Outcome<void> abandon(const Lead &lead, const QString &folder) = 0;

    // The attempts begun here whose finish has not yet run: a journal of any other attempt found
    // unfinished on disk was interrupted.
    virtual QSet<QUuid> attemptsInProgress() const = 0;
};
