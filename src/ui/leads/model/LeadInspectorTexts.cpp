#include "ui/leads/model/LeadInspectorTexts.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace LeadInspectorTexts {

QString capitalisedWords(const QString &raw)
{
    QStringList words = raw.split(u' ');
    for (QString &word : words)
        word = word.left(1).toUpper() + word.mid(1).toLower();
    return words.join(u' ');
}

BannerFace bannerFace(const LeadInspectorViewModel::Banner &banner)
{
    using Kind = LeadInspectorViewModel::Banner::Kind;
    switch (banner.kind) {
    case Kind::conversionRepair:
        return {true,
                banner.matterNumber ? u"Conversion to matter "_s + *banner.matterNumber + u" is incomplete."_s
                                    : u"Conversion is incomplete."_s,
                u"Repair"_s, u"lead_inspector.banner.conversionRepair"_s, u"lead.banner.repair"_s};
    case Kind::conflict:
        return {true, u"Conversion needs manual review \u2014 Notion and the journal disagree on the linked matter."_s,
                u"Close"_s, u"lead_inspector.banner.conflict"_s, u"lead.banner.close_conflict"_s};
    case Kind::syncFailed:
        return {true, u"This lead's last change isn't synced to Notion."_s, u"Retry"_s,
                u"lead_inspector.banner.syncFailed"_s, u"lead.banner.retry"_s};
    case Kind::staleWrite:
        break;
    }
    return {false, u"This lead was updated elsewhere."_s, u"Refresh"_s, u"lead_inspector.banner.staleWrite"_s,
            u"lead.banner.refresh"_s};
}

QString convertHelpText(bool hasFolder, bool hasMattersRoot, bool convertInFlight)
{
    if (!hasFolder)
        return u"Create a folder for this lead first."_s;
    if (!hasMattersRoot)
        return u"Set a Matters folder in Settings to enable Convert."_s;
    if (convertInFlight)
        return u"Converting\u2026"_s;
    return u"Create a new matter from this lead's details."_s;
}

std::optional<QString> convertBlockedReason(bool hasFolder, bool hasMattersRoot, bool convertInFlight)
{
    if (convertInFlight)
        return std::nullopt;
    if (!hasFolder)
        return u"Attach or create a folder for this lead first."_s;
    if (!hasMattersRoot)
        return u"Set a Matters Root in Settings \u2192 Paths first."_s;
    return std::nullopt;
}

} // namespace LeadInspectorTexts
