#pragma once

#include "ui/documents/model/NewDocumentState.h"

#include <QString>
#include <QStringList>

#include <functional>

// The words the New Document wizard shows for the state of a run: its step in the header (trail,
// description, progress) and the report of a finished run. Pure functions of the model's state.
namespace DocumentRunText {

using Step = NewDocumentState::WizardStep;
using Phase = NewDocumentState::ProcessingPhase;

// How a finished run went: some templates failed; all written but some need review; all written.
enum class Outcome {
    errors,
    review,
    success
};

Outcome outcome(const NewDocumentState &state);

// The step's name in the header's trail ("Select Matter", "Scanning", ...).
QString trailStep(Step step, Phase phase);
// The line under the header's title; in the complete step it says how the run went (`incomplete`
// documents need review).
QString stepDescription(Step step, Phase phase, Outcome finished, qsizetype incomplete);
// How far the run is, in whole percent: 0, 17, 34 (scanning), 65 (preview), 75 (rendering), 100.
int stepPercent(Step step, Phase phase);

// "1 document selected", "2 documents selected".
QString selectionSummary(qsizetype count);

// The report's title and the line under it.
QString outcomeTitle(Outcome finished, qsizetype incomplete);
QString outcomeSubtitle(Outcome finished, qsizetype rendered, qsizetype failed);
// "1 document created in the Working Documents folder".
QString documentsCreatedLine(qsizetype rendered);
// What a screen reader says for the whole report.
QString accessibleSummary(Outcome finished, qsizetype rendered, qsizetype incomplete, qsizetype failed);
// What an incomplete document lacks, one line each: missing paragraphs, blank fields (by label),
// template issues.
QStringList incompleteLines(const NewDocumentState::IncompleteDoc &document,
                            const std::function<QString(const QString &key)> &labelFor);
// "Retry Failed (1)".
QString retryLabel(qsizetype templates);

} // namespace DocumentRunText
