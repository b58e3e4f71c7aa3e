#include "FormFixture.h"

#include "foundation/testcontrol/TestControlRegistry.h"
#include "ui/design/StyledChoices.h"
#include "ui/design/StyledInputs.h"
#include "ui/design/TypedDateField.h"
#include "ui/design/TypedDateFieldModel.h"
#include "ui/workspace/forms/DynamicFieldView.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QStringList edits(const QSignalSpy &spy)
{
    QStringList values;
    for (const QList<QVariant> &arguments : spy)
        values << arguments.at(0).toString();
    return values;
}

} // namespace

TEST(FieldEditorTest, NumberEntriesStoreCleanedDigits)
{
    FakeClock clock;
    const struct
    {
        TemplateFieldType type;
        const char *typed;
        const char *stored;
    } cases[] = {
        {TemplateFieldType::currency, "$ 2,000", "2000"},
        {TemplateFieldType::number, "-", "-"},
        {TemplateFieldType::number, "12 apples", "12 apples"},
    };
    for (const auto &c : cases) {
        DynamicFieldView view(field(QStringLiteral("sale.price"), c.type), QString(), std::nullopt, {}, clock);
        QSignalSpy spy(&view, &DynamicFieldView::valueEdited);
        auto *entry = qobject_cast<QLineEdit *>(view.focusTarget());
        ASSERT_NE(entry, nullptr);
        QTest::keyClicks(entry, QString::fromUtf8(c.typed));
        EXPECT_EQ(edits(spy).constLast(), QString::fromUtf8(c.stored)) << c.typed;
        EXPECT_EQ(entry->text(), QString::fromUtf8(c.typed)); // what the user typed stays in view
    }
}

TEST(FieldEditorTest, TheLabelOfAYesNoFieldFlipsIt)
{
    FakeClock clock;
    const struct
    {
        const char *stored;
        bool on;
    } cases[] = {{"YES", true}, {"1", true}, {"0", false}, {"no", false}, {"", false}};
    for (const auto &c : cases) {
        DynamicFieldView view(field(QStringLiteral("client.is_company"), TemplateFieldType::checkbox),
                              QString::fromUtf8(c.stored), std::nullopt, {}, clock);
        EXPECT_EQ(view.titleLabel(), nullptr); // the label sits beside the toggle
        auto *toggle = view.findChild<StyledToggle *>();
        ASSERT_NE(toggle, nullptr);
        EXPECT_EQ(toggle->isChecked(), c.on) << c.stored;
        QSignalSpy spy(&view, &DynamicFieldView::valueEdited);
        view.findChild<QPushButton *>()->click();
        EXPECT_EQ(edits(spy), QStringList{c.on ? QStringLiteral("false") : QStringLiteral("true")}) << c.stored;
    }
}

TEST(FieldEditorTest, AReadOnlyFieldReadsAsTheUserSetIt)
{
    FakeClock clock;
    DynamicFieldView::Options readOnly;
    readOnly.isReadOnly = true;
    DynamicFieldView::Options computed = readOnly;
    computed.isComputed = true;
    const struct
    {
        TemplateFieldType type;
        const DynamicFieldView::Options *options;
        const char *stored;
        const char *shown;
    } cases[] = {
        {TemplateFieldType::boolean, &readOnly, "true", "Yes"},
        {TemplateFieldType::checkbox, &readOnly, "1", "Yes"},
        {TemplateFieldType::boolean, &readOnly, "false", "No"},
        {TemplateFieldType::checkbox, &readOnly, "", "No"},
        {TemplateFieldType::text, &readOnly, "", "(not yet entered)"},
        {TemplateFieldType::text, &readOnly, "Nguyen", "Nguyen"},
        {TemplateFieldType::currency, &computed, "", "(will be calculated)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        DynamicFieldView view(field(QStringLiteral("client.field"), c.type), QString::fromUtf8(c.stored), std::nullopt,
                              *c.options, clock);
        ASSERT_NE(view.displayLabel(), nullptr);
        EXPECT_EQ(view.displayLabel()->text(), QString::fromUtf8(c.shown));
    }
}

TEST(FieldEditorTest, DatePlaceholderCarriesTheYearInSydney)
{
    // 31 December 14:00 UTC is already New Year's Day in Sydney.
    const struct
    {
        QDateTime now;
        const char *placeholder;
    } cases[] = {
        {QDateTime(QDate(2025, 12, 31), QTime(12, 0), Qt::UTC), "e.g. 14/3/2025"},
        {QDateTime(QDate(2025, 12, 31), QTime(14, 0), Qt::UTC), "e.g. 14/3/2026"},
    };
    for (const auto &c : cases) {
        FakeClock clock(c.now);
        TemplateField date = field(QStringLiteral("settlement.date"), TemplateFieldType::date);
        date.placeholder = QStringLiteral("dd/mm/yyyy");
        DynamicFieldView view(date, QStringLiteral("2026-02-03"), std::nullopt, {}, clock);
        auto *entry = qobject_cast<QLineEdit *>(view.focusTarget());
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->placeholderText(), QString::fromUtf8(c.placeholder));
        QSignalSpy spy(&view, &DynamicFieldView::valueEdited);
        view.findChild<TypedDateField *>()->model()->clearDate();
        EXPECT_EQ(edits(spy), QStringList{QString()});
    }
}

TEST(FieldEditorTest, ComputedReadOnlyAndReferenceDisplays)
{
    FakeClock clock;
    TemplateField computed = field(QStringLiteral("sale.duty"), TemplateFieldType::currency);
    computed.computedFrom = QStringLiteral("sale.price * 0.04");
    computed.required = true;
    DynamicFieldView::Options both;
    both.isComputed = true;
    both.isReference = true;
    both.computedSources = {{QStringLiteral("sale.price"), QStringLiteral("Price")}};
    DynamicFieldView view(computed, QString(), std::nullopt, both, clock);
    EXPECT_EQ(view.displayLabel()->text(), QStringLiteral("(will be calculated)"));
    EXPECT_EQ(view.findChild<QLineEdit *>(), nullptr);
    QStringList badges;
    for (const QLabel *label : view.findChildren<QLabel *>())
        badges << label->text();
    EXPECT_TRUE(badges.contains(QStringLiteral("Auto")));
    EXPECT_TRUE(badges.contains(QStringLiteral("Ref")));
    QSignalSpy sources(&view, &DynamicFieldView::sourceNavigationRequested);
    for (QAbstractButton *button : view.findChildren<QAbstractButton *>()) {
        if (button->text() == u"Price")
            button->click();
    }
    EXPECT_EQ(sources.size(), 1);
    EXPECT_EQ(sources.at(0).at(0).toString(), QStringLiteral("sale.price"));

    DynamicFieldView::Options readOnly;
    readOnly.isReadOnly = true;
    DynamicFieldView locked(requiredField(QStringLiteral("client.surname")), QStringLiteral("Nguyen"), std::nullopt,
                            readOnly, clock);
    EXPECT_EQ(locked.displayLabel()->text(), QStringLiteral("Nguyen"));
    for (const QLabel *label : locked.findChildren<QLabel *>())
        EXPECT_NE(label->text(), QStringLiteral("*")); // no required mark on a read-only field

    DynamicFieldView::Options reference;
    reference.isReference = true;
    const TemplateField mirror = field(QStringLiteral("settlement.flag"), TemplateFieldType::reference);
    DynamicFieldView ticked(mirror, QStringLiteral("1"), std::nullopt, reference, clock);
    EXPECT_TRUE(ticked.findChild<QCheckBox *>()->isChecked());
    EXPECT_FALSE(ticked.findChild<QCheckBox *>()->isHidden());
    DynamicFieldView word(mirror, QStringLiteral("yes"), std::nullopt, reference, clock);
    EXPECT_TRUE(word.findChild<QCheckBox *>()->isHidden());
    EXPECT_EQ(word.displayLabel()->text(), QStringLiteral("yes"));
}

TEST(FieldEditorTest, AValidationMessageTakesThePlaceOfTheHelpText)
{
    FakeClock clock;
    TemplateField email = field(QStringLiteral("client.email"), TemplateFieldType::email);
    email.helpText = QStringLiteral("Where documents are sent");
    DynamicFieldView view(email, QStringLiteral("x"), std::nullopt, {}, clock);
    EXPECT_EQ(view.messageText(), QStringLiteral("Where documents are sent"));
    view.setValidationError(QStringLiteral("Not an email address"));
    EXPECT_EQ(view.messageText(), QStringLiteral("Not an email address"));
}

TEST(FieldEditorTest, AnAddressFieldPromptsForAnAddress)
{
    FakeClock clock;
    DynamicFieldView view(field(QStringLiteral("property.address"), TemplateFieldType::address), QString(),
                          std::nullopt, {}, clock);
    EXPECT_EQ(qobject_cast<QLineEdit *>(view.focusTarget())->placeholderText(),
              QStringLiteral("Start typing an address…"));
}

// Every control of a field a user acts on is registered under the field's identifier, and the
// registry invokes it as the user would: a choice's row chooses its option, a switch flips, a
// source's link leads to it.
TEST(FieldEditorTest, EachControlOfAFieldIsRegisteredAndActsAsItsClick)
{
    FakeClock clock;
    TestControlRegistry controls{true, clock};
    TemplateField choice = field(QStringLiteral("client.title"), TemplateFieldType::radio);
    choice.options = QStringList{QStringLiteral("Mr"), QStringLiteral("Ms")};
    TemplateField list = field(QStringLiteral("client.state"), TemplateFieldType::select);
    list.options = QStringList{QStringLiteral("NSW"), QStringLiteral("VIC")};
    TemplateField computed = field(QStringLiteral("sale.duty"), TemplateFieldType::currency);
    computed.computedFrom = QStringLiteral("sale.price * 0.04");
    DynamicFieldView::Options calculated;
    calculated.isComputed = true;
    calculated.computedSources = {{QStringLiteral("sale.price"), QStringLiteral("Price")}};
    DynamicFieldView::Options mirrored;
    mirrored.isReference = true;
    mirrored.offersReferenceNavigation = true;
    const struct
    {
        TemplateField field;
        DynamicFieldView::Options options;
        QStringList ids;     // after "f", as registered
        const char *invoked; // the one invoked
        const char *edited;  // the value it gives, or the signal it sends
    } cases[] = {
        {field(QStringLiteral("client.name")), {}, {QString()}, nullptr, nullptr},
        {field(QStringLiteral("client.notes"), TemplateFieldType::textarea), {}, {QString()}, nullptr, nullptr},
        {field(QStringLiteral("client.is_company"), TemplateFieldType::boolean), {}, {QString()}, "", "true"},
        {list, {}, {QString()}, nullptr, nullptr},
        {choice, {}, {QStringLiteral(".Mr"), QStringLiteral(".Ms")}, ".Ms", "Ms"},
        {computed, calculated, {QStringLiteral(".source.sale.price")}, ".source.sale.price", "source"},
        {field(QStringLiteral("settlement.buyer"), TemplateFieldType::reference),
         mirrored,
         {QStringLiteral(".go_to_source")},
         ".go_to_source",
         "reference"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field.key.toStdString());
        DynamicFieldView view(c.field, QString(), std::nullopt, c.options, clock);
        view.registerControls(QStringLiteral("f"), controls);
        view.show();
        QStringList registered = controls.entries().keys();
        registered.sort();
        QStringList expected;
        for (const QString &id : c.ids)
            expected.append(QStringLiteral("f") + id);
        expected.sort();
        EXPECT_EQ(registered, expected);
        if (!c.invoked)
            continue;
        QSignalSpy values(&view, &DynamicFieldView::valueEdited);
        QSignalSpy sources(&view, &DynamicFieldView::sourceNavigationRequested);
        QSignalSpy references(&view, &DynamicFieldView::referenceNavigationRequested);
        controls.entry(QStringLiteral("f") + QLatin1String(c.invoked))->invoke();
        const QString edited = QLatin1String(c.edited);
        if (edited == u"source")
            EXPECT_EQ(sources.size(), 1);
        else if (edited == u"reference")
            EXPECT_EQ(references.size(), 1);
        else
            EXPECT_EQ(edits(values), QStringList{edited});
    }
}
