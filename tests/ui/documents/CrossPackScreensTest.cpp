/*
 * Takes the wizard's selection step through precedents of other matter types and through saved
 * presets, with a fake engine in place of document generation. The fixture copies four packs,
 * writes a Wills matter and shows the wizard; the tests act on it through the control registry or
 * its widgets and read the results mostly from the view model. Packs, sheets and step changes
 * arrive through the event loop, hence the many waits. The fake engine answers a scan from
 * scanAnswer and leaves a render open until succeed() is called. Alerts are answered by button
 * index through m_dialogs.
 */
#include "AcceptingUrlOpener.h"
#include "FakeDocumentEngine.h"
#include "NewDocumentTestSupport.h"
#include "ReferencePicture.h"
#include "RenderCheck.h"

#include "foundation/testcontrol/TestControlRegistry.h"
#include "platform/UrlOpener.h"
#include "ui/design/MotionPreference.h"
#include "ui/documents/CrossPackFieldsSheet.h"
#include "ui/documents/CrossPackSection.h"
#include "ui/documents/NewDocumentWizardView.h"
#include "ui/documents/SelectPrecedentsStep.h"
#include "ui/screen/ScreenContext.h"
#include "ui/screen/SheetHost.h"

#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

using ReferencePictures::matchesReference;
using Step = NewDocumentState::WizardStep;

namespace {

// The sample practice's packs and a Wills matter in a wizard over a fake engine, on the selection step.
class CrossPackScreensTest : public NewDocumentTest
{
protected:
    void SetUp() override
    {
        // Goes first, as the packs, the engine and the services below are built on what the base
        // fixture sets up.
        NewDocumentTest::SetUp();
        for (const char *pack :
             {"Conveyancing Purchase", "Conveyancing Sale", "Probate and Estate Administration", "Wills"})
            copySamplePack(QLatin1String(pack));
        m_fakeEngine = std::make_unique<FakeDocumentEngine>(m_runner, *m_config);
        // A matter of type Wills makes the remaining three packs the other ones that the section
        // offers.
        m_folder = writeMatter(QStringLiteral("2025-00042 Will"), matterOfType(QStringLiteral("Wills")));
        // The wizard is handed the model, and the tests reach it through the wizard; the fixture
        // keeps no pointer of its own.
        auto *model = new NewDocumentViewModel(services(*m_fakeEngine), m_folder, std::nullopt);
        m_wizard = std::make_unique<NewDocumentWizardView>(model, NewDocumentWizardView::Actions{}, m_screen);
        m_wizard->show();
        // The selection step may come up only after some turns of the event loop. A failed ASSERT
        // here keeps the test body from running, so the tests can count on that step.
        ASSERT_TRUE(QTest::qWaitFor([&] { return model->state().currentStep() == Step::selectPrecedents; }));
    }

    void TearDown() override
    {
        // Goes before the base fixture is taken down, while the engine, the screen context and the
        // services it works with still exist.
        m_wizard.reset();
        NewDocumentTest::TearDown();
    }

    NewDocumentViewModel &model() const { return m_wizard->model(); }
    // Null when another step's view is up. The callers use the result unchecked, so they call it
    // only on the selection step.
    SelectPrecedentsStep *selection() const { return qobject_cast<SelectPrecedentsStep *>(m_wizard->stepView()); }

    // Performs the control once it is on screen (a widget added to a shown one shows a moment later).
    bool invoke(const QString &id)
    {
        // The wait runs the event loop. An id that does not register in time gives false, so that
        // the caller can fail on its own line.
        if (!QTest::qWaitFor([&] { return m_controls.entry(id).has_value(); }))
            return false;
        m_controls.entry(id)->invoke();
        return true;
    }

    // Opens the other packs and the probate pack through their automation entries.
    void openProbatePack()
    {
        selection()->crossPackSection()->disclosure()->click();
        // The packs are listed some time after the click, and a pack's row can be invoked only
        // once it is there.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !model().crossPack().otherPacks().isEmpty(); }));
        ASSERT_TRUE(invoke(QStringLiteral("new_document.pack.Probate and Estate Administration")));
        // One known precedent of the pack stands for its list having been loaded.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return m_controls.entry(QStringLiteral("new_document.pack_precedent.Estate Accounts.xlsx")).has_value();
        }));
    }

    // Chooses the probate notice, which the engine says lacks two fields.
    CrossPackFieldsSheet *askedForNotice()
    {
        const QString notice = QStringLiteral("Notice of Intended Application for Probate.docx");
        // Set before the choice below, which starts the scan that this answers.
        m_fakeEngine->scanAnswer = {missingField("deceased.full_name", {notice}),
                                    missingField("estate.court_registry", {notice})};
        EXPECT_TRUE(invoke(QStringLiteral("new_document.pack_precedent.") + notice));
        // EXPECT, since ASSERT cannot be used in a function that returns a value. If no sheet
        // comes up the result is null, which the callers check for.
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_wizard->crossPackFields() != nullptr; }));
        return m_wizard->crossPackFields();
    }

    std::unique_ptr<FakeDocumentEngine> m_fakeEngine;
    QString m_folder;
    TestControlRegistry m_controls{true, m_clock};
    MotionPreference m_motion;
    AcceptingUrlOpener m_opener;
    SheetHost m_sheets;
    // Built from references to the members above and to the base fixture's clock and dialogs, so
    // it is declared after them. Members are destroyed in reverse order, which also puts m_wizard,
    // declared last, ahead of the context it was given.
    ScreenContext m_screen{m_controls, m_motion, m_clock, m_dialogs, m_opener, m_sheets};
    std::unique_ptr<NewDocumentWizardView> m_wizard;
};

} // namespace

TEST_F(CrossPackScreensTest, PackRowsLoadTheirTreeAndTheFieldsSheetGeneratesTheScannedPrecedent)
{
    CrossPackSection *section = selection()->crossPackSection();
    EXPECT_TRUE(section->tree()->isHidden());
    const auto *disclosure = section->findChild<QToolButton *>(QStringLiteral("new_document.other_packs"));
    ASSERT_NE(disclosure, nullptr);
    EXPECT_EQ(disclosure->toolTip(), QStringLiteral("Browse templates from other matter-type packs"));
    openProbatePack();
    QStringList packs;
    for (int i = 0; i < section->tree()->topLevelItemCount(); ++i)
        packs.append(section->tree()->topLevelItem(i)->text(0));
    // Three of the four copied packs, in alphabetical order; the matter's own, Wills, is not among
    // them.
    EXPECT_EQ(packs,
              (QStringList{QStringLiteral("Conveyancing Purchase"), QStringLiteral("Conveyancing Sale"),
                           QStringLiteral("Probate and Estate Administration")}));

    CrossPackFieldsSheet *sheet = askedForNotice();
    ASSERT_NE(sheet, nullptr);
    const std::optional<TestControlEntry> name =
        m_controls.entry(QStringLiteral("new_document.cross_pack.deceased.full_name"));
    ASSERT_TRUE(name.has_value());
    EXPECT_EQ(name->kind, TestControlKind::textField);
    // Typed through the registry's access and read back from the model, which shows that the entry
    // leads all the way there.
    name->access.type(QStringLiteral("Mary Example"));
    EXPECT_EQ(model().crossPack().crossPackFieldValues().value(QStringLiteral("deceased.full_name")),
              QStringLiteral("Mary Example"));
    EXPECT_EQ(sheet->box(QStringLiteral("estate.court_registry"))->placeholderText(), QStringLiteral("Enter value..."));

    ASSERT_TRUE(invoke(QLatin1String(CrossPackFieldsSheet::kGenerateID)));
    // The request may reach the engine after the invocation has returned, and just one must
    // arrive.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_fakeEngine->renders.size() == 1; }));
    // value(0) yields an empty path for an empty list, so the comparison would fail instead of
    // reading past the end.
    EXPECT_EQ(QFileInfo(m_fakeEngine->renders.first().templatePaths.value(0)).fileName(),
              QStringLiteral("Notice of Intended Application for Probate.docx"));
    // The sheet goes while the render is still open, since succeed() is called only afterwards.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_wizard->crossPackFields() == nullptr; }));
    // Answers request 0, the only one, with the path of the finished document; the wizard's last
    // step is awaited only after this.
    m_fakeEngine->succeed(0, QDir(m_folder).filePath(QStringLiteral("Working Documents/Notice.docx")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return model().state().currentStep() == Step::complete; }));
}

TEST_F(CrossPackScreensTest, ClosingTheFieldsSheetAsksOnlyOnceSomethingIsTyped)
{
    openProbatePack();
    CrossPackFieldsSheet *sheet = askedForNotice();
    ASSERT_NE(sheet, nullptr);

    // A single space counts as typed: Escape asks, and "Cancel" keeps the sheet and its values.
    QTest::keyClicks(sheet->box(QStringLiteral("deceased.full_name")), QStringLiteral(" "));
    // reject() is what QDialog calls on Escape.
    sheet->reject();
    ASSERT_EQ(m_dialogs.openAlertCount(), 1);
    EXPECT_EQ(m_dialogs.alerts().constLast().title, QStringLiteral("Discard these values?"));
    // Button 1 is "Cancel"; button 0, used further down, discards.
    m_dialogs.answerAlert(1);
    EXPECT_TRUE(model().crossPack().showCrossPackFieldsModal());
    EXPECT_EQ(model().crossPack().crossPackFieldValues().value(QStringLiteral("deceased.full_name")),
              QStringLiteral(" "));

    sheet->reject();
    m_dialogs.answerAlert(0);
    // Discarding closes the sheet in the model and clears the chosen pack. It is no error, and the
    // wizard stays on its step.
    EXPECT_FALSE(model().crossPack().showCrossPackFieldsModal());
    EXPECT_FALSE(model().crossPack().selectedOtherPack());
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_wizard->crossPackFields() == nullptr; }));
    EXPECT_EQ(model().state().currentStep(), Step::selectPrecedents);
    EXPECT_EQ(model().state().errorMessage(), std::nullopt);
    // The open row now shows only its header.
    EXPECT_EQ(selection()->crossPackSection()->tree()->topLevelItem(2)->childCount(), 0);

    // Nothing typed: the sheet closes at once.
    ASSERT_TRUE(invoke(QStringLiteral("new_document.pack.Probate and Estate Administration")));
    // The row was still open, so the invocation before this one folds it and this one opens it
    // again, which brings its precedents back.
    ASSERT_TRUE(invoke(QStringLiteral("new_document.pack.Probate and Estate Administration")));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return m_controls.entry(QStringLiteral("new_document.pack_precedent.Estate Accounts.xlsx")).has_value();
    }));
    // Chooses the notice again and so gets a sheet into which nothing has been typed.
    sheet = askedForNotice();
    ASSERT_NE(sheet, nullptr);
    sheet->reject();
    EXPECT_EQ(m_dialogs.openAlertCount(), 0);
    EXPECT_FALSE(model().crossPack().showCrossPackFieldsModal());
}

TEST_F(CrossPackScreensTest, PresetChipsApplyTheirPrecedentsAndAreDeletedAfterAsking)
{
    const QString precedents = path(QStringLiteral("Templates/Wills/precedents"));
    const QString will = QDir(precedents).filePath(QStringLiteral("Will - Single.docx"));
    const QString letter = QDir(precedents).filePath(QStringLiteral("Letter to Client - Will Ready to Sign.docx"));
    // Takes the matter type a preset belongs to as well as its file names, and leaves the last
    // member empty.
    const auto preset = [](const char *id, const char *name, const char *type, QStringList paths) {
        return PrecedentPreset{QLatin1String(id), QLatin1String(name), QLatin1String(type), std::move(paths), {}};
    };
    // Three names, of which the selection expected after applying the preset holds two: Gone.docx
    // is passed over without spoiling the rest.
    m_presets->appendPreset(preset("A", "Signing", "Wills",
                                   {QStringLiteral("Letter to Client - Will Ready to Sign.docx"),
                                    QStringLiteral("Gone.docx"), QStringLiteral("Will - Single.docx")}));
    // Stored like the first but of another type, so it is missing from the chips and from the
    // counts of available presets: 2 after the save below, not 3.
    m_presets->appendPreset(preset("B", "Sale set", "Conveyancing Sale", {QStringLiteral("x.docx")}));
    // The presets were added without going through the model, so it has to read them again before
    // the chips are counted.
    model().precedents().refreshAvailablePresets();
    const QList<QToolButton *> chips = selection()->presetChips();
    ASSERT_EQ(chips.size(), 1); // another type's preset is not offered
    EXPECT_EQ(chips.first()->text(), QStringLiteral("Signing"));

    // Selected beforehand to show that a preset replaces the selection and does not add to it:
    // this file is not in the set expected next.
    model().precedents().togglePrecedent(QDir(precedents).filePath(QStringLiteral("Asset Summary.xlsx")));
    ASSERT_TRUE(invoke(QStringLiteral("new_document.preset.A")));
    EXPECT_EQ(model().state().selectedPrecedents(), (QSet<QString>{will, letter}));

    // Saved as typed, blanks included, through the save sheet.
    ASSERT_TRUE(invoke(QStringLiteral("new_document.save_preset")));
    ASSERT_NE(selection()->savePresetDialog(), nullptr);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return m_controls.entry(QStringLiteral("new_document.preset_name")).has_value(); }));
    m_controls.entry(QStringLiteral("new_document.preset_name"))->access.type(QStringLiteral(" Both "));
    ASSERT_TRUE(invoke(QStringLiteral("new_document.preset_save")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return selection()->savePresetDialog() == nullptr; }));
    ASSERT_EQ(model().precedents().availablePresets().size(), 2);
    EXPECT_EQ(model().precedents().availablePresets().last().name, QStringLiteral(" Both "));

    // The first is "Signing", as saving put the new preset last. Answering the alert with button 0
    // deletes it.
    selection()->confirmDeletePreset(model().precedents().availablePresets().first());
    EXPECT_EQ(m_dialogs.alerts().constLast().title, QStringLiteral("Delete preset “Signing”?"));
    EXPECT_EQ(m_dialogs.alerts().constLast().message,
              QStringLiteral("Only the saved selection is removed — no documents are affected."));
    m_dialogs.answerAlert(0);
    ASSERT_EQ(model().precedents().availablePresets().size(), 1);
    EXPECT_EQ(selection()->presetChips().size(), 1);
    EXPECT_EQ(model().state().selectedPrecedents(), (QSet<QString>{will, letter})); // the selection stays
}

TEST_F(CrossPackScreensTest, ReferencePictures)
{
    openProbatePack();
    CrossPackFieldsSheet *sheet = askedForNotice();
    ASSERT_NE(sheet, nullptr);
    // One box filled and the other left empty put both a value and a placeholder in the picture.
    QTest::keyClicks(sheet->box(QStringLiteral("deceased.full_name")), QStringLiteral("Mary Example"));
    // The same sheet is rendered in both appearances, each compared with a picture of its own.
    for (const RenderAppearance appearance : {RenderAppearance::light, RenderAppearance::dark}) {
        const bool dark = appearance == RenderAppearance::dark;
        EXPECT_TRUE(matchesReference(renderInAppearance(*sheet, QStringLiteral("cross-pack-fields"), appearance),
                                     dark ? QStringLiteral("cross-pack-fields-dark")
                                          : QStringLiteral("cross-pack-fields-light")));
    }
}
