// The Institutions tab over an open estate matter: the empty state giving way to the list, the
// picker and milestone sheets it opens, the registrations that report their surroundings, and the
// commit of waiting text when the tab is left.

#include "../WorkspaceViewFixture.h"

#include "estate/InstitutionCatalogService.h"
#include "ui/workspace/institutions/InstitutionMilestoneSheet.h"
#include "ui/workspace/institutions/InstitutionPickerModel.h"
#include "ui/workspace/institutions/InstitutionPickerSheet.h"
#include "ui/workspace/institutions/InstitutionsTabModel.h"
#include "ui/workspace/institutions/MatterInstitutionsSection.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QByteArray kEstateTemplate = R"({"name": "Deceased Estate",
  "blocks": [{"id": "estate", "name": "Estate", "fields": [
    {"key": "deceased.full_name", "label": "Deceased", "type": "text"}]}]})";

class MatterInstitutionsSectionTest : public WorkspaceViewTest
{
protected:
    void SetUp() override
    {
        WorkspaceViewTest::SetUp();
        writeTemplate(QStringLiteral("Deceased Estate"), kEstateTemplate);
    }

    void TearDown() override
    {
        section.reset();
        WorkspaceViewTest::TearDown();
    }

    void configure(AppServices::Setup &setup) override
    {
        const QJsonObject row{{QStringLiteral("id"), 4},
                              {QStringLiteral("name"), QStringLiteral("Harbour Bank")},
                              {QStringLiteral("type"), QStringLiteral("bank")},
                              {QStringLiteral("requiredDocuments"), QJsonArray{}},
                              {QStringLiteral("notificationMethod"), QStringLiteral("post")},
                              {QStringLiteral("hardCopyRequired"), false},
                              {QStringLiteral("requiresWill"), false},
                              {QStringLiteral("bsbPrefixes"), QJsonArray{}},
                              {QStringLiteral("inventoryItemTypes"), QJsonArray{}}};
        setup.institutionCatalog =
            writeFile(QStringLiteral("institutions.json"), QJsonDocument(QJsonArray{row}).toJson());
    }

    MatterInstitutionsSection &show(const QList<MatterInstitution> &institutions)
    {
        MatterMetadata metadata = matterRecord(QStringLiteral("2025-00009"), QStringLiteral("Deceased Estate"));
        metadata.institutions = institutions;
        matter = &loadedModel(writeMatter(metadata));
        section = std::make_unique<MatterInstitutionsSection>(
            MatterInstitutionsSection::Services{app->institutionCatalog()}, *matter, context());
        section->resize(900, 600);
        section->show();
        return *section;
    }

    bool enabled(const char *id) const
    {
        const std::optional<TestControlEntry> entry = controls.entry(QString::fromLatin1(id));
        EXPECT_TRUE(entry) << id;
        return entry && entry->isEnabled;
    }

    MatterViewModel *matter = nullptr;
    std::unique_ptr<MatterInstitutionsSection> section;
};

MatterInstitution unsent(const QString &name)
{
    MatterInstitution made;
    made.id = QUuid::createUuid();
    made.name = name;
    return made;
}

TEST_F(MatterInstitutionsSectionTest, TheEmptyStateGivesWayToTheListWithTheAddedInstitutionSelected)
{
    MatterInstitutionsSection &tab = show({});
    EXPECT_TRUE(controls.entry(QStringLiteral("matter.institutions.add_empty")));
    EXPECT_FALSE(controls.entry(QStringLiteral("matter.institutions.add")));
    controls.entry(QStringLiteral("matter.institutions.add_empty"))->invoke();
    InstitutionPickerSheet *picker = tab.pickerSheet();
    ASSERT_TRUE(picker);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !picker->model()->browseResults().isEmpty(); }, 10000));
    ASSERT_TRUE(controls.entry(QStringLiteral("institution_picker.show_custom")));
    EXPECT_FALSE(controls.entry(QStringLiteral("institution_picker.add_custom")));
    picker->rows().first()->click();
    EXPECT_FALSE(picker->rows().isEmpty() || picker->rows().first()->isEnabled());
    EXPECT_EQ(picker->addedCount()->text(), QStringLiteral("1 added"));
    controls.entry(QStringLiteral("institution_picker.done"))->invoke();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !tab.pickerSheet(); }, 5000));
    EXPECT_FALSE(tab.model().showingPicker());

    ASSERT_TRUE(controls.entry(QStringLiteral("matter.institutions.add")));
    ASSERT_EQ(tab.rows().size(), 1);
    EXPECT_TRUE(tab.rows().first()->isChecked());
    EXPECT_EQ(tab.model().selectedInstitution()->name, QStringLiteral("Harbour Bank"));
}

TEST_F(MatterInstitutionsSectionTest, ToolbarEntriesReportTheirSurroundingsAndStillOpenTheirSheet)
{
    MatterInstitutionsSection &tab = show({unsent(QStringLiteral("A")), unsent(QStringLiteral("B"))});
    EXPECT_TRUE(enabled("matter.institutions.mark_all_sent"));
    matter->setReadOnly(true);
    EXPECT_TRUE(enabled("matter.institutions.mark_all_sent"));
    EXPECT_TRUE(enabled("matter.institutions.remove_selected"));
    controls.entry(QStringLiteral("matter.institutions.mark_all_sent"))->invoke();
    InstitutionMilestoneSheet *sheet = tab.milestoneSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->titleLabel()->text(), QStringLiteral("Mark notices as sent to 2 institutions"));
    controls.entry(QStringLiteral("matter.institutions.bulk_mark_sent_sheet.save"))->invoke();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(sheet->messageLabel()->isVisible());
    EXPECT_EQ(sheet->messageLabel()->text(), QStringLiteral("This matter is read-only — another Mac is editing it"));
    controls.entry(QStringLiteral("matter.institutions.bulk_mark_sent_sheet.cancel"))->invoke();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !tab.milestoneSheet(); }, 5000));
}

TEST_F(MatterInstitutionsSectionTest, LeavingTheTabCommitsTheTextStillWaiting)
{
    const MatterInstitution bank = unsent(QStringLiteral("Bank"));
    MatterInstitutionsSection &tab = show({bank});
    MatterViewModel *open = matter;
    tab.model().fieldDebouncer().schedule(QStringLiteral("value.") + bank.id.toString(), [open, bank] {
        MatterInstitution typed = bank;
        typed.valueAtDeath = QStringLiteral("1200");
        open->updateInstitution(typed);
    });
    tab.hide();
    EXPECT_EQ(matter->institutions().first().valueAtDeath, QStringLiteral("1200"));
}

} // namespace
