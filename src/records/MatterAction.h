#pragma once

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

// All 13 actions in their listed order.
const QList<MatterAction> &allMatterActions();
// The actions of the matter header's menu, in listed order (8 of them).
const QList<MatterAction> &menuMatterActions();

QString rawValue(MatterAction action);
// Exact raw value; nothing for any other text.
std::optional<MatterAction> matterActionFromRawValue(QStringView text);
QString title(MatterAction action);
// The symbol name shown beside the title.
QString symbolName(MatterAction action);
