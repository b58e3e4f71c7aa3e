#include "ui/leads/model/FoldersWithoutLeadsTexts.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(FoldersWithoutLeadsTextsTest, CountedTexts)
{
    const struct
    {
        int selected;
        int rows;
        QString summary;
        QString question;
    } cases[] = {
        {0, 0, u"0 folders"_s, u"Mark 0 folders as declined leads?"_s},
        {0, 1, u"1 folder"_s, u"Mark 0 folders as declined leads?"_s},
        {1, 1, u"1 of 1 selected"_s, u"Mark 1 folder as a declined lead?"_s},
        {2, 5, u"2 of 5 selected"_s, u"Mark 2 folders as declined leads?"_s},
    };
    for (const auto &each : cases) {
        EXPECT_EQ(FoldersWithoutLeadsTexts::selectionSummary(each.selected, each.rows), each.summary);
        EXPECT_EQ(FoldersWithoutLeadsTexts::declineQuestion(each.selected), each.question);
    }
}

} // namespace
