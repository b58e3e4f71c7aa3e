// The new-matter model up to the details step: the number preview, clients chosen and created, the
// form seeded from them, the preselected type, held files, and the step rules and previews.
#include "NewMatterTestSupport.h"

#include "foundation/settings/MatterNumberFormat.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QUuid>

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace {

using Step = NewMatterViewModel::WizardStep;
using Values = NewMatterViewModel::FieldValues;

int warningsStartingWith(const LogCapture &log, const QString &start)
{
    int count = 0;
    for (const QString &line : log.lines()) {
        if (line.contains(QStringLiteral("] [WARNING] ")) && line.contains(QStringLiteral(" - ") + start))
            ++count;
    }
    return count;
}

class NewMatterViewModelTest : public NewMatterTest
{
protected:
    Client createdClient(NewMatterViewModel &model, const Values &typed)
    {
        model.startCreatingClient();
        model.setNewClientData(typed);
        await(model.createNewClient());
        EXPECT_FALSE(model.selectedClients().isEmpty());
        return model.selectedClients().isEmpty() ? Client{} : model.selectedClients().last();
    }
};

} // namespace

TEST_F(NewMatterViewModelTest, TheNumberPreviewFollowsTheFormatAndFallsBackToTheConfiguredNumberWhenTheScanFails)
{
    m_clock.setWallClock(QDateTime(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC));
    m_configuration->setNextSequentialNumber(42);
    const QString notAFolder = writeFile(QStringLiteral("finalised-is-a-file"), "x");
    const struct
    {
        MatterNumberFormat format;
        const char *expected;
    } cases[] = {
        {MatterNumberFormat::yearSequential, "2025-00042"},
        {MatterNumberFormat::pureSequential, "000042"},
        {MatterNumberFormat::yearShortSequential, "25-00042"},
    };
    for (const auto &c : cases) {
        m_configuration->setMatterNumberFormat(c.format);

        m_configuration->assignMattersRootPath(std::nullopt);
        auto withoutRoot = makeModel();
        await(withoutRoot->fetchPreviewMatterNumber());
        EXPECT_EQ(withoutRoot->previewMatterNumber(), QString::fromLatin1(c.expected));

        m_configuration->assignMattersRootPath(mattersRoot());
        m_configuration->assignFinalisedMattersRootPath(notAFolder);
        LogCapture log;
        auto failingScan = makeModel();
        await(failingScan->fetchPreviewMatterNumber());
        EXPECT_EQ(failingScan->previewMatterNumber(), QString::fromLatin1(c.expected));
        EXPECT_EQ(warningsStartingWith(log, QStringLiteral("Failed to peek at next matter number: ")), 1);
        m_configuration->assignFinalisedMattersRootPath(std::nullopt);
    }
}

TEST_F(NewMatterViewModelTest, ANewClientIsBuiltFromTheFormWithItsAddressAndType)
{
    const struct
    {
        Values typed;
        std::optional<QString> address;
        Client::ClientType type;
    } cases[] = {
        {{{QStringLiteral("surname"), QStringLiteral("Lee")},
          {QStringLiteral("givenName"), QStringLiteral("Ann")},
          {QStringLiteral("street_address"), QStringLiteral("1 Main St")},
          {QStringLiteral("state"), QStringLiteral("NSW")},
          {QStringLiteral("postcode"), QString()}},
         QStringLiteral("1 Main St NSW"),
         Client::ClientType::individual},
        {{{QStringLiteral("surname"), QStringLiteral("Lee")},
          {QStringLiteral("street_address"), QString()},
          {QStringLiteral("suburb"), QStringLiteral("Ultimo")}},
         std::nullopt,
         Client::ClientType::individual},
        {{{QStringLiteral("surname"), QStringLiteral("Lee Family Trust")},
          {QStringLiteral("type"), QStringLiteral("Trust")}},
         std::nullopt,
         Client::ClientType::trust},
        {{{QStringLiteral("surname"), QStringLiteral("Lee")}, {QStringLiteral("type"), QStringLiteral("Sole trader")}},
         std::nullopt,
         Client::ClientType::individual},
    };
    for (const auto &c : cases) {
        auto model = makeModel();
        LogCapture log;
        const Client made = createdClient(*model, c.typed);
        EXPECT_EQ(made.address, c.address);
        EXPECT_EQ(made.type, c.type);
        EXPECT_EQ(model->currentStep(), Step::selectClient);
        EXPECT_FALSE(model->isCreatingClient());
        EXPECT_FALSE(model->isProcessing());
        EXPECT_EQ(log.count(QStringLiteral("INFO"),
                            QStringLiteral("Created local client (Notion not configured): ") + made.fullName),
                  1);
    }
}

TEST_F(NewMatterViewModelTest, TwoClientsWithTheSameNameAreTwoClients)
{
    auto model = makeModel();
    const Values typed{{QStringLiteral("surname"), QStringLiteral("Lee")},
                       {QStringLiteral("givenName"), QStringLiteral(" Ann")}};
    const Client first = createdClient(*model, typed);
    const Client second = createdClient(*model, typed);
    EXPECT_EQ(first.fullName, QStringLiteral("Ann Lee"));
    EXPECT_EQ(model->selectedClients().size(), 2);
    EXPECT_NE(first.id, second.id);
}

TEST_F(NewMatterViewModelTest, WhenNotionFailsTheClientStaysLocalWithAWarningAndASecondCallMeanwhileDoesNothing)
{
    useNotion();
    m_server.on(QStringLiteral("POST"), QStringLiteral("/pages"), FakeNotionServer::error(400));
    auto model = makeModel();
    model->startCreatingClient();
    model->setNewClientData(
        {{QStringLiteral("surname"), QStringLiteral("Lee")}, {QStringLiteral("givenName"), QStringLiteral("Ann")}});
    LogCapture log;
    const QFuture<void> first = model->createNewClient();
    const QFuture<void> second = model->createNewClient();
    EXPECT_TRUE(second.isFinished());
    await(first);

    ASSERT_EQ(model->selectedClients().size(), 1);
    const Client kept = model->selectedClients().first();
    EXPECT_THAT(model->localOnlyClientIds().values(), ElementsAre(kept.id));
    EXPECT_EQ(model->notionCreationWarning(),
              QStringLiteral("Client saved locally — Notion couldn't be reached, so they aren't in the CRM yet."));
    EXPECT_EQ(warningsStartingWith(log, QStringLiteral("Notion client creation failed, using local client: ")), 1);
    EXPECT_EQ(requestsTo(QStringLiteral("POST")).size(), 1);
    EXPECT_FALSE(model->error().has_value());
    EXPECT_FALSE(model->isProcessing());
}

TEST_F(NewMatterViewModelTest, ChoosingATypeSeedsTheFormFromTheClientsAndKeepsWhatTheUserTyped)
{
    installPack(QStringLiteral("Wills"));
    auto model = makeModel();
    Client ann = client(QStringLiteral("Ann"), QStringLiteral("Lee"));
    ann.email = QStringLiteral("ann@old.example");
    const Client bob = client(QStringLiteral("Bob"), QStringLiteral("Tan"));
    chooseType(*model, {ann, bob}, QStringLiteral("Wills"));

    Values form = model->formData();
    EXPECT_EQ(model->currentStep(), Step::fillMatterDetails);
    EXPECT_EQ(form.value(QStringLiteral("client1.surname")), QStringLiteral("Lee"));
    EXPECT_EQ(form.value(QStringLiteral("client2.surname")), QStringLiteral("Tan"));
    EXPECT_EQ(form.value(QStringLiteral("client.given_name")), QStringLiteral("Ann"));
    EXPECT_EQ(form.value(QStringLiteral("client.email")), QStringLiteral("ann@old.example"));
    EXPECT_EQ(form.value(QStringLiteral("clients.names")), QStringLiteral("Ann Lee & Bob Tan"));
    EXPECT_EQ(form.value(QStringLiteral("clients.surnames")), QStringLiteral("LEE & TAN"));
    EXPECT_EQ(form.value(QStringLiteral("matter.number")), model->previewMatterNumber().value_or(QString()));
    EXPECT_FALSE(form.value(QStringLiteral("matter.number")).isEmpty());

    form.insert(QStringLiteral("client.email"), QStringLiteral("ann@new.example"));
    model->setFormData(form);
    model->removeClient(bob);
    model->chooseMatterType(*m_templates->templateWithID(QStringLiteral("Wills")));
    form = model->formData();
    EXPECT_EQ(form.value(QStringLiteral("client.email")), QStringLiteral("ann@new.example"));
    EXPECT_EQ(form.value(QStringLiteral("clients.count")), QStringLiteral("1"));
    EXPECT_EQ(form.value(QStringLiteral("client2.surname")), QStringLiteral("Tan"));
}

TEST_F(NewMatterViewModelTest, APreselectedTypeSurvivesTheLibraryReloadAndIsUsedOnce)
{
    installPack(QStringLiteral("Wills"));
    auto model = makeModel(QStringLiteral("Wills"));
    await(model->loadInitialData());
    EXPECT_EQ(model->currentStep(), Step::selectClient);
    model->proceedFromClientSelection();
    EXPECT_EQ(model->currentStep(), Step::selectClient) << "no client, no leaving";

    model->addClient(client(QStringLiteral("Ann"), QStringLiteral("Lee")));
    model->proceedFromClientSelection();
    EXPECT_EQ(model->currentStep(), Step::fillMatterDetails);
    ASSERT_TRUE(model->selectedMatterType().has_value());
    EXPECT_EQ(model->selectedMatterType()->name, QStringLiteral("Wills"));

    model->setCurrentStep(Step::selectClient);
    model->proceedFromClientSelection();
    EXPECT_EQ(model->currentStep(), Step::selectMatterType);

    auto unknown = makeModel(QStringLiteral("No Such Pack"));
    await(unknown->loadInitialData());
    unknown->addClient(client(QStringLiteral("Ann"), QStringLiteral("Lee")));
    unknown->proceedFromClientSelection();
    EXPECT_EQ(unknown->currentStep(), Step::selectMatterType);
}

TEST_F(NewMatterViewModelTest, AUserWhoWentOnWhileTheLibraryLoadedIsNotMovedBack)
{
    installPack(QStringLiteral("Wills"));
    auto model = makeModel();
    const QFuture<void> loading = model->loadInitialData();
    model->startCreatingClient();
    await(loading);
    EXPECT_EQ(model->currentStep(), Step::createClient);

    auto fresh = makeModel();
    await(fresh->loadInitialData());
    EXPECT_EQ(fresh->currentStep(), Step::selectClient);
}

TEST_F(NewMatterViewModelTest, DroppedFilesAreHeldOnceByTypeAndTheRefusedAreCounted)
{
    auto model = makeModel();
    QSignalSpy changes(model.get(), &NewMatterViewModel::heldIntakeFilesChanged);
    const QStringList dropped{path(QStringLiteral("Scan.PDF")), path(QStringLiteral("photo.HEIC")),
                              path(QStringLiteral("notes.docx")), path(QStringLiteral("./Scan.PDF"))};
    EXPECT_EQ(model->holdIntakeFiles(dropped), 1);
    EXPECT_THAT(model->heldIntakeFiles(), ElementsAre(dropped.at(0), dropped.at(1)));
    EXPECT_EQ(changes.count(), 2);
    EXPECT_FALSE(model->hasUnusedInput());
}

TEST_F(NewMatterViewModelTest, TheCreateClientStepSaysWhatIsMissing)
{
    const struct
    {
        Values typed;
        std::optional<const char *> reason;
    } cases[] = {
        {{{QStringLiteral("type"), QStringLiteral("Company")}, {QStringLiteral("surname"), QStringLiteral("   ")}},
         "Enter the company name first"},
        {{{QStringLiteral("type"), QStringLiteral("Trust")}}, "Enter the trust's name first"},
        {{{QStringLiteral("type"), QStringLiteral("Other")}}, "Enter the client's name first"},
        {{}, "Enter the client's surname first"},
        {{{QStringLiteral("surname"), QStringLiteral("Lee")}}, "Enter the client's given names first"},
        {{{QStringLiteral("type"), QStringLiteral("Partnership")}, {QStringLiteral("surname"), QStringLiteral("Lee")}},
         "Enter the client's given names first"},
        {{{QStringLiteral("type"), QStringLiteral("Company")},
          {QStringLiteral("surname"), QStringLiteral("Lee Pty Ltd")}},
         std::nullopt},
        {{{QStringLiteral("surname"), QStringLiteral("Lee")}, {QStringLiteral("givenName"), QStringLiteral("Ann")}},
         std::nullopt},
    };
    auto model = makeModel();
    model->startCreatingClient();
    for (const auto &c : cases) {
        model->setNewClientData(c.typed);
        const std::optional<QString> expected =
            c.reason ? std::optional<QString>(QString::fromUtf8(*c.reason)) : std::nullopt;
        EXPECT_EQ(model->createClientBlockedReason(), expected);
        EXPECT_EQ(model->advanceBlockedReason(), expected);
        EXPECT_EQ(model->canAdvance(), !expected);
    }
}

TEST_F(NewMatterViewModelTest, TheDetailsStepChecksTheFolderFieldsAndPreviewsTheFolderName)
{
    installPack(QStringLiteral("Wills"));
    await(m_templates->loadTemplates());
    auto model = makeModel();
    EXPECT_EQ(model->folderNamePreview({}), QStringLiteral("Preview unavailable"));
    model->addClient(client(QStringLiteral("Pia"), QStringLiteral("Ashby")));
    model->chooseMatterType(*m_templates->templateWithID(QStringLiteral("Wills")));
    ASSERT_FALSE(model->previewMatterNumber().has_value());

    const QString defaultPattern = m_configuration->folderNamingTemplate();
    const struct
    {
        QString pattern;
        bool fillNow;
        Values form;
        std::optional<QString> reason;
    } cases[] = {
        {defaultPattern, false, {}, std::nullopt},
        {defaultPattern, true, {}, QStringLiteral("Enter a folder label first")},
        {defaultPattern,
         true,
         {{QStringLiteral("matter.name"), QStringLiteral(" \n")}},
         QStringLiteral("Enter a folder label first")},
        {QStringLiteral("{matterNumber} - {property.address} - {matter.name}"),
         true,
         {{QStringLiteral("matter.name"), QStringLiteral("Purchase")}},
         QStringLiteral("Enter “property.address” first")},
        {defaultPattern,
         true,
         {{QStringLiteral("matter.name"), QStringLiteral("###### - ashby PIA")}},
         QStringLiteral("Folder Label repeats the automatic prefix")},
        {defaultPattern, true, {{QStringLiteral("matter.name"), QStringLiteral("Property Advice")}}, std::nullopt},
    };
    for (const auto &c : cases) {
        m_configuration->setFolderNamingTemplate(c.pattern);
        model->setFillDetailsNow(c.fillNow);
        model->setFormData(c.form);
        EXPECT_EQ(model->advanceBlockedReason(), c.reason) << c.form.value(QStringLiteral("matter.name")).toStdString();
        EXPECT_EQ(model->canAdvance(), !c.reason);
    }
    m_configuration->setFolderNamingTemplate(defaultPattern);
    EXPECT_EQ(model->folderNamePreview({{QStringLiteral("matter.name"), QStringLiteral("Property Advice")}}),
              QStringLiteral("###### - ASHBY Pia - Property Advice"));
    model->setCurrentStep(Step::creating);
    EXPECT_FALSE(model->canAdvance());
}

TEST_F(NewMatterViewModelTest, ALeadSeedFillsTheFormAndItsContactIsSelectedUnlessTheUserChoseFirst)
{
    useNotion();
    const QJsonObject contact{
        {QStringLiteral("object"), QStringLiteral("page")},
        {QStringLiteral("id"), QLatin1String(kPageId)},
        {QStringLiteral("properties"),
         QJsonObject{{QStringLiteral("Client Full Name"),
                      QJsonObject{{QStringLiteral("title"),
                                   QJsonArray{QJsonObject{
                                       {QStringLiteral("plain_text"), QStringLiteral("OAKES, Tamsin")}}}}}}}}};
    m_server.on(QStringLiteral("GET"), pagePath(), FakeNotionServer::json(contact));
    LeadSeed seed;
    seed.attemptId = QUuid::createUuid();
    seed.leadName = QStringLiteral("Oakes will");
    seed.practitionerWithCarriage = QStringLiteral("Pia Ashby");
    seed.contactClientId = QString::fromLatin1(kPageId);

    auto model = makeModel();
    model->applySeed(seed);
    EXPECT_EQ(model->originalLeadAttemptId(), seed.attemptId);
    EXPECT_EQ(model->formData(),
              (Values{{QStringLiteral("matter.name"), QStringLiteral("Oakes will")},
                      {QStringLiteral("matter.person_acting"), QStringLiteral("Pia Ashby")}}));
    await(model->prefillLinkedClient());
    ASSERT_EQ(model->selectedClients().size(), 1);
    EXPECT_EQ(model->selectedClients().first().id, QLatin1String(kPageId));

    auto chosenFirst = makeModel();
    chosenFirst->applySeed(seed);
    const QFuture<void> prefill = chosenFirst->prefillLinkedClient();
    chosenFirst->addClient(client(QStringLiteral("Ann"), QStringLiteral("Lee")));
    await(prefill);
    ASSERT_EQ(chosenFirst->selectedClients().size(), 1);
    EXPECT_EQ(chosenFirst->selectedClients().first().surname, QStringLiteral("Lee"));

    LeadSeed blank;
    blank.attemptId = QUuid::createUuid();
    blank.contactClientId = QString();
    auto unseeded = makeModel();
    unseeded->applySeed(blank);
    EXPECT_TRUE(unseeded->formData().isEmpty());
    EXPECT_FALSE(unseeded->pendingLinkedClientId().has_value());
    EXPECT_EQ(unseeded->originalLeadAttemptId(), blank.attemptId);
}
