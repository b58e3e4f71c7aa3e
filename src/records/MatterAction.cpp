#include "records/MatterAction.h"

#include <array>

namespace {

struct ActionInfo
{
    MatterAction action;
    const char *rawValue;
    const char *title;
    const char *symbol;
    bool inMenu;
};

constexpr std::array<ActionInfo, 13> kActions{{
    {MatterAction::emailClient, "emailClient", "Email Client", "envelope", false},
    {MatterAction::openFolder, "openFolder", "Open Folder", "folder", false},
    {MatterAction::newDocument, "newDocument", "New Document", "doc.badge.plus", false},
    {MatterAction::openWorkingDocs, "openWorkingDocs", "Working Documents", "doc.on.doc", true},
    {MatterAction::openNotionPage, "openNotionPage", "Open in Notion", "link", true},
    {MatterAction::copyMatterNumber, "copyMatterNumber", "Copy Matter #", "doc.on.clipboard", true},
    {MatterAction::copySubject, "copySubject", "Copy Email Subject", "text.quote", false},
    {MatterAction::exportZIP, "exportZIP", "Export as ZIP", "arrow.down.doc", true},
    {MatterAction::printSummary, "printSummary", "Print Summary", "printer", true},
    {MatterAction::saveNotionLink, "saveNotionLink", "Save Notion Link", "link.badge.plus", true},
    {MatterAction::generateCDDReport, "generateCDDReport", "Generate CDD Report", "shield.checkered", true},
    {MatterAction::runScreening, "runScreening", "Run PEP/Sanctions Check", "checkmark.shield", true},
    {MatterAction::stampDutyCalculator, "stampDutyCalculator", "Stamp Duty Calculator", "percent", false},
}};

const ActionInfo &info(MatterAction action)
{
    return kActions[static_cast<std::size_t>(action)];
}

} // namespace

const QList<MatterAction> &allMatterActions()
{
    static const QList<MatterAction> actions = [] {
        QList<MatterAction> list;
        for (const ActionInfo &entry : kActions)
            list.append(entry.action);
        return list;
    }();
    return actions;
}

const QList<MatterAction> &menuMatterActions()
{
    static const QList<MatterAction> actions = [] {
        QList<MatterAction> list;
        for (const ActionInfo &entry : kActions) {
            if (entry.inMenu)
                list.append(entry.action);
        }
        return list;
    }();
    return actions;
}

QString rawValue(MatterAction action)
{
    return QString::fromLatin1(info(action).rawValue);
}

std::optional<MatterAction> matterActionFromRawValue(QStringView text)
{
    for (const ActionInfo &entry : kActions) {
        if (text == QLatin1String(entry.rawValue))
            return entry.action;
    }
    return std::nullopt;
}

QString title(MatterAction action)
{
    return QString::fromLatin1(info(action).title);
}

QString symbolName(MatterAction action)
{
    return QString::fromLatin1(info(action).symbol);
}
