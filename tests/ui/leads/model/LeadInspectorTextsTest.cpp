#include "ui/leads/model/LeadInspectorTexts.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Banner = LeadInspectorViewModel::Banner;

TEST(LeadInspectorTextsTest, Banners)
{
    const struct
    {
        Banner banner;
        bool warning;
        QString message;
        QString action;
        QString registeredId;
    } cases[] = {
        {{Banner::Kind::conversionRepair, u"123"_s},
         true,
         u"Conversion to matter 123 is incomplete."_s,
         u"Repair"_s,
         u"lead.banner.repair"_s},
        {{Banner::Kind::conversionRepair, std::nullopt},
         true,
         u"Conversion is incomplete."_s,
         u"Repair"_s,
         u"lead.banner.repair"_s},
        {{Banner::Kind::conflict, std::nullopt},
         true,
         u"Conversion needs manual review \u2014 Notion and the journal disagree on the linked matter."_s,
         u"Close"_s,
         u"lead.banner.close_conflict"_s},
        {{Banner::Kind::syncFailed, std::nullopt},
         true,
         u"This lead's last change isn't synced to Notion."_s,
         u"Retry"_s,
         u"lead.banner.retry"_s},
        {{Banner::Kind::staleWrite, std::nullopt},
         false,
         u"This lead was updated elsewhere."_s,
         u"Refresh"_s,
         u"lead.banner.refresh"_s},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.message.toStdString());
        const LeadInspectorTexts::BannerFace face = LeadInspectorTexts::bannerFace(each.banner);
        EXPECT_EQ(face.isWarning, each.warning);
        EXPECT_EQ(face.message, each.message);
        EXPECT_EQ(face.actionTitle, each.action);
        EXPECT_EQ(face.registeredId, each.registeredId);
    }
}

TEST(LeadInspectorTextsTest, ConvertHelpAndReason)
{
    const struct
    {
        bool folder;
        bool root;
        bool inFlight;
        QString help;
        std::optional<QString> reason;
    } cases[] = {
        // A missing folder is named first, even with the matters root missing too.
        {false, false, false, u"Create a folder for this lead first."_s,
         u"Attach or create a folder for this lead first."_s},
        {true, false, false, u"Set a Matters folder in Settings to enable Convert."_s,
         u"Set a Matters Root in Settings \u2192 Paths first."_s},
        {true, true, false, u"Create a new matter from this lead's details."_s, std::nullopt},
        // While the start runs the reason is hidden; the help still names what went missing.
        {true, true, true, u"Converting\u2026"_s, std::nullopt},
        {false, true, true, u"Create a folder for this lead first."_s, std::nullopt},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.help.toStdString());
        EXPECT_EQ(LeadInspectorTexts::convertHelpText(each.folder, each.root, each.inFlight), each.help);
        EXPECT_EQ(LeadInspectorTexts::convertBlockedReason(each.folder, each.root, each.inFlight), each.reason);
    }
}

TEST(LeadInspectorTextsTest, DeclineReasonsReadWithEveryWordCapitalised)
{
    QStringList shown;
    for (const LeadDeclineReason reason : allCases<LeadDeclineReason>())
        shown.append(LeadInspectorTexts::capitalisedWords(rawValue(reason)));
    EXPECT_EQ(shown,
              (QStringList{u"No Response"_s, u"Client Declined"_s, u"Conflict"_s, u"Out Of Scope"_s,
                           u"Referred Elsewhere"_s, u"Other"_s}));
}

} // namespace
