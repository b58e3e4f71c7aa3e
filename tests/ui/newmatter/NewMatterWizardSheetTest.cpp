// The new-matter wizard's sheet and steps over a real practice without Notion (and, for the client
// search, the fake Notion server): the step table, leaving with and without input, the whole road
// to a created matter, the client form, the type step's panels and filter, the held documents and
// the complete step; and the reference pictures of each step.

#include "ui/newmatter/NewMatterWizardSheet.h"
#include "FakeDialogService.h"
#include "NewMatterTestSupport.h"
#include "ReferencePicture.h"
#include "RenderCheck.h"
#include "TabWalk.h"
#include "foundation/testcontrol/TestControlRegistry.h"
#include "platform/UrlOpener.h"
#include "ui/design/CompactErrorBanner.h"
#include "ui/design/MotionPreference.h"
#include "ui/newmatter/ClientSelectionStep.h"
#include "ui/newmatter/CreateClientForm.h"
#include "ui/newmatter/MatterCompleteStep.h"
#include "ui/newmatter/MatterDetailsStep.h"
#include "ui/newmatter/MatterTypeStep.h"
#include "ui/newmatter/model/ClientSearchModel.h"
#include "ui/screen/ScreenContext.h"
#include "ui/screen/SheetHost.h"
#include "ui/workspace/forms/StandaloneFormView.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using Step = NewMatterViewModel::WizardStep;
using ReferencePictures::matchesReference;

namespace {

std::string text(const std::optional<ErrorInfo> &error)
{
    return error ? error->message.toStdString() : std::string("(none)");
}

// Gives the matter a folder label.
void nameMatter(NewMatterViewModel &model)
{
    NewMatterViewModel::FieldValues form = model.formData();
    form.insert(QStringLiteral("matter.name"), QStringLiteral("Will"));
    model.setFormData(form);
}

class NoUrlOpener final : public UrlOpener
{
public:
    bool openUrl(const QUrl &) override { return false; }
};

class NewMatterWizardSheetTest : public NewMatterTest
{
protected:
    void SetUp() override
    {
        NewMatterTest::SetUp();
        m_motion.setReduceMotion(true);
    }

    // A shown wizard over a fresh model, its start-up run.
    std::unique_ptr<NewMatterWizardSheet> openSheet(NewMatterWizardSheet::Actions actions = {},
                                                    const QString &parent = {})
    {
        auto sheet = std::make_unique<NewMatterWizardSheet>(
            makeModel(std::nullopt, parent).release(),
            NewMatterWizardSheet::Services{*m_templates, *m_configuration, *m_crm, nullptr}, std::move(actions),
            m_context);
        sheet->show();
        (void)QTest::qWaitFor([&] { return !m_templates->isLoading() && sheet->model().previewMatterNumber(); });
        return sheet;
    }

    void invoke(const QString &id)
    {
        const std::optional<TestControlEntry> entry = m_controls.entry(id);
        ASSERT_TRUE(entry.has_value()) << id.toStdString();
        entry->invoke();
    }
    void type(const QString &id, const QString &text)
    {
        const std::optional<TestControlEntry> entry = m_controls.entry(id);
        ASSERT_TRUE(entry.has_value()) << id.toStdString();
        entry->access.type(text);
    }
    // The text of the button Return presses: the dialog's one default button, when it is shown.
    static QString shownDefault(const QDialog &sheet)
    {
        QStringList found;
        for (const QPushButton *button : sheet.findChildren<QPushButton *>()) {
            if (button->isDefault())
                found.append(button->isVisible() ? button->text() : QStringLiteral("(hidden) ") + button->text());
        }
        return found.join(QStringLiteral(", "));
    }
    bool enabled(const QString &id) const
    {
        const std::optional<TestControlEntry> entry = m_controls.entry(id);
        return entry && entry->isEnabled;
    }
    bool registered(const QString &id) const { return m_controls.entry(id).has_value(); }

    // Runs the event loop until `done`, moving the fake clock on whenever the work waits on it (the
    // Notion request pacing).
    bool settle(const std::function<bool()> &done)
    {
        for (int i = 0; i < 400 && !done(); ++i) {
            (void)QTest::qWaitFor([&] { return done() || m_clock.pendingCount() > 0; }, 50);
            if (!done() && m_clock.pendingCount() > 0)
                m_clock.advance(std::chrono::milliseconds(50));
        }
        return done();
    }
    qsizetype queries() const { return requestsTo(QStringLiteral("POST")).size(); }

    // The wizard with a new client made and the type step showing.
    void reachTypeStep(NewMatterWizardSheet &sheet)
    {
        invoke(QStringLiteral("newmatter.create_client"));
        type(QStringLiteral("newmatter.client.surname"), QStringLiteral("Quill"));
        type(QStringLiteral("newmatter.client.givenName"), QStringLiteral("Ada"));
        invoke(QStringLiteral("new_matter.next"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.model().currentStep() == Step::selectClient; }));
        invoke(QStringLiteral("new_matter.next"));
        ASSERT_EQ(sheet.model().currentStep(), Step::selectMatterType);
        QCoreApplication::processEvents();
    }

    FakeDialogService m_dialogs;
    TestControlRegistry m_controls{true, m_clock};
    MotionPreference m_motion;
    NoUrlOpener m_opener;
    SheetHost m_sheets;
    ScreenContext m_context{m_controls, m_motion, m_clock, m_dialogs, m_opener, m_sheets};
};

struct StepRow
{
    Step step;
    qsizetype clients;
    const char *subtitle;
    int progress;
    const char *back; // empty: no Back
    const char *primary;
    bool cancel;
};

TEST(NewMatterStepTableTest, EachStepHasItsTexts)
{
    const StepRow rows[] = {
        {Step::selectClient, 0, "Select or create clients", 1, "", "Next", true},
        {Step::selectClient, 1, "1 client selected — add more or proceed", 1, "", "Next", true},
        {Step::selectClient, 2, "2 clients selected", 1, "", "Next", true},
        {Step::createClient, 0, "Create new client", 1, "Back to Clients", "Create New Client", true},
        {Step::selectMatterType, 1, "Choose matter type", 2, "Back to Client", "Next", true},
        {Step::fillMatterDetails, 1, "Enter matter details", 3, "Back to Matter Type", "Create Matter", true},
        {Step::creating, 1, "Creating matter...", 4, "", "Next", false},
        {Step::complete, 1, "Matter created successfully!", 4, "", "Done", false},
    };
    for (const StepRow &row : rows) {
        SCOPED_TRACE(row.subtitle);
        EXPECT_EQ(NewMatterWizardSheet::subtitle(row.step, row.clients), QString::fromUtf8(row.subtitle));
        EXPECT_EQ(NewMatterWizardSheet::progressValue(row.step), row.progress);
        EXPECT_EQ(NewMatterWizardSheet::backLabel(row.step).value_or(QString()), QString::fromUtf8(row.back));
        EXPECT_EQ(NewMatterWizardSheet::primaryLabel(row.step), QString::fromUtf8(row.primary));
        EXPECT_EQ(NewMatterWizardSheet::offersCancel(row.step), row.cancel);
    }
}

TEST_F(NewMatterWizardSheetTest, LeavingAsksOnlyWhenThereIsInputToLose)
{
    installPack(QStringLiteral("Wills"));
    int cancels = 0;
    auto empty = openSheet({.onCancel = [&] { ++cancels; }});
    invoke(QStringLiteral("new_matter.cancel"));
    EXPECT_EQ(m_dialogs.alerts().size(), 0);
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(empty->isVisible());

    auto sheet = openSheet({.onCancel = [&] { ++cancels; }});
    invoke(QStringLiteral("newmatter.create_client"));
    type(QStringLiteral("newmatter.client.surname"), QStringLiteral("   "));
    invoke(QStringLiteral("new_matter.cancel"));
    EXPECT_EQ(m_dialogs.alerts().size(), 0) << "spaces are no input";
    EXPECT_EQ(cancels, 2);

    auto typed = openSheet({.onCancel = [&] { ++cancels; }});
    invoke(QStringLiteral("newmatter.create_client"));
    type(QStringLiteral("newmatter.client.surname"), QStringLiteral("Q"));
    typed->reject(); // Escape
    ASSERT_EQ(m_dialogs.alerts().size(), 1);
    EXPECT_EQ(m_dialogs.alerts().first().title, QStringLiteral("Discard this matter?"));
    ASSERT_TRUE(m_dialogs.answerAlert(1)); // Keep Editing
    EXPECT_TRUE(typed->isVisible());
    EXPECT_EQ(typed->model().currentStep(), Step::createClient);
    EXPECT_EQ(typed->model().newClientData().value(QStringLiteral("surname")), QStringLiteral("Q"));
    invoke(QStringLiteral("new_matter.cancel"));
    ASSERT_TRUE(m_dialogs.answerAlert(0)); // Discard
    EXPECT_EQ(cancels, 3);
    EXPECT_FALSE(typed->isVisible());

    // The trail's Exit leaves as Cancel does.
    auto exited = openSheet({.onCancel = [&] { ++cancels; }});
    invoke(QStringLiteral("newmatter.create_client"));
    QCoreApplication::processEvents();
    invoke(QStringLiteral("new_matter.exit"));
    EXPECT_EQ(cancels, 4);
    EXPECT_FALSE(exited->isVisible());
}

TEST_F(NewMatterWizardSheetTest, TheWholeRoadMakesTheMatterAndTellsOnce)
{
    installPack(QStringLiteral("Wills"));
    QList<QPair<QString, QString>> created;
    int cancels = 0;
    auto sheet = openSheet({.onMatterCreated =
                                [&](const QString &id, const QString &number) {
                                    created.append({id, number});
                                },
                            .onCancel = [&] { ++cancels; }});
    EXPECT_EQ(sheet->subtitleLabel()->text(), QStringLiteral("Select or create clients"));
    EXPECT_FALSE(enabled(QStringLiteral("new_matter.next")));

    reachTypeStep(*sheet);
    EXPECT_EQ(sheet->subtitleLabel()->text(), QStringLiteral("Choose matter type"));
    EXPECT_EQ(shownDefault(*sheet), QStringLiteral("Next"));
    invoke(QStringLiteral("new_matter.type.Wills"));
    ASSERT_EQ(sheet->model().currentStep(), Step::fillMatterDetails);
    QCoreApplication::processEvents();

    // Back keeps the type; Next returns to the same values.
    const NewMatterViewModel::FieldValues seeded = sheet->model().formData();
    invoke(QStringLiteral("new_matter.back"));
    EXPECT_EQ(sheet->model().currentStep(), Step::selectMatterType);
    invoke(QStringLiteral("new_matter.next"));
    EXPECT_EQ(sheet->model().currentStep(), Step::fillMatterDetails);
    EXPECT_EQ(sheet->model().formData(), seeded);
    QCoreApplication::processEvents();

    invoke(QStringLiteral("new_matter.fill_details_now"));
    EXPECT_TRUE(sheet->model().fillDetailsNow());
    QCoreApplication::processEvents();
    ASSERT_TRUE(registered(QStringLiteral("new_matter.field.matter.name")));
    type(QStringLiteral("new_matter.field.matter.name"), QStringLiteral("Estate Plan"));
    EXPECT_EQ(sheet->model().formData().value(QStringLiteral("matter.name")), QStringLiteral("Estate Plan"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return enabled(QStringLiteral("new_matter.next")); }));

    // Return presses the step's shown primary button: Create Matter, then Done.
    EXPECT_EQ(shownDefault(*sheet), QStringLiteral("Create Matter"));
    QTest::keyClick(sheet.get(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->model().currentStep() == Step::complete; }, 30000))
        << text(sheet->model().error());
    QCoreApplication::processEvents();
    ASSERT_EQ(created.size(), 1);
    EXPECT_EQ(created.first().second, sheet->model().lastCreatedMatter()->matterNumber);
    EXPECT_FALSE(registered(QStringLiteral("new_matter.cancel")));
    EXPECT_FALSE(registered(QStringLiteral("new_matter.back")));
    const auto *complete = qobject_cast<MatterCompleteStep *>(sheet->stepView());
    ASSERT_NE(complete, nullptr);
    EXPECT_EQ(complete->tipCard(), nullptr) << "the details were filled in";
    EXPECT_EQ(complete->warningLabel(), nullptr);

    EXPECT_EQ(shownDefault(*sheet), QStringLiteral("Done"));
    QTest::keyClick(sheet.get(), Qt::Key_Return);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(cancels, 0);
    EXPECT_EQ(created.size(), 1);
}

TEST_F(NewMatterWizardSheetTest, TheCreationFailureOutranksTheClientWarningWhichShowsOnlyOnTheClientStep)
{
    useNotion();
    installPack(QStringLiteral("Wills"));
    m_server.on(QStringLiteral("POST"), QStringLiteral("/pages"), FakeNotionServer::error(400));
    const QString fileAsParent = path(QStringLiteral("not-a-folder"));
    QFile file(fileAsParent);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    auto sheet = openSheet({}, fileAsParent);
    NewMatterViewModel &model = sheet->model();
    const auto bannerTitle = [&] {
        QCoreApplication::processEvents();
        const auto *banner = qobject_cast<CompactErrorBanner *>(sheet->banner());
        return banner ? banner->error().title : QString();
    };

    invoke(QStringLiteral("newmatter.create_client"));
    type(QStringLiteral("newmatter.client.surname"), QStringLiteral("Lee"));
    type(QStringLiteral("newmatter.client.givenName"), QStringLiteral("Ann"));
    invoke(QStringLiteral("new_matter.next"));
    ASSERT_TRUE(settle([&] { return model.currentStep() == Step::selectClient; }));
    EXPECT_EQ(bannerTitle(), QStringLiteral("Client not synced to Notion"));
    qobject_cast<CompactErrorBanner *>(sheet->banner())->dismissButton()->click();
    EXPECT_EQ(bannerTitle(), QString());

    // Another client kept only locally brings it back; it never shows past the client step.
    model.startCreatingClient();
    model.setNewClientData(
        {{QStringLiteral("surname"), QStringLiteral("Tan")}, {QStringLiteral("givenName"), QStringLiteral("Bob")}});
    invoke(QStringLiteral("new_matter.next"));
    ASSERT_TRUE(settle([&] { return model.selectedClients().size() == 2; }));
    EXPECT_EQ(bannerTitle(), QStringLiteral("Client not synced to Notion"));
    invoke(QStringLiteral("new_matter.next"));
    EXPECT_EQ(bannerTitle(), QString());

    invoke(QStringLiteral("new_matter.type.Wills"));
    nameMatter(model);
    invoke(QStringLiteral("new_matter.next"));
    ASSERT_TRUE(settle([&] { return !model.isProcessing() && model.error().has_value(); }));
    EXPECT_EQ(model.currentStep(), Step::fillMatterDetails);
    EXPECT_EQ(bannerTitle(), QStringLiteral("Cannot Create Matter"));
    model.setCurrentStep(Step::selectClient);
    EXPECT_EQ(bannerTitle(), QStringLiteral("Cannot Create Matter")) << "the failure outranks the warning";
}

TEST_F(NewMatterWizardSheetTest, TheClientFormKeepsTheNameAcrossTypesAndWarnsOnLeavingAField)
{
    NewMatterViewModel &model = *makeModel().release();
    model.startCreatingClient();
    QWidget window;
    auto *form = new CreateClientForm(model, m_context, &window);
    model.setParent(form);
    window.show();
    QApplication::setActiveWindow(&window);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->field(QStringLiteral("surname"))->hasFocus(); }));
    QTest::keyClicks(form->field(QStringLiteral("surname")), QStringLiteral("Acme"));

    const QList<QPair<int, QString>> types{{2, QStringLiteral("Company Name")},
                                           {3, QStringLiteral("Trust Name")},
                                           {4, QStringLiteral("Name")},
                                           {1, QStringLiteral("Surname")}};
    for (const auto &[index, label] : types) {
        form->typePicker()->setCurrentIndex(index);
        EXPECT_EQ(form->nameLabel(), label);
        EXPECT_EQ(form->showsGivenNames(), label == QLatin1String("Surname"));
        EXPECT_EQ(model.newClientData().value(QStringLiteral("surname")), QStringLiteral("Acme"));
    }

    // Return walks on; the warning comes only when the focus leaves the field.
    QTest::keyClick(form->field(QStringLiteral("surname")), Qt::Key_Return);
    EXPECT_TRUE(form->field(QStringLiteral("givenName"))->hasFocus());
    QTest::keyClick(form->field(QStringLiteral("givenName")), Qt::Key_Return);
    ASSERT_TRUE(form->field(QStringLiteral("email"))->hasFocus());
    QTest::keyClicks(form->field(QStringLiteral("email")), QStringLiteral("ada.example"));
    EXPECT_FALSE(form->warning(QStringLiteral("email")).has_value());
    QTest::keyClick(form->field(QStringLiteral("email")), Qt::Key_Return);
    EXPECT_TRUE(form->field(QStringLiteral("mobile"))->hasFocus());
    EXPECT_EQ(form->warning(QStringLiteral("email")), QStringLiteral("Invalid email format"));

    struct Check
    {
        const char *key;
        const char *value;
        const char *warning; // empty: none
    };
    const Check checks[] = {{"email", "ada@example.c", "Invalid email format"},
                            {"email", "ADA@EXAMPLE.COM", ""},
                            {"mobile", "0412 345 67", "Phone number must have at least 10 digits"},
                            {"mobile", "0412 345 678", ""},
                            {"postcode", "200", "Invalid postal code (must be 4 digits)"},
                            {"postcode", "", ""},
                            {"surname", "x", ""}};
    for (const Check &check : checks) {
        EXPECT_EQ(
            CreateClientForm::formatWarning(QLatin1String(check.key), QLatin1String(check.value)).value_or(QString()),
            QString::fromUtf8(check.warning))
            << check.key << " " << check.value;
    }
}

TEST_F(NewMatterWizardSheetTest, TheTypeStepOffersTheFilterFromSixTypesAndItsPanels)
{
    QWidget window;
    auto model = makeModel();
    const auto step = [&] {
        return std::make_unique<MatterTypeStep>(
            *model, *m_templates, [] {}, m_context, &window);
    };

    await(m_templates->loadTemplates());
    EXPECT_EQ(step()->content(), MatterTypeStep::Content::empty);

    for (const char *pack :
         {"Wills", "Conveyancing Purchase", "Conveyancing Sale", "Probate and Estate Administration"})
        installPack(QLatin1String(pack));
    installPack(QStringLiteral("Wills"), {{QStringLiteral("name"), QStringLiteral("Wills Two")}},
                QStringLiteral("Wills Two"));
    await(m_templates->loadTemplates());
    auto five = step();
    EXPECT_EQ(five->content(), MatterTypeStep::Content::grid);
    EXPECT_EQ(five->filterField(), nullptr);
    EXPECT_EQ(five->shownTemplates().size(), 5);

    installPack(QStringLiteral("Wills"), {{QStringLiteral("name"), QStringLiteral("Wills Three")}},
                QStringLiteral("Wills Three"));
    await(m_templates->loadTemplates());
    auto six = step();
    ASSERT_NE(six->filterField(), nullptr);
    six->filterField()->setText(QStringLiteral("wILLS"));
    EXPECT_EQ(six->shownTemplates().size(), 3);
    six->filterField()->setText(QStringLiteral("ills t"));
    EXPECT_EQ(six->shownTemplates().size(), 2) << "inside the name, any letter case";
    six->filterField()->setText(QStringLiteral("Wills Two "));
    EXPECT_EQ(six->shownTemplates().size(), 0) << "the text as typed";

    const QFuture<void> loading = m_templates->loadTemplates();
    EXPECT_EQ(six->content(), MatterTypeStep::Content::loading);
    await(loading);
    EXPECT_EQ(six->content(), MatterTypeStep::Content::grid);
}

TEST_F(NewMatterWizardSheetTest, HeldDocumentsAreNotedAndHandedOnForTypesThatReadThem)
{
    installPack(QStringLiteral("Probate and Estate Administration"));
    installPack(QStringLiteral("Wills"));
    auto model = makeModel();
    chooseType(*model, {client(QStringLiteral("Ann"), QStringLiteral("Lee"))},
               QStringLiteral("Probate and Estate Administration"));
    QWidget window;
    auto details = std::make_unique<MatterDetailsStep>(*model, nullptr, m_context, &window);
    ASSERT_NE(details->intakeSection(), nullptr);
    details->takeFiles({QStringLiteral("/in/a.pdf"), QStringLiteral("/in/b.JPG"), QStringLiteral("/in/c.docx")});
    EXPECT_EQ(details->rejectedNote(), QStringLiteral("1 file skipped — PDFs and photos only"));
    details->takeFiles({QStringLiteral("/in/a.pdf")});
    EXPECT_FALSE(details->rejectedNote().has_value());
    details->takeFiles({QStringLiteral("/in/scan.tif"), QStringLiteral("/in/scan.gif")});
    EXPECT_EQ(details->rejectedNote(), QStringLiteral("2 files skipped — PDFs and photos only"));
    details->takeFiles({QStringLiteral("/in/d.png")});
    EXPECT_EQ(model->heldIntakeFiles().size(), 3);

    // Wills reads no documents: no section, and nothing is handed on.
    auto wills = makeModel();
    chooseType(*wills, {client(QStringLiteral("Ann"), QStringLiteral("Lee"))}, QStringLiteral("Wills"));
    EXPECT_EQ(MatterDetailsStep(*wills, nullptr, m_context, &window).intakeSection(), nullptr);

    nameMatter(*model);
    await(model->createMatter());
    ASSERT_EQ(model->currentStep(), Step::complete) << text(model->error());
    QString opened;
    QStringList handed;
    MatterCompleteStep complete(*model,
                                {.showInFiles = {},
                                 .openMatter =
                                     [&](const QString &folder, const QStringList &files) {
                                         opened = folder;
                                         handed = files;
                                     },
                                 .dismiss = {}},
                                m_context, &window);
    ASSERT_NE(complete.intakeNote(), nullptr);
    EXPECT_EQ(complete.intakeNote()->text(), QStringLiteral("3 documents ready to read — open the matter to review"));
    ASSERT_NE(complete.tipCard(), nullptr) << "the details were skipped";
    complete.openMatter(false);
    EXPECT_EQ(opened, *model->createdMatterFolder());
    EXPECT_EQ(handed, model->heldIntakeFiles());
}

TEST_F(NewMatterWizardSheetTest, TheCompleteStepShowsOnlyTheMattersOwnNotionWarning)
{
    useNotion();
    installPack(QStringLiteral("Wills"));
    // The page as Notion answers the shared note's write: with the note it now holds.
    const QJsonObject page{{QStringLiteral("object"), QStringLiteral("page")},
                           {QStringLiteral("id"), QLatin1String(kPageId)},
                           {QStringLiteral("properties"),
                            QJsonObject{{QStringLiteral("Shared Note"),
                                         QJsonObject{{QStringLiteral("type"), QStringLiteral("rich_text")},
                                                     {QStringLiteral("rich_text"), QJsonArray()}}}}}};
    struct Case
    {
        const char *name;
        QList<FakeNotionServer::Response> pages; // the client's answer, then the matter's
        const char *shown;                       // empty: no warning row
    };
    const Case cases[] = {
        {"client kept locally, matter in Notion", {FakeNotionServer::error(400), FakeNotionServer::json(page)}, ""},
        {"neither in Notion",
         {FakeNotionServer::error(400), FakeNotionServer::error(400)},
         "Matter created locally — it isn't in the Notion register yet. Open the matter and use \"Link to Notion\" "
         "to retry."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_server.on(QStringLiteral("POST"), QStringLiteral("/pages"), c.pages);
        m_server.on(QStringLiteral("PATCH"), pagePath(), FakeNotionServer::json(page));
        auto model = makeModel();
        await(model->loadInitialData());
        model->startCreatingClient();
        model->setNewClientData(
            {{QStringLiteral("surname"), QStringLiteral("Lee")}, {QStringLiteral("givenName"), QStringLiteral("Ann")}});
        await(model->createNewClient());
        ASSERT_TRUE(model->notionCreationWarning().has_value());
        model->chooseMatterType(*m_templates->templateWithID(QStringLiteral("Wills")));
        nameMatter(*model);
        await(model->createMatter());
        ASSERT_EQ(model->currentStep(), Step::complete) << text(model->error());

        QWidget window;
        MatterCompleteStep complete(*model, {}, m_context, &window);
        EXPECT_EQ(complete.warningLabel() ? complete.warningLabel()->text() : QString(), QString::fromUtf8(c.shown));
    }
}

TEST_F(NewMatterWizardSheetTest, TheClientSearchWaitsForThePauseAndDropsStaleAnswers)
{
    useNotion();
    const QString query = QStringLiteral("/databases/") + QLatin1String(kClientsDatabaseId) + QStringLiteral("/query");
    const auto answer = [](const QString &id, const QString &title) {
        return FakeNotionServer::json({{QStringLiteral("object"), QStringLiteral("list")},
                                       {QStringLiteral("results"), QJsonArray{FakeNotionServer::clientPage(id, title)}},
                                       {QStringLiteral("has_more"), false}});
    };
    m_server.on(QStringLiteral("POST"), query,
                {answer(QStringLiteral("c0ffee00-0000-4000-8000-000000000001"), QStringLiteral("LEE, Ann")),
                 answer(QStringLiteral("c0ffee00-0000-4000-8000-000000000002"), QStringLiteral("TAN, Bob")),
                 FakeNotionServer::error(500)});
    ClientSearchModel search(
        ClientSearchModel::Services{.crm = *m_crm, .configuration = *m_configuration, .clock = m_clock});
    search.setQuery(QStringLiteral("An"));
    search.setQuery(QStringLiteral("Ann"));
    m_clock.advance(std::chrono::milliseconds(349));
    QTest::qWait(50);
    EXPECT_EQ(queries(), 0);
    m_clock.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(settle([&] { return !search.results().isEmpty(); }));
    EXPECT_EQ(queries(), 1) << "one search, for the last text";
    EXPECT_EQ(search.results().first().fullName.contains(QStringLiteral("Ann")), true);
    EXPECT_FALSE(search.isSearching());

    // An answer for text no longer in the field changes nothing: the field was emptied meanwhile.
    search.search();
    search.setQuery(QString());
    ASSERT_TRUE(settle([&] { return queries() == 2; }));
    QTest::qWait(200);
    EXPECT_TRUE(search.results().isEmpty());
    EXPECT_FALSE(search.isSearching());
    search.setQuery(QStringLiteral("Bob"));

    // The search of the field's text fails.
    ASSERT_TRUE(settle([&] { return search.searchError().has_value(); }));
    EXPECT_EQ(queries(), 3) << "the pause's search";
    EXPECT_THAT(search.searchError()->toStdString(), ::testing::StartsWith("Search failed: "));
    EXPECT_FALSE(search.isSearching());
}

// Tab reads each step of the wizard as it is laid out and then its footer, never stopping in the
// shared note or on a scroll area; the sheet and each step open with the focus in the step.
TEST_F(NewMatterWizardSheetTest, TabReadsEachStepThenTheFooter)
{
    installPack(QStringLiteral("Wills"));
    auto sheet = openSheet();
    const auto walked = [&] {
        const TabWalk walk = walkTab(*sheet);
        EXPECT_FALSE(walk.trapped) << qPrintable(walk.stops.join(QStringLiteral(", ")));
        EXPECT_TRUE(walk.unmarked.isEmpty()) << "focused without a mark: " << qPrintable(walk.unmarked.join(u", "));
        return walk.stops;
    };
    EXPECT_EQ(walked(), (QStringList{QStringLiteral("newmatter.create_client"), QStringLiteral("new_matter.cancel")}));
    invoke(QStringLiteral("newmatter.create_client"));
    QCoreApplication::processEvents();
    // From the name it opens on, round the form to the footer and the breadcrumb, and back by Type.
    EXPECT_EQ(walked(),
              (QStringList{QStringLiteral("newmatter.client.surname"), QStringLiteral("newmatter.client.givenName"),
                           QStringLiteral("newmatter.client.email"), QStringLiteral("newmatter.client.mobile"),
                           QStringLiteral("newmatter.client.street_address"), QStringLiteral("newmatter.client.suburb"),
                           QStringLiteral("newmatter.client.state"), QStringLiteral("newmatter.client.postcode"),
                           QStringLiteral("new_matter.cancel"), QStringLiteral("new_matter.back"),
                           QStringLiteral("new_matter.exit"), QStringLiteral("newmatter.client.type")}));
    type(QStringLiteral("newmatter.client.surname"), QStringLiteral("Quill"));
    type(QStringLiteral("newmatter.client.givenName"), QStringLiteral("Ada"));
    // Create New Client pressed from the keyboard hands the focus to the next step, not to Cancel.
    auto *next = sheet->findChild<QPushButton *>(QStringLiteral("new_matter.next"));
    ASSERT_NE(next, nullptr);
    next->setFocus();
    QTest::keyClick(next, Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->model().currentStep() == Step::selectClient; }));
    QCoreApplication::processEvents();
    ASSERT_TRUE(QApplication::focusWidget());
    EXPECT_TRUE(sheet->stepView()->isAncestorOf(QApplication::focusWidget()))
        << qPrintable(tabStopName(QApplication::focusWidget()));
    invoke(QStringLiteral("new_matter.next"));
    QCoreApplication::processEvents();
    EXPECT_EQ(walked(),
              (QStringList{QStringLiteral("new_matter.refresh_types"), QStringLiteral("new_matter.type.Wills"),
                           QStringLiteral("new_matter.cancel"), QStringLiteral("new_matter.back"),
                           QStringLiteral("new_matter.exit")}));
    invoke(QStringLiteral("new_matter.type.Wills"));
    QCoreApplication::processEvents();
    // The step opens on the switch, not in the shared note (where Return would type a new line); the
    // note passes Tab on to the switch.
    const QStringList details = walked();
    EXPECT_EQ(details.first(), QStringLiteral("new_matter.fill_details_now"));
    EXPECT_EQ(details.mid(details.size() - 4),
              (QStringList{QStringLiteral("new_matter.back"), QStringLiteral("new_matter.next"),
                           QStringLiteral("new_matter.exit"), QStringLiteral("Shared note")}));
    EXPECT_FALSE(details.contains(QString()));
}

// A client made with Return leaves the focus past the chosen clients, where Return goes on with
// Next, not on the new client's remove button above; the remove button is registered and invoking
// it removes the client.
TEST_F(NewMatterWizardSheetTest, AClientMadeWithReturnLeavesTheFocusWhereReturnGoesOn)
{
    auto sheet = openSheet();
    sheet->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet.get()));
    NewMatterViewModel &model = sheet->model();
    const auto focusName = [] { return tabStopName(QApplication::focusWidget()); };
    invoke(QStringLiteral("newmatter.create_client"));
    ASSERT_EQ(model.currentStep(), Step::createClient);
    QCoreApplication::processEvents();
    type(QStringLiteral("newmatter.client.surname"), QStringLiteral("Quill"));
    type(QStringLiteral("newmatter.client.givenName"), QStringLiteral("Ada"));
    ASSERT_TRUE(QApplication::focusWidget());
    QTest::keyClick(sheet.get(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.currentStep() == Step::selectClient; }));
    QCoreApplication::processEvents();
    ASSERT_EQ(model.selectedClients().size(), 1);
    EXPECT_EQ(focusName(), QStringLiteral("newmatter.create_client"));

    const QString remove = QStringLiteral("newmatter.selected_client.remove.") + model.selectedClients().first().id;
    ASSERT_TRUE(registered(remove));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(model.currentStep(), Step::selectMatterType);
    invoke(QStringLiteral("new_matter.back"));
    QCoreApplication::processEvents();
    invoke(remove);
    EXPECT_TRUE(model.selectedClients().isEmpty());
}

// The whole wizard by keys alone, with the Notion client search: Tab reads the client step from the
// search through its results to Create New Client, Space ticks a found client and Return goes on;
// Tab reaches each matter type with a ring and Return chooses it; the details step opens on the
// switch, Space shows the form, which scrolls with the step, and its first line takes the folder
// label; Return creates the matter.
TEST_F(NewMatterWizardSheetTest, TheWholeWizardGoesByKeysWithTheClientSearch)
{
    useNotion();
    installPack(QStringLiteral("Wills"));
    const QString query = QStringLiteral("/databases/") + QLatin1String(kClientsDatabaseId) + QStringLiteral("/query");
    m_server.on(QStringLiteral("POST"), query,
                FakeNotionServer::json(
                    {{QStringLiteral("object"), QStringLiteral("list")},
                     {QStringLiteral("results"),
                      QJsonArray{FakeNotionServer::clientPage(QStringLiteral("c0ffee00-0000-4000-8000-000000000001"),
                                                              QStringLiteral("LEE, Ann"))}},
                     {QStringLiteral("has_more"), false}}));
    auto sheet = openSheet();
    sheet->resize(820, 640);
    sheet->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet.get()));
    NewMatterViewModel &model = sheet->model();
    ASSERT_TRUE(settle([&] {
        const auto *step = qobject_cast<ClientSelectionStep *>(sheet->stepView());
        return step && step->knowsNotionSetUp() && step->searchField();
    }));
    QCoreApplication::processEvents();
    const auto focusName = [] { return tabStopName(QApplication::focusWidget()); };
    const auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
    EXPECT_EQ(focusName(), QStringLiteral("newmatter.client_search"));
    const TabWalk empty = walkTab(*sheet);
    EXPECT_EQ(empty.stops,
              (QStringList{QStringLiteral("newmatter.client_search"), QStringLiteral("newmatter.create_client"),
                           QStringLiteral("new_matter.cancel")}));

    // Typed, searched after the pause; Tab goes to the found client, Space ticks it, Return goes on.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Lee"));
    const QString found = QStringLiteral("newmatter.client_result.c0ffee00-0000-4000-8000-000000000001");
    ASSERT_TRUE(settle([&] { return registered(found); }));
    QCoreApplication::processEvents();
    const TabWalk results = walkTab(*sheet);
    EXPECT_EQ(results.stops,
              (QStringList{QStringLiteral("newmatter.client_search"), found, QStringLiteral("newmatter.create_client"),
                           QStringLiteral("new_matter.cancel")}));
    EXPECT_TRUE(results.unmarked.isEmpty()) << qPrintable(results.unmarked.join(u", "));
    press(Qt::Key_Tab);
    ASSERT_EQ(focusName(), found);
    press(Qt::Key_Space);
    ASSERT_EQ(model.selectedClients().size(), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(focusName(), found) << "the ticked client keeps the focus";
    press(Qt::Key_Return);
    ASSERT_EQ(model.currentStep(), Step::selectMatterType);
    QCoreApplication::processEvents();

    // Tab to the type's card, which shows the ring; Return chooses it.
    QWidget *card = sheet->findChild<QWidget *>(QStringLiteral("new_matter.type.Wills"));
    ASSERT_NE(card, nullptr);
    for (int tab = 0; tab < 5 && !card->hasFocus(); ++tab)
        press(Qt::Key_Tab);
    ASSERT_TRUE(card->hasFocus());
    EXPECT_TRUE(showsFocus(*sheet, *card));
    press(Qt::Key_Return);
    ASSERT_EQ(model.currentStep(), Step::fillMatterDetails);
    QCoreApplication::processEvents();

    // The details open on the switch; Space shows the form in the step's own scrolling; its first
    // line takes the label and Return creates the matter.
    EXPECT_EQ(focusName(), QStringLiteral("new_matter.fill_details_now"));
    press(Qt::Key_Space);
    ASSERT_TRUE(model.fillDetailsNow());
    QCoreApplication::processEvents();
    auto *details = qobject_cast<MatterDetailsStep *>(sheet->stepView());
    ASSERT_NE(details, nullptr);
    ASSERT_NE(details->form(), nullptr);
    EXPECT_EQ(details->form()->findChild<QScrollArea *>(QStringLiteral("matter.form.scroll")), nullptr)
        << "the form scrolls with the step, not in a scroll area of its own";
    for (int tab = 0; tab < 10 && !qobject_cast<QLineEdit *>(QApplication::focusWidget()); ++tab)
        press(Qt::Key_Tab);
    auto *label = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(label, nullptr) << qPrintable(focusName());
    EXPECT_EQ(focusName(), QStringLiteral("new_matter.field.matter.name"));
    QTest::keyClicks(label, QStringLiteral("Estate Plan"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return enabled(QStringLiteral("new_matter.next")); }));
    press(Qt::Key_Return);
    ASSERT_TRUE(settle([&] { return model.currentStep() == Step::complete; })) << text(model.error());
    EXPECT_EQ(model.formData().value(QStringLiteral("matter.name")), QStringLiteral("Estate Plan"));
}

TEST_F(NewMatterWizardSheetTest, ReferencePicturesOfEachStep)
{
    installPack(QStringLiteral("Wills"));
    installPack(QStringLiteral("Probate and Estate Administration"));
    const QPalette before = QApplication::palette();
    for (const bool dark : {false, true}) {
        const QPalette palette = dark ? ReferencePictures::darkPalette() : ReferencePictures::lightPalette();
        QApplication::setPalette(palette);
        const QString appearance = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        auto sheet = openSheet();
        sheet->setPalette(palette);
        sheet->resize(820, 640);
        NewMatterViewModel &model = sheet->model();
        // Builds the step anew in this appearance and compares the whole sheet.
        const auto check = [&](const QString &name) {
            // The client step reads the Notion set-up off the main thread before it shows the search or
            // the panel that stands for it.
            for (const ClientSelectionStep *step : sheet->findChildren<ClientSelectionStep *>()) {
                if (step->isVisible()) {
                    EXPECT_TRUE(QTest::qWaitFor([step] { return step->knowsNotionSetUp(); }, 30'000))
                        << name.toStdString();
                }
            }
            // The folder name follows the next matter number, which is read off the main thread.
            const auto *preview = sheet->findChild<QLabel *>(QStringLiteral("new_matter.folder_preview"));
            if (preview && preview->isVisible()) {
                EXPECT_TRUE(QTest::qWaitFor([preview] { return !preview->text().isEmpty(); }, 30'000))
                    << name.toStdString();
            }
            // The layouts the step's last change asked for, each round posting the next.
            for (int round = 0; round < 8; ++round)
                QCoreApplication::sendPostedEvents();
            const QImage picture = renderForCheck(*sheet, name + appearance);
            EXPECT_TRUE(matchesReference(picture, name + appearance)) << name.toStdString();
        };
        check(QStringLiteral("new-matter-client"));
        model.startCreatingClient();
        model.setNewClientData({{QStringLiteral("surname"), QStringLiteral("Quill")},
                                {QStringLiteral("givenName"), QStringLiteral("Ada")}});
        model.setCurrentStep(Step::selectClient);
        model.setCurrentStep(Step::createClient);
        check(QStringLiteral("new-matter-new-client"));
        model.addClient(client(QStringLiteral("Ada"), QStringLiteral("Quill"),
                               QStringLiteral("c0ffee00-0000-4000-8000-000000000001")));
        model.setCurrentStep(Step::selectClient);
        check(QStringLiteral("new-matter-client-selected"));
        model.proceedFromClientSelection();
        check(QStringLiteral("new-matter-types"));
        model.chooseMatterType(*m_templates->templateWithID(QStringLiteral("Probate and Estate Administration")));
        check(QStringLiteral("new-matter-details"));
        model.setFillDetailsNow(true);
        nameMatter(model);
        check(QStringLiteral("new-matter-details-form"));
        model.setCurrentStep(Step::creating);
        check(QStringLiteral("new-matter-creating"));
        model.setCurrentStep(Step::fillMatterDetails);
        model.setFillDetailsNow(false);
        await(model.createMatter());
        ASSERT_EQ(model.currentStep(), Step::complete) << text(model.error());
        check(QStringLiteral("new-matter-complete"));
    }
    QApplication::setPalette(before);
}

} // namespace
