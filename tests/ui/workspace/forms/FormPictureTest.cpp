/*
 * Draws one form holding many field types and compares it with stored reference pictures, once in
 * the light appearance and once in the dark. Template, store and view are built afresh for each
 * picture, so nothing carries over from one to the other. The order matters: the store's cascade
 * runs before the view is built, and pending layout work is processed before the drawing. The
 * clock and the view size are fixed, since either could otherwise change the picture.
 */
#include "FormFixture.h"
#include "ReferencePicture.h"
#include "RenderCheck.h"

#include "ui/workspace/forms/MatterFormView.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using ReferencePictures::matchesReference;

namespace {

// One block holding a field of every type, some filled, one invalid; a second block folded.
MatterTemplate everyTypeTemplate()
{
    using T = TemplateFieldType;
    TemplateField given = requiredField(QStringLiteral("client.given_name"));
    // Two half-width fields in a row, given name and surname, fill one line of the form together.
    given.width = TemplateFieldWidth::half;
    TemplateField surname = requiredField(QStringLiteral("client.surname"));
    surname.width = TemplateFieldWidth::half;
    TemplateField email = field(QStringLiteral("client.email"), T::email);
    email.helpText = QStringLiteral("Where documents are sent");
    TemplateField kind = field(QStringLiteral("client.kind"), T::select);
    kind.options = QStringList{QStringLiteral("Individual"), QStringLiteral("Company")};
    TemplateField title = field(QStringLiteral("client.title"), T::select);
    title.options = QStringList{QStringLiteral("Mr"), QStringLiteral("Ms"), QStringLiteral("Dr")};
    // Lets the value "Hon" set in render() stand although it is not one of the three options.
    title.allowOther = true;
    TemplateField tenure = field(QStringLiteral("property.tenure"), T::radio);
    tenure.options = QStringList{QStringLiteral("Joint tenants"), QStringLiteral("Tenants in common")};
    TemplateField duty = field(QStringLiteral("sale.duty"), T::currency);
    // The expression is just the price, and render() sets no value for this key or for the
    // reference below: what they show has to come from the store's cascade.
    duty.computedFrom = QStringLiteral("{sale.price}");
    TemplateField mirror = field(QStringLiteral("estate.family_name"), T::reference);
    mirror.referenceKey = QStringLiteral("client.surname");
    TemplateBlock people = formBlock(
        QStringLiteral("client"),
        {given, surname, email, field(QStringLiteral("client.phone"), T::phone),
         field(QStringLiteral("sale.price"), T::currency), field(QStringLiteral("sale.lots"), T::number),
         field(QStringLiteral("settlement.date"), T::date), field(QStringLiteral("client.is_company"), T::boolean),
         field(QStringLiteral("client.has_guardian"), T::checkbox), kind, title, tenure,
         field(QStringLiteral("property.address"), T::address), field(QStringLiteral("client.notes"), T::textarea),
         duty, mirror});
    people.description = QStringLiteral("The person the matter is for.");
    TemplateBlock folded = formBlock(QStringLiteral("estate"), {field(QStringLiteral("estate.value"), T::currency)});
    // Folded from the start, so the picture also covers a block that shows its header without its
    // field.
    folded.collapsed = true;
    return formTemplate({people, folded});
}

QImage render(RenderAppearance appearance)
{
    // A fixed moment in UTC keeps the picture independent of the day and time zone in which the
    // test runs.
    FakeClock clock(QDateTime(QDate(2026, 5, 1), QTime(0, 0), Qt::UTC));
    FormStore store(everyTypeTemplate(),
                    {{QStringLiteral("client.given_name"), QStringLiteral("Ana")},
                     {QStringLiteral("client.surname"), QStringLiteral("Lee")},
                     {QStringLiteral("client.email"), QStringLiteral("ana@")},
                     {QStringLiteral("sale.price"), QStringLiteral("850000")},
                     {QStringLiteral("settlement.date"), QStringLiteral("2026-06-30")},
                     {QStringLiteral("client.is_company"), QStringLiteral("yes")},
                     {QStringLiteral("client.title"), QStringLiteral("Hon")}},
                    {}, clock);
    store.runCascade(true);
    MatterFormView view(store, {}, {}, clock);
    // The reference pictures were taken at one size, so a field added to the template may need a
    // greater height here and new pictures.
    view.setFixedSize(720, 1320);
    view.show();
    // The sections' rows are measured once built: the layouts they ask for are run before the picture.
    QCoreApplication::processEvents();
    // Built in the desktop's palette and drawn in another: the form follows the palette it is given.
    return renderInAppearance(view, QStringLiteral("form-every-field-type"), appearance);
}

} // namespace

TEST(FormPictureTest, EveryFieldType)
{
    // The name passed here picks the reference picture, while the name inside render() is the same
    // for both appearances.
    EXPECT_TRUE(matchesReference(render(RenderAppearance::light), QStringLiteral("form-every-field-type-light")));
    EXPECT_TRUE(matchesReference(render(RenderAppearance::dark), QStringLiteral("form-every-field-type-dark")));
}
