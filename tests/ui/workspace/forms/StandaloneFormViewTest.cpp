#include "FormFixture.h"

#include "templates/FormStore.h"
#include "ui/workspace/forms/DynamicFieldView.h"
#include "ui/workspace/forms/FormFieldRow.h"
#include "ui/workspace/forms/MatterFormView.h"
#include "ui/workspace/forms/StandaloneFormView.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// A will template: the names, a computed full name, and a reference to the surname.
MatterTemplate willTemplate(const QString &id)
{
    TemplateField full = field(QStringLiteral("client.full_name"));
    full.computedFrom = QStringLiteral("{client.given_name} {client.surname}");
    TemplateField mirror = field(QStringLiteral("estate.family_name"), TemplateFieldType::reference);
    mirror.referenceKey = QStringLiteral("client.surname");
    return formTemplate(
        {formBlock(QStringLiteral("client"),
                   {field(QStringLiteral("client.given_name")), field(QStringLiteral("client.surname")), full}),
         formBlock(QStringLiteral("estate"), {mirror})},
        std::nullopt, id);
}

} // namespace

TEST(StandaloneFormViewTest, AReferenceEditReachesTheMapOnlyUnderItsSource)
{
    FakeClock clock;
    StandaloneFormView view(willTemplate(QStringLiteral("will")), {}, {}, clock);
    QSignalSpy changed(&view, &StandaloneFormView::formDataChanged);
    emit view.form()->fieldRow(QStringLiteral("estate.family_name"))->editor()->valueEdited(QStringLiteral("Lee"));
    clock.advance(std::chrono::milliseconds(400));
    EXPECT_EQ(view.formData().value(QStringLiteral("client.surname")), QStringLiteral("Lee"));
    EXPECT_FALSE(view.formData().contains(QStringLiteral("estate.family_name")));
    EXPECT_EQ(view.store().field(QStringLiteral("estate.family_name"))->value(), QStringLiteral("Lee"));
    EXPECT_GE(changed.size(), 1);
}

TEST(StandaloneFormViewTest, TheHostsMapReloadsTheStoreAndTakesItsComputedValues)
{
    FakeClock clock;
    StandaloneFormView view(willTemplate(QStringLiteral("will")), {}, {}, clock);
    QSignalSpy changed(&view, &StandaloneFormView::formDataChanged);
    view.setFormData(view.formData()); // an equal map: no reload, no write
    EXPECT_EQ(changed.size(), 0);

    view.setFormData({{QStringLiteral("client.given_name"), QStringLiteral("Ana")},
                      {QStringLiteral("client.surname"), QStringLiteral("Lee")}});
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(view.formData().value(QStringLiteral("client.full_name")), QStringLiteral("Ana Lee"));
    EXPECT_TRUE(view.store().userEditedKeys().isEmpty());
}

TEST(StandaloneFormViewTest, AnotherTemplateRebuildsTheStore)
{
    FakeClock clock;
    StandaloneFormView view(willTemplate(QStringLiteral("will")),
                            {{QStringLiteral("client.given_name"), QStringLiteral("Ana")}}, {}, clock);
    view.store().updateValue(QStringLiteral("Lee"), QStringLiteral("client.surname"), MutationSource::userInput);
    const FormStore *first = &view.store();
    view.setTemplate(willTemplate(QStringLiteral("will")));
    EXPECT_EQ(&view.store(), first);

    MatterTemplate other = willTemplate(QStringLiteral("probate"));
    other.workflowStages = QStringList{QStringLiteral("intake")};
    other.blocks[0].workflowStage = QStringLiteral("intake");
    view.setTemplate(other);
    EXPECT_NE(&view.store(), first);
    EXPECT_TRUE(view.store().userEditedKeys().isEmpty());
    EXPECT_EQ(view.formData().value(QStringLiteral("client.surname")), QStringLiteral("Lee"));
    EXPECT_EQ(view.formData().value(QStringLiteral("client.full_name")), QStringLiteral("Ana Lee"));
    view.show();
    EXPECT_EQ(view.form()->currentStage(), QStringLiteral("intake"));
    EXPECT_EQ(view.form()->tabs().size(), 1);
}
