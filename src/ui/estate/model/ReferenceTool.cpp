/*
 * Gives each tool of the enum its name, title and symbol, and turns a name back into its tool. The
 * list of tools is the base for that way back: the search runs through it and compares names, so
 * there is no second table to keep in step. A new tool needs an entry in the list and a case in
 * each of the three switches.
 */
#include "ui/estate/model/ReferenceTool.h"

using namespace Qt::StringLiterals;

const QList<ReferenceTool> &allReferenceTools()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The compiler does not notice a tool left out here, and referenceToolFromName() would
    // then not find it.
    static const QList<ReferenceTool> tools{ReferenceTool::processingTimes,       ReferenceTool::probateCosts,
                                            ReferenceTool::intestacyDistribution, ReferenceTool::dateCalculator,
                                            ReferenceTool::legacyInterest,        ReferenceTool::firmDetails,
                                            ReferenceTool::invoiceScreeds};
    return tools;
}

QString referenceToolName(ReferenceTool tool)
{
    switch (tool) {
    case ReferenceTool::processingTimes:
        return u"processingTimes"_s;
    case ReferenceTool::probateCosts:
        return u"probateCosts"_s;
    case ReferenceTool::intestacyDistribution:
        return u"intestacyDistribution"_s;
    case ReferenceTool::dateCalculator:
        return u"dateCalculator"_s;
    case ReferenceTool::legacyInterest:
        return u"legacyInterest"_s;
    case ReferenceTool::firmDetails:
        return u"firmDetails"_s;
    case ReferenceTool::invoiceScreeds:
        return u"invoiceScreeds"_s;
    }
    // Reached only by a value outside the enumerators.
    return {};
}

std::optional<ReferenceTool> referenceToolFromName(const QString &name)
{
    // The comparison is exact and case-sensitive: "probateCosts" matches at the second tool, while
    // "ProbateCosts" or an empty text runs through the list and gives none.
    for (const ReferenceTool tool : allReferenceTools()) {
        if (referenceToolName(tool) == name)
            return tool;
    }
    return std::nullopt;
}

QString referenceToolTitle(ReferenceTool tool)
{
    switch (tool) {
    case ReferenceTool::processingTimes:
        return u"Processing Times"_s;
    case ReferenceTool::probateCosts:
        return u"Probate Costs"_s;
    case ReferenceTool::intestacyDistribution:
        return u"Intestacy Distribution"_s;
    case ReferenceTool::dateCalculator:
        return u"Date Calculator"_s;
    case ReferenceTool::legacyInterest:
        return u"Legacy Interest"_s;
    case ReferenceTool::firmDetails:
        return u"Firm Details"_s;
    case ReferenceTool::invoiceScreeds:
        return u"Invoice Screeds"_s;
    }
    return {};
}

QString referenceToolSymbol(ReferenceTool tool)
{
    switch (tool) {
    case ReferenceTool::processingTimes:
        return u"clock.badge.checkmark"_s;
    case ReferenceTool::probateCosts:
        return u"dollarsign.circle"_s;
    case ReferenceTool::intestacyDistribution:
        return u"person.3.sequence"_s;
    case ReferenceTool::dateCalculator:
        return u"calendar.badge.plus"_s;
    case ReferenceTool::legacyInterest:
        return u"percent"_s;
    case ReferenceTool::firmDetails:
        return u"building.2"_s;
    case ReferenceTool::invoiceScreeds:
        return u"text.quote"_s;
    }
    return {};
}
