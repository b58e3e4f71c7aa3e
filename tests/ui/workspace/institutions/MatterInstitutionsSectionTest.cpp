// The Institutions tab over an open estate matter: the empty state giving way to the list, the
// picker and milestone sheets it opens, the registrations that report their surroundings, the
// detail of the selected row, the grant banner and its sheet, and the commit of waiting text when
// the tab is left.

#include "../WorkspaceViewFixture.h"
#include "Await.h"
#include "InstitutionTestDesktop.h"
#include "InstitutionTestSupport.h"

#include "estate/InstitutionCatalogService.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/TintedBanner.h"
#include "ui/workspace/institutions/InstitutionDetailView.h"
#include "ui/workspace/institutions/InstitutionMilestoneSheet.h"
#include "ui/workspace/institutions/InstitutionPickerSheet.h"
#include "ui/workspace/institutions/MatterInstitutionsSection.h"
#include "ui/workspace/model/InstitutionDetailModel.h"
#include "ui/workspace/model/InstitutionPickerModel.h"
#include "ui/workspace/model/InstitutionsTabModel.h"
#include "ui/workspace/model/MatterEstateModel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// Opens the real section in a shown window over a loaded matter and works it in three ways:
// through the registered controls, which it invokes by id, through the model, and with key presses
// sent to the widgets.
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
        // The section stands on the workspace's models, so it is destroyed before the base class
        // releases them.
        section.reset();
        WorkspaceViewTest::TearDown();
    }

    void configure(AppServices::Setup &setup) override
    {
        // A single bank with the id 4 and no contact details. The tests rely on there being just
        // one row to add in the picker, and on the id for a record linked to the catalog.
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

    // Writes the institutions to a matter file, loads it, and builds the section on the result.
    // The reference returned is to the section member, so it ends with it.
    MatterInstitutionsSection &show(const QList<MatterInstitution> &institutions)
    {
        MatterMetadata metadata = matterRecord(QStringLiteral("2025-00009"), QStringLiteral("Deceased Estate"));
        metadata.institutions = institutions;
        workspace = &loadedWorkspace(writeMatter(metadata));
        section = std::make_unique<MatterInstitutionsSection>(
            MatterInstitutionsSection::Services{app->institutionCatalog(), clipboard}, workspace->matter(),
            workspace->estate(), workspace->generation(), context());
        // The section is given a size and really shown, because the tests look at visibility,
        // layout and keyboard focus, which a hidden widget would not give.
        section->resize(900, 600);
        section->show();
        return *section;
    }

    // Reads what the registered control reports, which need not be the state of the button on
    // screen: some toolbar entries still report enabled on a locked matter. An id that is not
    // registered fails the test by itself and then yields false, so a misspelt id cannot pass as
    // disabled.
    bool enabled(const char *id) const
    {
        const std::optional<TestControlEntry> entry = controls.entry(QString::fromLatin1(id));
        EXPECT_TRUE(entry) << id;
        return entry && entry->isEnabled;
    }

    // Declared before the section that receives it, so it is destroyed after it.
    RecordingClipboard clipboard;
    // The workspace last loaded, not owned here; null until show() has run.
    MatterWorkspace *workspace = nullptr;
    std::unique_ptr<MatterInstitutionsSection> section;
};

// A record with an id and a name only. Having no notice date, it counts as an institution still to
// notify.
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
    // The empty state and the list register different add controls, so which of the two exists
    // tells which one is showing.
    EXPECT_FALSE(controls.entry(QStringLiteral("matter.institutions.add")));
    controls.entry(QStringLiteral("matter.institutions.add_empty"))->invoke();
    InstitutionPickerSheet *picker = tab.pickerSheet();
    ASSERT_TRUE(picker);
    // The picker fills its list some time after opening, so the test waits before it touches the
    // first row.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !picker->model()->browseResults().isEmpty(); }, 30'000));
    ASSERT_TRUE(controls.entry(QStringLiteral("institution_picker.show_custom")));
    // The control that adds a typed institution is registered only with the custom form, which is
    // not open yet.
    EXPECT_FALSE(controls.entry(QStringLiteral("institution_picker.add_custom")));
    picker->rows().first()->click();
    // The row added stays in the list but is switched off, so the same entry cannot be pressed a
    // second time. The test for an empty list comes first because first() needs a row.
    EXPECT_FALSE(picker->rows().isEmpty() || picker->rows().first()->isEnabled());
    EXPECT_EQ(picker->addedCount()->text(), QStringLiteral("1 added"));
    controls.entry(QStringLiteral("institution_picker.done"))->invoke();
    // The sheet does not go at once after Done, so its disappearance is waited for. The model's
    // flag must be down as well, or the tab and its model would disagree.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !tab.pickerSheet(); }, 30'000));
    EXPECT_FALSE(tab.model().showingPicker());

    ASSERT_TRUE(controls.entry(QStringLiteral("matter.institutions.add")));
    ASSERT_EQ(tab.rows().size(), 1);
    // The row's checked state and the model's selection are compared separately: the picture of
    // the selection and the selection itself both have to follow the add.
    EXPECT_TRUE(tab.rows().first()->isChecked());
    EXPECT_EQ(tab.model().selectedInstitution()->name, QStringLiteral("Harbour Bank"));
}

TEST_F(MatterInstitutionsSectionTest, ToolbarEntriesReportTheirSurroundingsAndStillOpenTheirSheet)
{
    MatterInstitutionsSection &tab = show({unsent(QStringLiteral("A")), unsent(QStringLiteral("B"))});
    EXPECT_TRUE(enabled("matter.institutions.mark_all_sent"));
    workspace->lifecycle().setReadOnly(true);
    // After the lock the registered entries still report enabled, and invoking one still opens its
    // sheet. The buttons themselves do go off, as the last test of the fixture checks.
    EXPECT_TRUE(enabled("matter.institutions.mark_all_sent"));
    EXPECT_TRUE(enabled("matter.institutions.remove_selected"));
    controls.entry(QStringLiteral("matter.institutions.mark_all_sent"))->invoke();
    InstitutionMilestoneSheet *sheet = tab.milestoneSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->titleLabel()->text(), QStringLiteral("Mark notices as sent to 2 institutions"));
    // The save is refused because the matter is read-only: the sheet stays up and shows the
    // reason, and only Cancel takes it away.
    controls.entry(QStringLiteral("matter.institutions.bulk_mark_sent_sheet.save"))->invoke();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(sheet->messageLabel()->isVisible());
    EXPECT_EQ(sheet->messageLabel()->text(),
              QStringLiteral("This matter is read-only — another computer is editing it"));
    controls.entry(QStringLiteral("matter.institutions.bulk_mark_sent_sheet.cancel"))->invoke();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !tab.milestoneSheet(); }, 30'000));
}

TEST_F(MatterInstitutionsSectionTest, LeavingTheTabCommitsTheTextStillWaiting)
{
    const MatterInstitution bank = unsent(QStringLiteral("Bank"));
    MatterInstitutionsSection &tab = show({bank});
    // The waiting action captures the workspace pointer and the record by value, so it does not
    // depend on the test's local variables or on the fixture.
    MatterWorkspace *open = workspace;
    tab.model().fieldDebouncer().schedule(QStringLiteral("value.") + bank.id.toString(), [open, bank] {
        MatterInstitution typed = bank;
        typed.valueAtDeath = QStringLiteral("1200");
        open->estate().updateInstitution(typed);
    });
    // Hiding the section counts as leaving the tab. The clock is not advanced, so the value can
    // only have been saved by the hide.
    tab.hide();
    EXPECT_EQ(workspace->estate().institutions().first().valueAtDeath, QStringLiteral("1200"));
}

// Notified, and answered that the estate's grant is required.
MatterInstitution waitingOnTheGrant()
{
    MatterInstitution waiting = unsent(QStringLiteral("Waiting"));
    waiting.noticeSentAt = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    waiting.noticeResponseAt = QDateTime(QDate(2026, 3, 8), QTime(9, 0), Qt::UTC);
    // A required grant, on a matter with no grant date, is what brings up the banner for recording
    // it.
    waiting.grantRequired = GrantRequirement::required;
    return waiting;
}

TEST_F(MatterInstitutionsSectionTest, ARowSelectsItsInstitutionAndEndsTheEditingOfTheLast)
{
    // The two records differ in their catalog id. With -1 the contact details can be edited in the
    // detail; with 4, which is a row of the catalog file, they cannot, and syncing again from the
    // catalog is offered instead.
    MatterInstitution typed = unsent(QStringLiteral("Typed"));
    typed.source = MatterInstitution::Source::catalog;
    typed.catalogId = -1;
    MatterInstitution listed = unsent(QStringLiteral("Listed"));
    listed.source = MatterInstitution::Source::catalog;
    listed.catalogId = 4;
    MatterInstitutionsSection &tab = show({typed, listed});
    // The catalog is loaded before any row is pressed, so the entry with the id 4 is there when
    // the linked record is shown.
    await(app->institutionCatalog().loadIfNeeded());
    EXPECT_TRUE(tab.detailPane()->content() == nullptr);
    // Row controls are named after the institution's id written without braces, the same form the
    // section registers.
    const auto rowID = [](const MatterInstitution &institution) {
        return QStringLiteral("matter.institutions.row.%1").arg(institution.id.toString(QUuid::WithoutBraces));
    };
    controls.entry(rowID(typed))->invoke();
    ASSERT_TRUE(tab.detailPane()->content());
    controls.entry(QStringLiteral("matter.institutions.edit_contact_details"))->invoke();
    EXPECT_TRUE(controls.entry(QStringLiteral("matter.institutions.save_contact_details")));
    // The second row is chosen while the first one's contact details are still being edited. That
    // edit must end, or its controls would stay up over a record that has no such editor.
    controls.entry(rowID(listed))->invoke();
    settle();
    EXPECT_FALSE(tab.detailModel().isEditingContact());
    EXPECT_FALSE(controls.entry(QStringLiteral("matter.institutions.edit_contact_details")));
    EXPECT_FALSE(controls.entry(QStringLiteral("matter.institutions.save_contact_details")));
    EXPECT_TRUE(controls.entry(QStringLiteral("matter.institutions.resync_catalog")));
}

TEST_F(MatterInstitutionsSectionTest, TheDetailFitsBesideTheListWithTheInspectorOpenAndNarrowsToItsColumnWhenNarrower)
{
    // A record with nearly everything the detail can show, and an email address too long for the
    // narrow column, so the layout is tried with full cards.
    MatterInstitution fund = unsent(QStringLiteral("Wattle Superannuation Fund"));
    fund.type = InstitutionType::superFund;
    fund.estatesDepartment = QStringLiteral("Death Benefits");
    fund.estatesEmail = QStringLiteral("deathbenefits@wattlesuper.example");
    fund.estatesPhone = QStringLiteral("1300 555 014");
    fund.postalAddress = QStringLiteral("GPO Box 4410, Sydney NSW 2001");
    fund.processingWeeks = 4;
    InstitutionIdentifier member;
    member.id = QUuid::createUuid();
    member.kind = InstitutionIdentifier::Kind::memberNumber;
    member.value = QStringLiteral("WS-771204");
    fund.identifiers = {member};
    MatterInstitutionsSection &tab = show({fund});
    controls.entry(QStringLiteral("matter.institutions.row.%1").arg(fund.id.toString(QUuid::WithoutBraces)))->invoke();
    ASSERT_TRUE(tab.detailPane()->content());
    const auto *scroll = tab.detailPane()->findChild<QScrollArea *>();
    ASSERT_TRUE(scroll);
    // The tab's width in a 1280-pixel matter window with the critical dates beside it.
    tab.resize(710, 600);
    settle();
    // A scroll bar whose maximum is 0 has nothing to scroll, so the content fits the width.
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
    // Puts each label's text and tooltip on one line with a bar between them. A search for the
    // ellipsis, the bar and the full address therefore matches only if the shortened text and the
    // whole tooltip belong to the same label.
    const auto shown = [&] {
        QStringList texts;
        for (const QLabel *label : tab.detailPane()->content()->findChildren<QLabel *>())
            texts << label->text() + QLatin1Char('|') + label->toolTip();
        return texts.join(QLatin1Char('\n'));
    };

    // The matter window at its smallest with the inspector open: the cards narrow to the column (the rows of
    // buttons wrap, the labels wrap) rather than scrolling sideways, and every control is whole in the column
    // and reached by Tab.
    tab.resize(560, 600);
    settle();
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
    // The address ends in an ellipsis; the whole of it is the tooltip.
    EXPECT_TRUE(shown().contains(QStringLiteral("\u2026|deathbenefits@wattlesuper.example"))) << shown().toStdString();
    const QWidget *viewport = scroll->viewport();
    QList<QWidget *> reached;
    // The focus chain is a ring through the whole window, so the walk starts after the content
    // widget and stops on returning to it. It keeps the widgets that are visible within the
    // content, enabled, and accept Tab.
    for (QWidget *at = tab.detailPane()->content()->nextInFocusChain(); at != tab.detailPane()->content();
         at = at->nextInFocusChain()) {
        if (at->isVisibleTo(tab.detailPane()->content()) && at->isEnabled() && (at->focusPolicy() & Qt::TabFocus))
            reached.append(at);
    }
    int controlsSeen = 0;
    for (QWidget *control : tab.detailPane()->content()->findChildren<QWidget *>()) {
        // Only buttons, line edits and combo boxes are measured; labels, frames and hidden widgets
        // are passed over.
        if (!control->isVisibleTo(tab.detailPane()->content())
            || !(qobject_cast<QAbstractButton *>(control) || qobject_cast<QLineEdit *>(control)
                 || qobject_cast<QComboBox *>(control)))
            continue;
        ++controlsSeen;
        // The position is taken in the viewport's coordinates, since a control's own x is relative
        // to its card and says nothing about the column's edge.
        const QRect in(control->mapTo(viewport, QPoint()), control->size());
        EXPECT_GE(in.left(), 0) << control->accessibleName().toStdString() << control->objectName().toStdString();
        // QRect::right() is the last column inside the rectangle, so in a viewport 300 pixels wide
        // the greatest value allowed is 299.
        EXPECT_LE(in.right(), viewport->width() - 1)
            << control->accessibleName().toStdString() << control->objectName().toStdString();
        // A disabled control cannot take the focus, so being reached by Tab is asked only of the
        // enabled ones.
        if (control->isEnabled() && (control->focusPolicy() & Qt::TabFocus)) {
            EXPECT_TRUE(reached.contains(control)) << control->objectName().toStdString();
        }
    }
    // The header's Edit, the workflow's actions, the reference's kind, number and remove, Add Reference,
    // the value, the liability box and the copy buttons.
    EXPECT_GE(controlsSeen, 8);
}

TEST_F(MatterInstitutionsSectionTest, OnAReadOnlyMatterTheWorkflowIsDisabledButThePortal)
{
    // With a notice sent and no answer yet, the detail offers the follow-up and regenerate actions
    // checked below.
    MatterInstitution sent = unsent(QStringLiteral("Sent"));
    sent.noticeSentAt = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    MatterInstitutionsSection &tab = show({sent});
    tab.model().select(sent.id);
    // Checked before the lock, so that the disabled state afterwards can be put down to the lock.
    EXPECT_TRUE(enabled("matter.institutions.phase_action"));
    workspace->lifecycle().setReadOnly(true);
    settle();
    // These workflow entries do report the lock, unlike the toolbar's, while the entry for adding
    // a reference goes on reporting enabled.
    for (const char *id : {"matter.institutions.phase_action", "matter.institutions.generate_follow_up",
                           "matter.institutions.mark_follow_up_sent", "matter.institutions.regenerate_letter"})
        EXPECT_FALSE(enabled(id)) << id;
    EXPECT_TRUE(enabled("matter.institutions.add_reference"));
}

TEST_F(MatterInstitutionsSectionTest, AValueTypedWhileTheInstitutionChangesStaysInItsField)
{
    const MatterInstitution bank = unsent(QStringLiteral("Bank"));
    MatterInstitutionsSection &tab = show({bank});
    tab.model().select(bank.id);
    auto *field = tab.detailPane()->findChild<QLineEdit *>(QStringLiteral("matter.institutions.value_at_death"));
    ASSERT_TRUE(field);
    // The typed text now waits for the field's delay and has not yet reached the estate.
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("1,250"));
    // A letter's stamps arrive while the value waits.
    MatterInstitution stamped = workspace->estate().institutions().first();
    // Only the letter's date changes. The copy was taken from the estate, so it still lacks the
    // typed value, and the redraw that follows must not put that older value into the field.
    stamped.lastGeneratedAt = clock.now();
    workspace->estate().updateInstitution(stamped);
    settle();
    // The field is looked up again because the redraw may have replaced the widget; the earlier
    // pointer must not be used after it.
    field = tab.detailPane()->findChild<QLineEdit *>(QStringLiteral("matter.institutions.value_at_death"));
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), QStringLiteral("1,250"));
    // Once the delay has passed the value is saved. The letter's date must still be there
    // afterwards: saving the field may not put back a record from before the stamp.
    advance(PerFieldDebouncer::kDelay);
    EXPECT_EQ(workspace->estate().institutions().first().valueAtDeath, QStringLiteral("1,250"));
    EXPECT_TRUE(workspace->estate().institutions().first().lastGeneratedAt);
}

TEST_F(MatterInstitutionsSectionTest, TheGrantBannerOpensTheGrantSheetWhichRecordsTheDay)
{
    MatterInstitutionsSection &tab = show({waitingOnTheGrant()});
    // The banner shows because an institution waits on a grant that the matter does not have yet.
    ASSERT_TRUE(tab.grantBanner());
    controls.entry(QStringLiteral("matter.institutions.record_grant"))->invoke();
    ASSERT_TRUE(tab.milestoneSheet());
    // With no grant date recorded there is nothing to clear, so the sheet has no clear button.
    EXPECT_FALSE(tab.milestoneSheet()->clearButton());
    EXPECT_EQ(tab.milestoneSheet()->saveButton()->text(), QStringLiteral("Save"));
    // Saved without picking a day, so the date the sheet opened with is the one recorded.
    controls.entry(QStringLiteral("matter.institutions.grant_sheet.save"))->invoke();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !tab.milestoneSheet(); }, 30'000));
    EXPECT_TRUE(workspace->matter().metadata()->grantIssuedAt);
    settle();
    // With the date recorded the banner's controls change: editing the date and generating the
    // grant letters take the place of recording it.
    EXPECT_TRUE(controls.entry(QStringLiteral("matter.institutions.edit_grant_date")));
    EXPECT_TRUE(controls.entry(QStringLiteral("matter.institutions.generate_all_grant_letters")));
    EXPECT_FALSE(controls.entry(QStringLiteral("matter.institutions.record_grant")));
}

// By the keyboard alone: Space on a row selects it, which draws the rows anew, and the row keeps
// the focus (it left the list), Tab going on to the next row.
TEST_F(MatterInstitutionsSectionTest, ARowChosenWithSpaceKeepsTheFocusAndTabGoesOnToTheNextRow)
{
    MatterInstitutionsSection &tab = show({unsent(QStringLiteral("Alpha")), unsent(QStringLiteral("Beta"))});
    // Key presses follow the focus only in an active window, so the test stops here if the window
    // does not become active.
    QApplication::setActiveWindow(&tab);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tab));
    ASSERT_EQ(tab.rows().size(), 2);
    // The names are kept rather than the pointers, because selecting a row draws the rows anew and
    // the old widgets go.
    const QString first = tab.rows().first()->objectName();
    const QString second = tab.rows().last()->objectName();
    tab.rows().first()->setFocus(Qt::TabFocusReason);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    settle();
    ASSERT_TRUE(tab.detailPane()->content());
    ASSERT_TRUE(QApplication::focusWidget());
    EXPECT_EQ(QApplication::focusWidget()->objectName(), first);
    // The name alone could belong to a row left over from before the redraw; this shows the focus
    // is on one of the rows now in the list.
    EXPECT_TRUE(tab.rows().contains(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(QApplication::focusWidget());
    EXPECT_EQ(QApplication::focusWidget()->objectName(), second);
}

// By the keyboard alone: the grant sheet, opened with Space on the grant banner's button and saved
// with Return, gives the focus back to the button of the banner drawn anew in its place (the old
// one went with the redraw, and the window's focus with it).
TEST_F(MatterInstitutionsSectionTest, TheGrantSheetSavedByKeysGivesTheFocusToTheBannerDrawnAnew)
{
    MatterInstitutionsSection &tab = show({waitingOnTheGrant()});
    QApplication::setActiveWindow(&tab);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tab));
    // The concrete type is needed to reach the banner's button, and the pointer is kept to be
    // compared with the banner drawn later.
    auto *banner = qobject_cast<TintedBanner *>(tab.grantBanner());
    ASSERT_TRUE(banner && banner->actionButton());
    banner->actionButton()->setFocus(Qt::TabFocusReason);

    QTest::keyClick(banner->actionButton(), Qt::Key_Space);
    ASSERT_TRUE(tab.milestoneSheet());
    InstitutionMilestoneSheet *sheet = tab.milestoneSheet();
    // The sheet becomes the active window a little after it opens. Return sent earlier could go to
    // the window beneath it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == sheet; }, 5000));
    // If no widget of the sheet has the focus, the key goes to the sheet itself.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : sheet, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tab.milestoneSheet(); }, 30'000));
    EXPECT_TRUE(workspace->matter().metadata()->grantIssuedAt);

    // The window's focus, which it gives the keyboard as it becomes active again.
    auto *drawn = qobject_cast<TintedBanner *>(tab.grantBanner());
    // The old banner's address is only compared here, never dereferenced, as the redraw has
    // replaced that banner.
    ASSERT_TRUE(drawn && drawn != banner && drawn->actionButton());
    // This asks for the focus kept by the tab's own window, which holds even while the window is
    // not active. The application's focus widget would be null at such a moment.
    EXPECT_TRUE(QTest::qWaitFor([&] { return tab.focusWidget() == drawn->actionButton(); }, 5000))
        << qPrintable(tab.focusWidget() ? tab.focusWidget()->objectName() : QStringLiteral("nothing"));
}

// By Tab alone the tab reads from the top down: the grant banner, the list's buttons, the rows in
// their order, then the selected institution's detail, as it first shows and after each redraw
// (the banner, rows and cards drawn anew join the window's order at its end), also a redraw made
// while the tab was out of sight.
TEST_F(MatterInstitutionsSectionTest, TabReadsTheTabFromTheTopDownAfterEachRedraw)
{
    // Each with the contact details the detail shows with their copy buttons.
    const auto reachable = [](MatterInstitution institution) {
        // Works on its own copy, so the record passed in is unchanged.
        institution.estatesEmail = QStringLiteral("estates@example.com");
        institution.estatesPhone = QStringLiteral("13 22 65");
        return institution;
    };
    const MatterInstitution waiting = reachable(waitingOnTheGrant());
    MatterInstitutionsSection &tab =
        show({waiting, reachable(unsent(QStringLiteral("Alpha"))), reachable(unsent(QStringLiteral("Beta")))});
    QApplication::setActiveWindow(&tab);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tab));
    const QStringList toolbar = {QStringLiteral("matter.institutions.add"),
                                 QStringLiteral("matter.institutions.remove_selected"),
                                 QStringLiteral("matter.institutions.generate_to_notify_letters"),
                                 QStringLiteral("matter.institutions.mark_all_sent")};
    // A control the window reads after the tab, made after it (as the matter's save bar and inspector are).
    auto *after = new QPushButton(QStringLiteral("After"), &tab);
    // A child added to a window that is already showing stays hidden until it is shown itself, and
    // Tab would pass it by.
    after->show();
    // Where each stop stands in reading order: the banner, the list's buttons, the rows, the detail,
    // what follows the tab.
    const auto partOf = [&](QWidget *stop) {
        // Gives each stop a number that rises down the page: 0 for the banner, 1 for the list's
        // buttons, 2 for the rows, 3 for the detail, 4 for the button after the tab, and 5 for
        // anything that should not be a stop at all.
        if (tab.grantBanner() && tab.grantBanner()->isAncestorOf(stop))
            return 0;
        if (toolbar.contains(stop->objectName()))
            return 1;
        if (tab.rows().contains(stop))
            return 2;
        if (tab.detailPane()->isAncestorOf(stop))
            return 3;
        return stop == after ? 4 : 5;
    };
    // Walks the window with Tab from the banner's button until it comes round again, noting the
    // part and name of each stop, then checks the whole walk. An assertion that fails in here
    // leaves only this function, so the cases after it still run.
    const auto expectReadingOrder = [&] {
        settle();
        auto *banner = qobject_cast<TintedBanner *>(tab.grantBanner());
        ASSERT_TRUE(banner && banner->actionButton());
        QWidget *first = banner->actionButton();
        first->setFocus(Qt::TabFocusReason);
        QStringList stops{first->objectName()};
        QList<int> parts{0};
        QStringList rows;
        QStringList unregistered;
        // The limit of 100 stops ends the walk if the ring never comes back to its first button;
        // normally it ends on the return, or when no widget has the focus.
        for (QWidget *at = first; stops.size() < 100;) {
            QTest::keyClick(at, Qt::Key_Tab);
            at = QApplication::focusWidget();
            if (!at || at == first)
                break;
            stops << (at->objectName().isEmpty() ? at->accessibleName() : at->objectName());
            parts << partOf(at);
            // Every stop but the extra button must have a registration as its direct child, so a
            // control that can be reached by Tab but was never registered is reported by name.
            if (at != after && !at->findChild<TestRegisteredModifier *>(QString(), Qt::FindDirectChildrenOnly))
                unregistered << stops.last();
            if (parts.last() == 2)
                rows << at->objectName();
        }
        const QString walked = stops.join(u'\n');
        // Parts that never step back are in reading order: 0, 1, 1, 2, 2, 3, 4 passes, while 0, 2,
        // 1 fails.
        EXPECT_TRUE(std::is_sorted(parts.cbegin(), parts.cend())) << qPrintable(walked);
        EXPECT_FALSE(parts.contains(5)) << qPrintable(walked);
        EXPECT_TRUE(unregistered.isEmpty()) << "unregistered: " << qPrintable(unregistered.join(u", "));
        EXPECT_GE(parts.count(1), 3) << qPrintable(walked);
        QStringList shownRows;
        for (const QPushButton *row : tab.rows())
            shownRows << row->objectName();
        // Sorting by part does not tell one row from another, so the order among the rows is
        // compared with the list's own.
        EXPECT_EQ(rows, shownRows) << qPrintable(walked);
        // The walk has stops in the detail exactly when an institution is selected; before the
        // first selection there must be none.
        EXPECT_EQ(parts.contains(3), tab.model().selectedInstitution().has_value()) << qPrintable(walked);
    };
    // Adds to the last institution's notes, so each call is a real change that causes a redraw:
    // "Called." the first time, "Called.Called." the second.
    const auto edit = [&] {
        MatterInstitution changed = workspace->estate().institutions().last();
        changed.matterNotes = changed.matterNotes.value_or(QString()) + QStringLiteral("Called.");
        workspace->estate().updateInstitution(changed);
    };
    // The cases run in this order on the same tab and each starts from what the one before it
    // left. The contact edit, for one, needs the row selected in the case before it.
    const struct
    {
        const char *what;
        std::function<void()> act;
    } cases[] = {
        {"as it first shows", [] {}},
        {"after Space on a row (the rows and cards drawn anew)",
         [&] {
             tab.rows().at(1)->setFocus(Qt::TabFocusReason);
             QTest::keyClick(tab.rows().at(1), Qt::Key_Space);
         }},
        {"after Space on the contact details' Edit (the cards drawn anew)",
         [&] {
             auto *editContact =
                 tab.detailPane()->findChild<QPushButton *>(QStringLiteral("matter.institutions.edit_contact_details"));
             // If the button is missing, this returns from the step alone, and the reading order
             // is still checked afterwards.
             ASSERT_TRUE(editContact);
             editContact->setFocus(Qt::TabFocusReason);
             QTest::keyClick(editContact, Qt::Key_Space);
             EXPECT_TRUE(tab.detailModel().isEditingContact());
         }},
        {"after an edit (the banner, rows and cards drawn anew)", edit},
        {"after an edit while out of sight",
         [&] {
             // Record and selection both change while the tab is hidden. It must then be shown and
             // made active again, since the walk needs the keyboard focus.
             tab.hide();
             edit();
             tab.model().select(waiting.id);
             settle();
             tab.show();
             QApplication::setActiveWindow(&tab);
             ASSERT_TRUE(QTest::qWaitForWindowActive(&tab));
         }},
    };
    for (const auto &[what, act] : cases) {
        // Adds the step's description to any failure in the step or in the walk after it, which
        // would otherwise look the same for every case.
        SCOPED_TRACE(what);
        act();
        expectReadingOrder();
    }
}

// What a user can press to change the matter is off while another computer holds it, and says why.
TEST_F(MatterInstitutionsSectionTest, OnAReadOnlyMatterEveryButtonThatWritesIsOffAndSaysWhy)
{
    MatterInstitution waiting = unsent(QStringLiteral("Waiting"));
    waiting.noticeSentAt = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    waiting.noticeResponseAt = QDateTime(QDate(2026, 3, 8), QTime(9, 0), Qt::UTC);
    waiting.grantRequired = GrantRequirement::required;
    // Two records, so that every button is on before the lock: the selected one can be removed,
    // and the unsent one gives the generate and mark-all buttons something to act on.
    MatterInstitutionsSection &tab = show({waiting, unsent(QStringLiteral("To notify"))});
    tab.model().select(waiting.id);
    settle();
    // The id may name the button itself or a widget around it, in which case the first button
    // inside is taken. The result is null if there is neither.
    const auto buttonOf = [&](const char *id) -> QAbstractButton * {
        auto *box = tab.findChild<QWidget *>(QLatin1String(id));
        if (auto *button = qobject_cast<QAbstractButton *>(box))
            return button;
        return box ? box->findChild<QAbstractButton *>() : nullptr;
    };
    // The banner is asked for on every call, because a redraw may have replaced it or taken it
    // away.
    const auto recordGrant = [&]() -> QAbstractButton * {
        auto *banner = qobject_cast<TintedBanner *>(tab.grantBanner());
        return banner ? banner->actionButton() : nullptr;
    };
    const char *toolbar[] = {"matter.institutions.add", "matter.institutions.remove_selected",
                             "matter.institutions.generate_to_notify_letters", "matter.institutions.mark_all_sent"};
    // All must be enabled first; otherwise finding them disabled later would say nothing about the
    // lock.
    for (const char *id : toolbar) {
        ASSERT_TRUE(buttonOf(id)) << id;
        EXPECT_TRUE(buttonOf(id)->isEnabled()) << id;
    }
    ASSERT_TRUE(recordGrant());
    EXPECT_TRUE(recordGrant()->isEnabled());

    workspace->lifecycle().setReadOnly(true);
    settle();
    const QString why = QStringLiteral("Another computer is editing this matter");
    // The buttons are looked up anew after the lock and examined as widgets, not through their
    // registrations, since these are what the user presses. Each must be off and carry the reason
    // as its tooltip.
    for (const char *id : toolbar) {
        EXPECT_FALSE(buttonOf(id)->isEnabled()) << id;
        EXPECT_EQ(buttonOf(id)->toolTip(), why) << id;
    }
    // The grant banner, when it still shows, offers nothing to press.
    if (QAbstractButton *grant = recordGrant()) {
        EXPECT_FALSE(grant->isEnabled());
        EXPECT_EQ(grant->toolTip(), why);
    }
}

} // namespace
