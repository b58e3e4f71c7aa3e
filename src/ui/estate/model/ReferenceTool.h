#pragma once

#include <QList>
#include <QString>

#include <optional>

// The tools of the Reference page, in the list's order.
enum class ReferenceTool {
    processingTimes,
    probateCosts,
    intestacyDistribution,
    dateCalculator,
    legacyInterest,
    firmDetails,
    invoiceScreeds
};

// Every tool, in order.
const QList<ReferenceTool> &allReferenceTools();
// "processingTimes" ... "invoiceScreeds": the row's identity ("reference.tool.<name>").
QString referenceToolName(ReferenceTool tool);
// The tool of that name; none for any other text.
std::optional<ReferenceTool> referenceToolFromName(const QString &name);
// "Processing Times" ...
QString referenceToolTitle(ReferenceTool tool);
// The list row's symbol.
QString referenceToolSymbol(ReferenceTool tool);
