#pragma once

#include "foundation/json/EnumCoding.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// The one-click actions on an open matter. The raw value (and identifier) is the case name.
enum class MatterAction {
    emailClient,
    openFolder,
    newDocument,
    openWorkingDocs,
    openNotionPage,
    copyMatterNumber,
    copySubject,
    exportZIP,
    printSummary,
    saveNotionLink,
    generateCDDReport,
    runScreening,
    stampDutyCalculator,
};

template <>
struct EnumCoding<MatterAction>
{
    static constexpr auto table = RawValueTable<MatterAction, 13>({{
        {MatterAction::emailClient, "emailClient"},
        {MatterAction::openFolder, "openFolder"},
        {MatterAction::newDocument, "newDocument"},
        {MatterAction::openWorkingDocs, "openWorkingDocs"},
        {MatterAction::openNotionPage, "openNotionPage"},
        {MatterAction::copyMatterNumber, "copyMatterNumber"},
        {MatterAction::copySubject, "copySubject"},
        {MatterAction::exportZIP, "exportZIP"},
        {MatterAction::printSummary, "printSummary"},
        {MatterAction::saveNotionLink, "saveNotionLink"},
        {MatterAction::generateCDDReport, "generateCDDReport"},
        {MatterAction::runScreening, "runScreening"},
        {MatterAction::stampDutyCalculator, "stampDutyCalculator"},
    }});
};

// The actions of the matter header's menu, in listed order (8 of them).
const QList<MatterAction> &menuMatterActions();

QString title(MatterAction action);
// The symbol name shown beside the title.
QString symbolName(MatterAction action);
