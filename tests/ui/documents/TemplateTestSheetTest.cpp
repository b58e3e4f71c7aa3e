/*
 * Drives the template test sheet as a user would, over a template library that reads a pack
 * written to disk for the test. A test opens the sheet, waits for it to load, then works controls
 * found by id in the shared registry or clicks the sheet's own buttons, and checks the model
 * behind the sheet and the texts on it. Loading and showing finish later than the calls that start
 * them, so lookups and counts wait on a condition. The last test compares the sheet with stored
 * pictures.
 */
#include "AcceptingUrlOpener.h"
#include "NewDocumentTestSupport.h"
#include "ReferencePicture.h"
#include "RenderCheck.h"

#include "foundation/testcontrol/TestControlRegistry.h"
#include "platform/UrlOpener.h"
#include "ui/design/MotionPreference.h"
#include "ui/documents/TemplateTestSheet.h"
#include "ui/screen/ScreenContext.h"
#include "ui/screen/SheetHost.h"

#include <QAbstractButton>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <memory>

using ReferencePictures::matchesReference;

namespace {

// A pack of two blocks (five fields, two of them required) and two hidden fields, with two
// precedents; a tester over the practice's template library.
class TemplateTestSheetTest : public NewDocumentTest
{
protected:
    void SetUp() override
    {
        NewDocumentTest::SetUp();
        // Hidden fields count towards the total: 3 in the first block, 2 in the second and 2
        // hidden give the 7 the first test expects. Each block has one required field, hence "1
        // required" there although the pack has two.
        writeFile(QStringLiteral("Templates/Lease Review/matter.json"), R"({
            "name": "Lease Review", "description": "Commercial lease advice", "version": "2.1",
            "precedents_path": "precedents",
            "blocks": [
                {"id": "tenant", "name": "Tenant", "fields": [
                    {"key": "tenant.name", "label": "Tenant Name", "type": "text", "required": true},
                    {"key": "tenant.abn", "label": "ABN", "type": "text"},
                    {"key": "tenant.email", "label": "Email", "type": "email"}]},
                {"id": "lease", "name": "Lease", "description": "The premises and the term", "fields": [
                    {"key": "lease.premises", "label": "Premises", "type": "text", "required": true},
                    {"key": "lease.start", "label": "Start", "type": "date"}]}],
            "hidden_fields": [
                {"key": "lease.reference", "label": "Reference", "type": "text"},
                {"key": "lease.notes", "label": "Notes", "type": "text"}]
        })");
        writeFile(QStringLiteral("Templates/Lease Review/precedents/Advice.docx"), "x");
        writeFile(QStringLiteral("Templates/Lease Review/precedents/Costs.xlsx"), "x");
    }

    std::unique_ptr<TemplateTestSheet> open()
    {
        auto sheet = std::make_unique<TemplateTestSheet>(
            new TemplateTestModel(*m_templates), [this] { ++m_settingsOpened; }, m_screen);
        sheet->show();
        // The row count is checked as well as the loading flag, so an idle library with an empty
        // list does not end the wait. A timeout is recorded, but the sheet is still returned.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !m_templates->isLoading() && sheet->list()->count() > 0; }));
        return sheet;
    }

    // The entry of a control once it is on screen (a widget added to a shown one shows a moment later).
    TestControlEntry control(const QString &id)
    {
        // ASSERT cannot be used in a function that returns a value, so a timeout is recorded here
        // and value_or supplies an empty entry instead of reading an empty optional.
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_controls.entry(id).has_value(); })) << id.toStdString();
        return m_controls.entry(id).value_or(TestControlEntry{});
    }

    TestControlRegistry m_controls{true, m_clock};
    MotionPreference m_motion;
    AcceptingUrlOpener m_opener;
    SheetHost m_sheets;
    // Built from the members above it, so it has to stay declared after them.
    ScreenContext m_screen{m_controls, m_motion, m_clock, m_dialogs, m_opener, m_sheets};
    int m_settingsOpened = 0;
};

} // namespace

TEST_F(TemplateTestSheetTest, ATemplateShowsItsCountsAndItsSandboxFormCollectsSortedValues)
{
    auto sheet = open();
    control(QStringLiteral("template_test.template.Lease Review")).invoke();
    ASSERT_TRUE(sheet->model().selectedTemplate().has_value());
    const QStringList shown = sheet->shownTexts();
    for (const char *text : {"2 blocks", "7 fields", "All Fields (7)", "Version 2.1", "1 required", "precedents"})
        EXPECT_TRUE(shown.contains(QLatin1String(text))) << text;
    EXPECT_TRUE(QTest::qWaitFor([&] { return sheet->model().precedents().size() == 2; }));

    sheet->pageButton(TemplateTestModel::Page::form)->click();
    EXPECT_EQ(sheet->model().page(), TemplateTestModel::Page::form);
    ASSERT_NE(sheet->form(), nullptr);
    control(QStringLiteral("template_test.field.tenant.name")).access.type(QStringLiteral("Zed Pty Ltd"));
    control(QStringLiteral("template_test.field.lease.premises")).access.type(QStringLiteral("Shop 4"));
    QStringList keys;
    for (const auto &[key, value] : sheet->model().collectedValues()) {
        if (!value.isEmpty())
            keys.append(key);
    }
    // The tenant was typed first and comes first in the pack, so this order shows the values
    // sorted by key.
    EXPECT_EQ(keys, (QStringList{QStringLiteral("lease.premises"), QStringLiteral("tenant.name")}));
    EXPECT_FALSE(sheet->clearFormButton()->isHidden());

    sheet->clearFormButton()->click();
    for (const auto &[key, value] : sheet->model().collectedValues())
        EXPECT_TRUE(value.isEmpty()) << key.toStdString();
}

TEST_F(TemplateTestSheetTest, WithoutATemplatesRootTheListSaysSoAndOffersPreferences)
{
    // The root is removed before the sheet is built, so its first load already lacks one. The
    // sheet is made here because open() waits for a row that this case does not produce.
    m_config->assignTemplatesRootPath(std::nullopt);
    TemplateTestSheet sheet(
        new TemplateTestModel(*m_templates), [this] { ++m_settingsOpened; }, m_screen);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.statusTitle() == QStringLiteral("Can't load templates"); }));
    EXPECT_EQ(sheet.statusDescription().section(QLatin1Char('\n'), 0, 0),
              QStringLiteral("Templates directory not configured. Please set the templates root path in Preferences."));
    control(QStringLiteral("template_test.open_preferences")).invoke();
    EXPECT_EQ(m_settingsOpened, 1);
}

TEST_F(TemplateTestSheetTest, ReferencePictures)
{
    auto sheet = open();
    // A fixed size, and precedents that have arrived, keep the picture the same from run to run.
    sheet->resize(960, 640);
    control(QStringLiteral("template_test.template.Lease Review")).invoke();
    EXPECT_TRUE(QTest::qWaitFor([&] { return sheet->model().precedents().size() == 2; }));
    for (const RenderAppearance appearance : {RenderAppearance::light, RenderAppearance::dark}) {
        const bool dark = appearance == RenderAppearance::dark;
        EXPECT_TRUE(
            matchesReference(renderInAppearance(*sheet, QStringLiteral("template-test"), appearance),
                             dark ? QStringLiteral("template-test-dark") : QStringLiteral("template-test-light")));
    }
}
