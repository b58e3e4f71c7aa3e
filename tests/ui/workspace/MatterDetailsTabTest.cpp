// The details tab over an open matter's model: the form bound to the model, the stage and scroll
// requests shared with it, and the notice of a matter without a template.

#include "WorkspaceViewFixture.h"

#include "templates/FormStore.h"
#include "ui/design/DesignTokens.h"
#include "ui/workspace/MatterDetailsTab.h"
#include "ui/workspace/StoredValuesList.h"
#include "ui/workspace/forms/DynamicFieldView.h"
#include "ui/workspace/forms/FormFieldRow.h"
#include "ui/workspace/forms/MatterFormView.h"

#include <QLineEdit>
#include <QUndoStack>

#include <gtest/gtest.h>

namespace {

// Two stages; the buyer block names none, so it shows under the first.
const QByteArray kConveyanceTemplate = R"({
  "name": "Conveyance",
  "workflow_stages": ["Intake", "Contract"],
  "blocks": [
    {"id": "buyer", "name": "Buyer", "fields": [
      {"key": "buyer.name", "label": "Buyer", "type": "text"},
      {"key": "buyer.phone", "label": "Phone", "type": "phone"}]},
    {"id": "contract", "name": "Contract", "workflow_stage": "Contract", "fields": [
      {"key": "sale.price", "label": "Price", "type": "currency", "required": true},
      {"key": "sale.buyer", "label": "Buyer on contract", "type": "reference", "reference_key": "buyer.name"}]}
  ]
})";

// Puts the tab on top of a real model and its navigation, so the tests can act on either side and
// watch the other follow.
class MatterDetailsTabTest : public WorkspaceViewTest
{
protected:
    void SetUp() override
    {
        WorkspaceViewTest::SetUp();
        writeTemplate(QStringLiteral("Conveyance"), kConveyanceTemplate);
    }

    // A loaded matter of the two-stage type. The values are stored before loading, so they are
    // there from the start and don't count as edits.
    MatterRecordModel &conveyance(const QHash<QString, QString> &values = {})
    {
        return loadedModel(
            writeMatter(matterRecord(QStringLiteral("2025-00070"), QStringLiteral("Conveyance"), values)));
    }

    // Without an undo stack the tab is given null, which suits the tests that don't undo anything.
    std::unique_ptr<MatterDetailsTab> tab(MatterRecordModel &model, QUndoStack *undo = nullptr)
    {
        auto made =
            std::make_unique<MatterDetailsTab>(MatterDetailsTab::Models{model, navigationOf(model)}, context(), undo);
        // The size is fixed because the width decides where stored values wrap and are cut.
        made->resize(700, 600);
        made->show();
        // Lets work the tab puts off until it is shown take place before a test looks at it.
        advance(std::chrono::milliseconds(200));
        return made;
    }

    // Looks for the named container first and then for the list inside it. Null means the tab
    // shows no stored values at all.
    static StoredValuesList *rawValues(const MatterDetailsTab &view)
    {
        const QWidget *list = view.findChild<QWidget *>(QStringLiteral("matter.details.raw_data"));
        return list ? list->findChild<StoredValuesList *>() : nullptr;
    }

    // The keys of the list of stored values, in order.
    static QStringList rawKeys(const MatterDetailsTab &view)
    {
        QStringList keys;
        // With no list the result is empty, so a matter with nothing stored compares equal to an
        // empty list of keys.
        if (const StoredValuesList *values = rawValues(view)) {
            for (int row = 0; row < values->model()->rowCount(); ++row)
                keys << values->model()->index(row, 0).data().toString();
        }
        return keys;
    }
};

} // namespace

// The type named by these matters has no template, so the tab falls back to its notice. The
// expected order is by character code: "Property.title" comes before "estate.value" because
// capitals sort ahead of small letters.
TEST_F(MatterDetailsTabTest, TheNoticeListsTheStoredValuesSortedOnTwoLinesAtMost)
{
    struct Case
    {
        const char *name;
        QHash<QString, QString> values;
        QStringList keys;
    };
    // 53 characters six times over make 318, more than two lines of the list can hold at the tab's
    // width.
    const QString longValue = QStringLiteral("A note that runs on well past the width of the list, ").repeated(6);
    const Case cases[] = {
        {"stored values",
         {{QStringLiteral("property.lot"), QStringLiteral("12")},
          {QStringLiteral("Property.title"), longValue},
          {QStringLiteral("estate.value"), QStringLiteral("850000")}},
         {QStringLiteral("Property.title"), QStringLiteral("estate.value"), QStringLiteral("property.lot")}},
        {"nothing stored", {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MatterRecordModel &model = loadedModel(
            writeMatter(matterRecord(QStringLiteral("2025-00071"), QStringLiteral("No Such Type"), c.values),
                        QString::fromUtf8(c.name)));
        // Makes sure the matter really has no template; with one, the tab would show a form.
        ASSERT_FALSE(model.matterTemplate().has_value());
        auto view = tab(model);
        ASSERT_NE(view->notice(), nullptr);
        EXPECT_EQ(view->form(), nullptr);
        EXPECT_EQ(rawKeys(*view), c.keys);
        // The container is there only when something is stored; an empty matter gets the notice
        // alone.
        EXPECT_EQ(view->findChild<QWidget *>(QStringLiteral("matter.details.raw_data")) != nullptr, !c.keys.isEmpty());
        const StoredValuesList *values = rawValues(*view);
        if (!values)
            continue;
        EXPECT_TRUE(values->isVisible());
        for (int row = 0; row < values->model()->rowCount(); ++row) {
            const QModelIndex index = values->model()->index(row, 0);
            // The value is looked up by the key the row shows, so a row pairing a key with the
            // wrong value fails.
            const QString value = c.values.value(index.data().toString());
            const StoredValuesList::ShownRow shown = values->shownRow(row);
            EXPECT_EQ(shown.key, index.data().toString());
            EXPECT_FALSE(shown.keyCut);
            // One line break at most means two lines at most.
            EXPECT_LE(shown.value.count(QLatin1Char('\n')), 1);
            EXPECT_EQ(shown.valueCut, value == longValue);
            // The flag must agree with the text: a value not marked as cut has to be shown
            // character for character.
            EXPECT_EQ(shown.valueCut, shown.value != value);
            // Read whole to assistive technology, cut or not.
            EXPECT_EQ(index.data(Qt::AccessibleTextRole).toString(), shown.key + QStringLiteral(": ") + value);
            EXPECT_GT(values->visualRect(index).height(), 0);
        }
    }
}

// With this many rows the list must stay within its own height and scroll, while still giving long
// values a second line.
TEST_F(MatterDetailsTabTest, AMatterWithHundredsOfStoredValuesListsThemAllInAListThatScrolls)
{
    QHash<QString, QString> stored;
    QStringList keys;
    for (int i = 0; i < 400; ++i) {
        // Padded to three digits so that sorting as text gives the order of the numbers: 7 becomes
        // "value.007". Without the zeros "value.10" would come before "value.2".
        keys << QStringLiteral("value.%1").arg(i, 3, 10, QLatin1Char('0'));
        stored.insert(keys.last(), QString::number(i));
    }
    const QString longValue = QStringLiteral("A note that runs on well past the width of the list, ").repeated(6);
    // Replaces the value the loop stored under this key, so there are still 400 rows and row 200
    // is the long one.
    stored.insert(QStringLiteral("value.200"), longValue);
    MatterRecordModel &model =
        loadedModel(writeMatter(matterRecord(QStringLiteral("2025-00073"), QStringLiteral("No Such Type"), stored)));
    auto view = tab(model);
    StoredValuesList *values = rawValues(*view);
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(rawKeys(*view), keys);
    // The height has a fixed upper bound and doesn't grow with the number of values.
    EXPECT_LE(values->height(), DesignTokens::size(SizeToken::storedValuesHeight));
    // Every row in order, each as tall as its value: the long one on two lines.
    int previousBottom = -1;
    // A rectangle's bottom is its last pixel row: one at 0 with a height of 20 ends at 19, and the
    // next may start at 20. Starting from -1 lets the first row begin at 0.
    for (int row = 0; row < 400; ++row) {
        const QRect rect = values->visualRect(values->model()->index(row, 0));
        EXPECT_GT(rect.top(), previousBottom);
        previousBottom = rect.bottom();
    }
    // Row 100 holds a short number and gives the height of a single line to measure the long row
    // against.
    const int oneLine = values->visualRect(values->model()->index(100, 0)).height();
    EXPECT_GT(values->visualRect(values->model()->index(200, 0)).height(), oneLine);
    EXPECT_EQ(values->shownRow(200).value.count(QLatin1Char('\n')), 1);
    // The last is reached by scrolling.
    const QModelIndex last = values->model()->index(399, 0);
    values->scrollTo(last);
    // Row rectangles are given in the viewport's coordinates, so after scrolling the last one must
    // lie wholly inside it.
    EXPECT_TRUE(values->viewport()->rect().contains(values->visualRect(last)));
}

// The tab is built on a model that has loaded nothing yet, and must replace its content by itself
// when the load ends.
TEST_F(MatterDetailsTabTest, TheFormReplacesTheNoticeOnceTheMatterHasItsStore)
{
    const QString folder = writeMatter(matterRecord(QStringLiteral("2025-00072"), QStringLiteral("Conveyance")));
    MatterRecordModel &model = newModel();
    auto view = tab(model);
    EXPECT_NE(view->notice(), nullptr);
    await(model.load(folder));
    ASSERT_NE(view->form(), nullptr);
    EXPECT_EQ(view->notice(), nullptr);
    // The addresses are compared: the form has to work on the model's own store, since edits to a
    // copy would not reach the matter.
    EXPECT_EQ(&view->form()->store(), model.formStore());
}

// Follows the stage both ways: a choice made in the navigation moves the form, and cycling in the
// form moves the navigation.
TEST_F(MatterDetailsTabTest, TheStageIsSharedWithTheModel)
{
    MatterRecordModel &model = conveyance();
    auto view = tab(model);
    ASSERT_NE(view->form(), nullptr);
    // No stage chosen yet: the form starts on the first and tells the model.
    EXPECT_EQ(navigationOf(model).selectedStage(), QStringLiteral("Intake"));

    navigationOf(model).selectStage(QStringLiteral("Contract")); // as the sidebar does
    EXPECT_EQ(view->form()->currentStage(), QStringLiteral("Contract"));
    // The price belongs to the block of the Contract stage, so finding its row shows that the
    // fields changed along with the stage's name.
    EXPECT_NE(view->form()->fieldRow(QStringLiteral("sale.price")), nullptr);

    // One step on from the last of the two stages wraps round to the first.
    view->form()->cycleStage(1);
    EXPECT_EQ(navigationOf(model).selectedStage(), QStringLiteral("Intake"));
}

TEST_F(MatterDetailsTabTest, AnEditGoesThroughTheModelWithItsUndo)
{
    MatterRecordModel &model = conveyance();
    QUndoStack undo;
    auto view = tab(model, &undo);
    // The field is typed into through its registered test control, so the edit takes the path from
    // the editor to the model and isn't put into the model directly.
    const std::optional<TestControlEntry> entry = controls.entry(QStringLiteral("matter.field.buyer.name"));
    ASSERT_TRUE(entry.has_value());
    entry->access.type(QStringLiteral("Ng"));
    EXPECT_EQ(model.formData().value(QStringLiteral("buyer.name")), QStringLiteral("Ng"));
    // The edit also marks the key as changed by the user; the undo has to take back this mark
    // together with the value.
    EXPECT_TRUE(model.metadata()->userEditedKeys.contains(QStringLiteral("buyer.name")));
    EXPECT_TRUE(model.hasUnsavedChanges());
    EXPECT_EQ(undo.undoText(), QStringLiteral("Edit Buyer"));

    // Undone until nothing is left, so the test doesn't depend on how many steps the typing was
    // split into.
    while (undo.canUndo())
        undo.undo();
    EXPECT_EQ(model.formData().value(QStringLiteral("buyer.name")), QString());
    EXPECT_FALSE(model.metadata()->userEditedKeys.contains(QStringLiteral("buyer.name")));
}

// Jumping from a reference has three parts in order: the source's stage is chosen, the scroll is
// requested after a delay, and the form clears the request once it has served it.
TEST_F(MatterDetailsTabTest, GoingToAReferencesSourceSelectsItsStageAndScrollsToItsBlock)
{
    MatterRecordModel &model = conveyance({{QStringLiteral("buyer.name"), QStringLiteral("Ng")}});
    auto view = tab(model);
    // The reference is shown under this stage, so its row can be found only after the switch.
    navigationOf(model).selectStage(QStringLiteral("Contract"));
    FormFieldRow *reference = view->form()->fieldRow(QStringLiteral("sale.buyer"));
    ASSERT_NE(reference, nullptr);
    // Emits the signal directly in place of the user's action on the reference.
    emit reference->editor()->referenceNavigationRequested();
    // The source's block names no stage: it is shown under the first.
    EXPECT_EQ(navigationOf(model).selectedStage(), QStringLiteral("Intake"));
    EXPECT_EQ(view->form()->currentStage(), QStringLiteral("Intake"));
    // The stage has changed by now but the scroll request is put off by this delay, so looking for
    // it sooner would find nothing.
    advance(MatterNavigationModel::kScrollDelay);
    EXPECT_EQ(navigationOf(model).scrollToBlockID(), (BlockScrollRequest{QStringLiteral("buyer"), false}));
    advance(MatterFormView::kScrollRequestDelay);
    EXPECT_FALSE(navigationOf(model).scrollToBlockID().has_value()); // served

    // A key that no block has must neither ask for a scroll nor move the stage. The delay is let
    // pass first, so a late request would be noticed.
    view->jumpToField(QStringLiteral("no.such.key"));
    advance(MatterNavigationModel::kScrollDelay);
    EXPECT_FALSE(navigationOf(model).scrollToBlockID().has_value());
    EXPECT_EQ(navigationOf(model).selectedStage(), QStringLiteral("Intake"));
}

TEST_F(MatterDetailsTabTest, AReadOnlyMatterShowsTheFormReadOnly)
{
    MatterRecordModel &model = conveyance({{QStringLiteral("buyer.name"), QStringLiteral("Ng")}});
    auto view = tab(model);
    // Shows that the control is registered while the matter can be edited; its absence at the end
    // then comes from the switch.
    ASSERT_TRUE(controls.entry(QStringLiteral("matter.field.buyer.name")).has_value());
    model.setReadOnly(true);
    ASSERT_NE(view->form(), nullptr);
    // The row is fetched after the switch and not kept from before, so the test holds even if the
    // form builds its rows anew.
    FormFieldRow *row = view->form()->fieldRow(QStringLiteral("buyer.name"));
    ASSERT_NE(row, nullptr);
    // A read-only field offers nothing to focus and shows its value in a label.
    EXPECT_EQ(row->editor()->focusTarget(), nullptr);
    EXPECT_EQ(row->editor()->displayLabel()->text(), QStringLiteral("Ng"));
    EXPECT_FALSE(controls.entry(QStringLiteral("matter.field.buyer.name")).has_value());
}
