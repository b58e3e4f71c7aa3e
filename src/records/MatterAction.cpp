#include "records/MatterAction.h"

#include <array>

namespace {

struct ActionInfo
{
    MatterAction action;
    const char *title;
    const char *symbol;
    bool inMenu;
};

constexpr std::array<ActionInfo, 13> kActions{{
    {MatterAction::emailClient, "Email Client", "envelope", false},
    {MatterAction::openFolder, "Open Folder", "folder", false},
    {MatterAction::newDocument, "New Document", "doc.badge.plus", false},
    {MatterAction::openWorkingDocs, "Working Documents", "doc.on.doc", true},
    {MatterAction::openNotionPage, "Open in Notion", "NotionLogo", true},
    {MatterAction::copyMatterNumber, "Copy Matter #", "doc.on.clipboard", true},
    {MatterAction::copySubject, "Copy Email Subject", "text.quote", false},
    {MatterAction::exportZIP, "Export as ZIP", "arrow.down.doc", true},
    {MatterAction::printSummary, "Print Summary", "printer", true},
    {MatterAction::saveNotionLink, "Save Notion Link", "link.badge.plus", true},
    {MatterAction::generateCDDReport, "Generate CDD Report", "shield.checkered", true},
    {MatterAction::runScreening, "Run PEP/Sanctions Check", "checkmark.shield", true},
    {MatterAction::stampDutyCalculator, "Stamp Duty Calculator", "percent", false},
}};

const ActionInfo &info(MatterAction action)
{
    return kActions[static_cast<std::size_t>(action)];
}

} // namespace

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

QString title(MatterAction action)
{
    return QString::fromLatin1(info(action).title);
}

QString symbolName(MatterAction action)
{
    return QString::fromLatin1(info(action).symbol);
}
