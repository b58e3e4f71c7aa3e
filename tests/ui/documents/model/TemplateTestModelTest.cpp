/*
 * Starts two template selections on one model before waiting for either, then checks that the
 * later one decides the result and that the form's values live on apart from it. The fixture puts
 * both packs on disk before the template list is loaded, because the test picks its templates from
 * that list by name.
 */
#include "NewDocumentTestSupport.h"

#include "ui/documents/model/TemplateTestModel.h"

namespace {

// Two packs with precedents, listed by the practice's template library.
class TemplateTestModelTest : public NewDocumentTest
{
protected:
    void SetUp() override
    {
        NewDocumentTest::SetUp();
        copySamplePack(QStringLiteral("Wills"));
        copySamplePack(QStringLiteral("Conveyancing Sale"));
        await(m_templates->loadTemplates());
    }

    MatterTemplate named(const char *name) const
    {
        for (const MatterTemplate &found : m_templates->availableTemplates()) {
            if (found.name == QLatin1String(name))
                return found;
        }
        // An unknown name fails the test but still returns a default template, so the caller runs
        // on.
        ADD_FAILURE() << name;
        return {};
    }
};

} // namespace

TEST_F(TemplateTestModelTest, OnlyTheTemplateShownLastFillsThePrecedentsAndTheValuesStay)
{
    TemplateTestModel model(*m_templates);
    model.setFormData({{QStringLiteral("b.key"), QStringLiteral("2")}, {QStringLiteral("a.key"), QStringLiteral("1")}});

    const QFuture<void> first = model.select(named("Wills"));
    const QFuture<void> second = model.select(named("Conveyancing Sale"));
    // The later selection is awaited first, so the earlier one may still finish after it.
    await(second);
    await(first);
    EXPECT_EQ(model.selectedTemplate()->name, QStringLiteral("Conveyancing Sale"));
    QStringList names;
    for (const PrecedentFile &precedent : model.precedents())
        names.append(precedent.name);
    EXPECT_EQ(names.size(), 3) << names.join(u',').toStdString();
    EXPECT_FALSE(names.contains(QStringLiteral("Will - Single")));

    // The values belong to the tester, sorted by key, whichever template is shown.
    const QList<QPair<QString, QString>> collected = model.collectedValues();
    // An ASSERT, so that the index below isn't reached with an empty list.
    ASSERT_EQ(collected.size(), 2);
    EXPECT_EQ(collected[0].first, QStringLiteral("a.key"));
    model.clearForm();
    EXPECT_TRUE(model.collectedValues().isEmpty());
}
