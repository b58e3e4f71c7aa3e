#include "ui/documents/model/PerBeneficiaryContexts.h"

#include <QJsonObject>

#include <gtest/gtest.h>

TEST(PerBeneficiaryContextsTest, EachNamedSlotGetsItsOwnContextNumberedBySlot)
{
    const QJsonObject context{
        {QStringLiteral("beneficiary1.full_name"), QStringLiteral("Jane Doe")},
        {QStringLiteral("beneficiary1.entitlement"), QStringLiteral("one half")},
        {QStringLiteral("beneficiary2.full_name"), QStringLiteral("   ")},
        {QStringLiteral("beneficiary3.full_name"), QStringLiteral("  John/Smith ")},
        {QStringLiteral("beneficiary3.entitlement"), QStringLiteral("the residue")},
        {QStringLiteral("beneficiary3.index"), QStringLiteral("99")},
        {QStringLiteral("beneficiary4.full_name"), 7},
        {QStringLiteral("beneficiary6.full_name"), QStringLiteral("Sixth Person")},
        {QStringLiteral("beneficiary12.entitlement"), QStringLiteral("not slot one")},
        {QStringLiteral("matter.number"), QStringLiteral("2025-00002")},
    };
    const QList<QJsonObject> contexts = PerBeneficiaryContexts::contexts(
        context, QStringLiteral("/packs/Probate/precedents/Letter to Beneficiary [per-beneficiary].docx"));

    ASSERT_EQ(contexts.size(), 2);
    struct Expected
    {
        const char *index;
        const char *fileName;
        const char *entitlement;
    };
    const Expected expected[] = {
        {"1", "Letter to Beneficiary - Jane Doe.docx", "one half"},
        {"3", "Letter to Beneficiary - John-Smith.docx", "the residue"},
    };
    for (int i = 0; i < 2; ++i) {
        const QJsonObject &slot = contexts.at(i);
        EXPECT_EQ(slot.value(QStringLiteral("beneficiary.index")).toString(), QLatin1String(expected[i].index));
        EXPECT_EQ(slot.value(QStringLiteral("_output_filename")).toString(), QLatin1String(expected[i].fileName));
        EXPECT_EQ(slot.value(QStringLiteral("beneficiary.entitlement")).toString(),
                  QLatin1String(expected[i].entitlement));
        // Nothing of the matter's own context is lost.
        for (auto it = context.begin(); it != context.end(); ++it)
            EXPECT_EQ(slot.value(it.key()), it.value()) << it.key().toStdString();
    }
}

TEST(PerBeneficiaryContextsTest, TheMarkerInAnyCaseLeavesTheNameOnceAndAFileWithoutExtensionGetsNoDot)
{
    const QJsonObject context{{QStringLiteral("beneficiary1.full_name"), QStringLiteral("Ann")}};
    struct Case
    {
        const char *path;
        const char *fileName;
    };
    const Case cases[] = {
        {"/p/Receipt  [PER-BENEFICIARY]  for Legacy.docx", "Receipt  for Legacy - Ann.docx"},
        {"/p/x [Per-Beneficiary] [per-beneficiary].docx", "x [per-beneficiary] - Ann.docx"},
        {"/p/Receipt [per-beneficiary]", "Receipt - Ann"},
    };
    for (const Case &c : cases) {
        const QList<QJsonObject> contexts = PerBeneficiaryContexts::contexts(context, QString::fromUtf8(c.path));
        ASSERT_EQ(contexts.size(), 1);
        EXPECT_EQ(contexts.first().value(QStringLiteral("_output_filename")).toString(), QLatin1String(c.fileName))
            << c.path;
    }
    EXPECT_TRUE(PerBeneficiaryContexts::isPerBeneficiary(QStringLiteral("/p/x [Per-Beneficiary].docx")));
    EXPECT_FALSE(PerBeneficiaryContexts::isPerBeneficiary(QStringLiteral("/p/[per-beneficiary]/x.docx")));
}

TEST(PerBeneficiaryContextsTest, ANameThatSanitisesToNothingStillGivesAContext)
{
    const QJsonObject context{{QStringLiteral("beneficiary2.full_name"), QStringLiteral("//--")}};
    const QList<QJsonObject> contexts = PerBeneficiaryContexts::contexts(context, QStringLiteral("/p/Letter.docx"));
    ASSERT_EQ(contexts.size(), 1);
    EXPECT_EQ(contexts.first().value(QStringLiteral("_output_filename")).toString(), QStringLiteral("Letter - .docx"));
    EXPECT_TRUE(PerBeneficiaryContexts::contexts(QJsonObject(), QStringLiteral("/p/Letter.docx")).isEmpty());
}
