/*
 * Checks which settlement document templates belong to a matter and which of them are really
 * there. relativePaths picks a fixed list from the stage and the matter type, and resolveTemplates
 * then looks for such files below a precedents folder. The fixture supplies a temporary folder, so
 * the test decides which files exist.
 */
#include "TestEnvironment.h"

#include "estate/SettlementTemplateResolver.h"

#include <gtest/gtest.h>

using SettlementTemplateResolverTest = TempFolderTest;

TEST_F(SettlementTemplateResolverTest, ChoosesTheListByMatterType)
{
    EXPECT_EQ(SettlementTemplateResolver::relativePaths(SettlementSet::postSettlement,
                                                        QStringLiteral("Conveyancing - Purchase of Land")),
              (QStringList{QStringLiteral("090 Finalising the Matter/70 Final Letter to Client.docx"),
                           QStringLiteral("090 Finalising the Matter/90 Final Statement.xlsx")}));
    // A type that names both sale and purchase gets the sale list. The size is asserted first
    // because the third entry is read by index.
    const QStringList salePre = SettlementTemplateResolver::relativePaths(
        SettlementSet::preSettlement, QStringLiteral("Sale of land and purchase of land"));
    ASSERT_EQ(salePre.size(), 3);
    EXPECT_EQ(salePre[2], QStringLiteral("090 Preparing for Settlement/30 Settlement Figures - Sale.xlsx"));
    // Neither capitals nor text after the words matter.
    EXPECT_EQ(SettlementTemplateResolver::relativePaths(SettlementSet::postSettlement,
                                                        QStringLiteral("SALE OF LAND (Torrens)")),
              (QStringList{QStringLiteral("110 Finalising the Matter/50 Letter to Client.docx"),
                           QStringLiteral("110 Finalising the Matter/90 Final Statement.xlsx")}));
    for (SettlementSet set : {SettlementSet::preSettlement, SettlementSet::postSettlement})
        EXPECT_TRUE(SettlementTemplateResolver::relativePaths(set, QStringLiteral("Lease")).isEmpty());
}

TEST_F(SettlementTemplateResolverTest, KeepsOnlyTheFilesThePackHolds)
{
    // Just this one file is created, so other paths on the list must drop out and the result is
    // its full path, not the relative one.
    const QString invoice = writeFile(QStringLiteral("precedents/060 Pre-Settlement/11 Final Invoice.xlsx"), "x");
    const QString type = QStringLiteral("Conveyancing - Purchase of Land");
    EXPECT_EQ(SettlementTemplateResolver::resolveTemplates(SettlementSet::preSettlement, type,
                                                           path(QStringLiteral("precedents"))),
              QStringList{invoice});
    // No pack and an empty pack path both give an empty list, not an error.
    EXPECT_TRUE(SettlementTemplateResolver::resolveTemplates(SettlementSet::preSettlement,
                                                             QStringLiteral("Sale of Land"), std::nullopt)
                    .isEmpty());
    EXPECT_TRUE(SettlementTemplateResolver::resolveTemplates(SettlementSet::preSettlement, type, QString()).isEmpty());
}
