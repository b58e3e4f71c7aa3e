/*
 * Drives the intake coordinator through whole passes: files are queued, recognised as text,
 * classified, extracted into a review, then applied to a matter, filed and undone. The language
 * model is a scripted fake, and text recognition and the catalog search are small lambdas in the
 * fixture, while filing works on real files so that results can be looked up on disk. A statement
 * takes two scripted answers, its kind and then its values, and the tests script them before
 * queueing the file. Reading finishes through the event loop, so tests wait for the busy message
 * to go; the auto-save and flash delays are passed with advance().
 */
#include "FakeLanguageModelProvider.h"
#include "WorkspaceFixture.h"

#include "intake/coordinator/IntakeCoordinator.h"
#include "matters/MatterDropFiling.h"
#include "ui/workspace/model/MatterEstateModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QPromise>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace {

// The keys decide which extracted values can reach a review. The two bank keys take what a
// scripted statement yields, hence the two fields expected in the batch test; the deceased keys
// serve the apply tests.
const QByteArray kEstateTemplate = R"({
  "name": "Deceased Estate",
  "blocks": [{"id": "estate", "name": "Estate", "fields": [
    {"key": "bank.name", "label": "Bank", "type": "text"},
    {"key": "bank.account_westpac", "label": "Westpac account", "type": "text"},
    {"key": "deceased.full_name", "label": "Deceased", "type": "text"},
    {"key": "deceased.occupation", "label": "Occupation", "type": "text"}
  ]}]
})";
// Has none of the keys a statement fills, for the test in which the extracted fields are left out.
const QByteArray kLettersTemplate = R"({"name": "Letters",
  "blocks": [{"id": "main", "name": "Main", "fields": [{"key": "matter.name", "label": "Name", "type": "text"}]}]})";

// Enough text to be read, and a little more each time so that the size tells versions apart.
QByteArray statementText(int version = 1)
{
    // The sentence has 66 characters, well over the 41 that are enough to count as text. Version 1
    // adds one dot, making 67 bytes, and version 2 makes 68.
    return QByteArray("Westpac Banking Corporation statement of account, page one of two.") + QByteArray(version, '.');
}

// The BSB and the account number come back joined as one identifier, for example "032-000 123456".
QJsonObject bankAnswer(const QString &account = QStringLiteral("123456"))
{
    return {{QStringLiteral("institutionName"), QStringLiteral("Westpac Banking Corporation")},
            {QStringLiteral("bsb"), QStringLiteral("032-000")},
            {QStringLiteral("accountNumber"), account}};
}

// Stands for a row of the review as the user leaves it; `apply` false is a row without its tick.
IntakeField field(const QString &key, const QString &value, bool apply = true)
{
    IntakeField made;
    made.id = QUuid::createUuid();
    made.key = key;
    made.label = key;
    made.proposedValue = value;
    made.apply = apply;
    return made;
}

// Without an identifier the list stays empty instead of holding a blank entry, so the tests can
// count identifiers.
MatterInstitution institution(const QString &name, const QString &identifier = {})
{
    MatterInstitution made;
    made.id = QUuid::createUuid();
    made.name = name;
    made.type = InstitutionType::bank;
    if (!identifier.isEmpty())
        made.identifiers = {InstitutionIdentifier{QUuid::createUuid(), InstitutionIdentifier::Kind::accountNumber,
                                                  QStringLiteral("Account Number"), identifier}};
    return made;
}

// Gives each test its own coordinator over services that the test can steer through the members
// below: scripted answers, a catalog, a held reading. The service lambdas capture the fixture, so
// the coordinator must not outlive it.
class IntakeCoordinatorTest : public WorkspaceTest
{
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        writeTemplate(QStringLiteral("Deceased Estate"), kEstateTemplate);
        writeTemplate(QStringLiteral("Letters"), kLettersTemplate);
        coordinator = std::make_unique<IntakeCoordinator>(IntakeCoordinator::Services{
            [this](const QString &path) {
                // Counts the calls, which is how a test sees that earlier text was used again
                // instead of being recognised anew.
                ++recognitions;
                // The held reading is handed out once: exchange empties the member, so the next
                // file is read from disk as usual.
                if (heldReading)
                    return *std::exchange(heldReading, std::nullopt);
                QFile file(path);
                // The bytes of the file serve as its recognised text. A file that can't be opened
                // gives empty text, which is too short to count as read.
                const QString text = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
                return QtFuture::makeReadyFuture(text);
            },
            reader,
            [this](const QString &name, InstitutionType) {
                // Notes the name searched for and answers with what `catalog` holds at that
                // moment, so a test can fill it after the coordinator is made.
                searches.append(name);
                return QtFuture::makeReadyFuture(catalog);
            },
            [this](const QStringList &items, const QString &folder) {
                return MatterDropFiling::file(items, folder, path(QStringLiteral("Promises")));
            },
            clock});
    }

    void TearDown() override
    {
        // The coordinator goes before the base class takes its part down, because it may still
        // refer to a matter there and its services use the fixture.
        coordinator.reset();
        WorkspaceTest::TearDown();
    }

    // A deceased estate matter, loaded and saved once; `userEdited` are the keys the user set by hand.
    MatterWorkspace &estate(const QHash<QString, QString> &values = {},
                            const QString &type = QStringLiteral("Deceased Estate"),
                            const QSet<QString> &userEdited = {})
    {
        // The number is padded to three digits: the first matter is 2025-00001 and the second
        // 2025-00002. This keeps apart the matters of a test that makes several.
        MatterMetadata metadata =
            matterRecord(QStringLiteral("2025-00%1").arg(++m_matters, 3, 10, QLatin1Char('0')), type, values);
        Client client;
        client.givenName = QStringLiteral("Ann");
        client.surname = QStringLiteral("Lee");
        client.fullName = QStringLiteral("Ann Lee");
        metadata.clients = QList<Client>{client};
        metadata.userEditedKeys = userEdited;
        MatterWorkspace &model = loadedWorkspace(writeMatter(metadata));
        // Lets the auto-save delay pass here, so that the first save doesn't fall into the middle
        // of a test.
        advance(MatterSaveState::kAutoSaveDelay);
        return model;
    }

    // A document in the user's downloads, outside every matter.
    QUrl download(const QString &name, const QByteArray &contents = statementText())
    {
        // The same name gives the same path again, which lets a test queue a file a second time or
        // change its contents.
        return QUrl::fromLocalFile(writeFile(QStringLiteral("Downloads/") + name, contents));
    }

    // Scripts one bank statement: its classification, then its values.
    void scriptStatement(const QJsonObject &values = bankAnswer())
    {
        // The order matters: the coordinator asks for the kind first, and swapped answers would be
        // taken for each other.
        reader.addAnswer({{QStringLiteral("kind"), QStringLiteral("bankStatement")}});
        reader.addAnswer(values);
    }

    void enqueue(const QList<QUrl> &files, MatterWorkspace &model)
    {
        coordinator->enqueue(files, model.intakeMatter(), model.matter().matterFolder());
        waitWhileReading();
    }

    void waitWhileReading()
    {
        // The busy message is set while a file is recognised, classified or extracted, so its
        // absence means that a review or a failure is reached or the queue has run out. If nothing
        // is being read, the wait ends at once. settle() then lets the work that is still pending
        // run.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !coordinator->busyMessage(); }));
        settle();
    }

    // Closes the review shown, as the sheet's Cancel does, and reads the next file.
    void skipReview()
    {
        // Clearing the review doesn't move the queue on by itself; advanceQueue does. After the
        // last file there is nothing left to read and no new review appears.
        coordinator->setReview(std::nullopt);
        coordinator->advanceQueue();
        waitWhileReading();
    }

    // Reads one statement into a review and applies it as given.
    void applyStatement(MatterWorkspace &model, const QList<IntakeField> &fields, bool institutionApply,
                        const std::optional<IntakeInstitutionProposal> &proposal = std::nullopt,
                        const QString &filename = QStringLiteral("Bank Statement"))
    {
        scriptStatement();
        enqueue({download(QStringLiteral("statement.pdf"))}, model);
        // A failed ASSERT leaves this helper but not the test that called it, so the checks after
        // the call still run.
        ASSERT_TRUE(coordinator->review());
        // A copy, so that the institution can be replaced without touching the coordinator's own
        // review. Without a replacement the one read from the statement stays, and
        // `institutionApply` decides whether it is recorded.
        IntakeReview review = *coordinator->review();
        if (proposal)
            review.institution = proposal;
        // Waits for the filing as well as the values, so callers can look at the disk and the
        // flash straight away.
        await(coordinator->apply(review, fields, institutionApply, filename, QStringLiteral("Important Documents")));
    }

    // `match` names an institution the matter is thought to hold already; without one the proposal
    // is for a new institution.
    static IntakeInstitutionProposal proposalFor(const QString &name, const QString &identifier,
                                                 const std::optional<QUuid> &match = std::nullopt)
    {
        IntakeInstitutionProposal proposal;
        proposal.id = QUuid::createUuid();
        proposal.name = name;
        proposal.type = InstitutionType::bank;
        proposal.identifierKind = InstitutionIdentifier::Kind::accountNumber;
        proposal.identifierValue = identifier;
        proposal.matchedInstitutionID = match;
        proposal.apply = true;
        return proposal;
    }

    // No flash reads as an empty string here, which suits plain comparisons. Tests that must see
    // that there is none ask statusFlash() itself.
    QString flash() const { return coordinator->statusFlash().value_or(QString()); }
    QString undoSummary() const { return coordinator->lastApplyUndo().value_or(QString()); }

    // Declared before the coordinator that is given it. Members are destroyed in reverse order, so
    // the reader outlasts its user.
    FakeLanguageModelProvider reader;
    QList<InstitutionCatalogEntry> catalog;
    QStringList searches;
    int recognitions = 0;
    // The next reading, when the test holds it: its text and progress come from the test.
    std::optional<QFuture<QString>> heldReading;
    std::unique_ptr<IntakeCoordinator> coordinator;

private:
    // GoogleTest makes a new fixture for each test, so the numbering starts over every time.
    int m_matters = 0;
};

// ---- The queue and the reading ----

TEST_F(IntakeCoordinatorTest, ABatchIsReadOneFileAtATimeWithItsPositions)
{
    MatterWorkspace &model = estate();
    // Enough for the whole test: three files in the first batch, two added later and one at the
    // end.
    for (int i = 0; i < 6; ++i)
        scriptStatement();
    coordinator->enqueue(
        {download(QStringLiteral("a.pdf")), download(QStringLiteral("b.pdf")), download(QStringLiteral("c.pdf"))},
        model.intakeMatter(), model.matter().matterFolder());
    // Checked without waiting: the first reading has begun by the time enqueue returns.
    EXPECT_EQ(coordinator->busyMessage(), QStringLiteral("Reading a.pdf\u2026"));
    waitWhileReading();
    ASSERT_TRUE(coordinator->review());
    EXPECT_EQ(coordinator->review()->queuePosition, std::pair(1, 3));
    EXPECT_EQ(coordinator->review()->fields.size(), 2);

    // Two more while the first is reviewed wait behind the batch.
    const QUuid first = coordinator->review()->id;
    coordinator->enqueue({download(QStringLiteral("d.pdf")), download(QStringLiteral("e.pdf"))}, model.intakeMatter(),
                         model.matter().matterFolder());
    EXPECT_EQ(coordinator->review()->id, first);
    // The batch grows from 3 to 5 while its first review stays as it is. Reviews opened from now
    // on count to 5.
    EXPECT_EQ(coordinator->queueTotal(), 5);
    for (int position = 2; position <= 5; ++position) {
        skipReview();
        ASSERT_TRUE(coordinator->review());
        EXPECT_EQ(coordinator->review()->queuePosition, std::pair(position, 5));
    }
    skipReview();
    EXPECT_FALSE(coordinator->review());
    // Finishing the batch leaves the total standing. It starts over when the next file is queued,
    // as the 1 below shows.
    EXPECT_EQ(coordinator->queueTotal(), 5);

    // A batch of one has no position.
    enqueue({download(QStringLiteral("f.pdf"))}, model);
    ASSERT_TRUE(coordinator->review());
    EXPECT_EQ(coordinator->review()->queuePosition, std::nullopt);
    EXPECT_EQ(coordinator->queueTotal(), 1);
}

TEST_F(IntakeCoordinatorTest, AMatterThatGoesAwayIsLetGoAndNothingIsAppliedToIt)
{
    MatterWorkspace &model = estate();
    // Copied now, because the workspace is gone by the time the folder is looked at.
    const QString folder = model.matter().matterFolder();
    scriptStatement();
    enqueue({download(QStringLiteral("statement.pdf"))}, model);
    ASSERT_TRUE(coordinator->review());
    EXPECT_EQ(coordinator->matter(), &model.intakeMatter());

    QSignalSpy changed(coordinator.get(), &IntakeCoordinator::matterChanged);
    // Destroys the workspaces, so `model` must not be used from here on. The coordinator has to
    // drop its pointer at this moment, or it would be left pointing at a destroyed matter.
    workspaces.clear();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(coordinator->matter(), nullptr);
    // The review outlives its matter, so a window could still send it to apply.
    const IntakeReview review = *coordinator->review();
    const QFuture<void> applied =
        coordinator->apply(review, review.fields, true, QStringLiteral("Statement"), QStringLiteral("Correspondence"));
    // Not awaited: with no matter to work on, the future must come back already finished.
    EXPECT_TRUE(applied.isFinished());
    EXPECT_FALSE(coordinator->statusFlash());
    EXPECT_TRUE(QDir(QDir(folder).filePath(QStringLiteral("Correspondence"))).entryList(QDir::Files).isEmpty());
    // The file the user dropped stays where it was, and the lines above check that no copy was
    // filed.
    EXPECT_TRUE(QFileInfo::exists(review.sourceURL.toLocalFile()));
    // Nothing was applied, so there is nothing to undo and the call must leave things as they are.
    coordinator->undoLastApply();
    EXPECT_FALSE(coordinator->lastApplyUndo());
}

TEST_F(IntakeCoordinatorTest, ShortTextAndReaderFailuresBecomeFailures)
{
    const struct
    {
        // 40 characters are still too few to be worth classifying, and 41 are enough. The last row
        // has enough text but no scripted answer, so there it is the reader that fails, with a
        // message of its own.
        int length;
        bool classified;
        const char *failure;
    } cases[] = {
        {40, false, "Couldn't read any text from scan.pdf."},
        {41, true, nullptr},
        {41, false, "Couldn't read scan.pdf. The document reader couldn't read this document."},
    };
    for (const auto &c : cases) {
        MatterWorkspace &model = estate();
        // One answer is enough for this kind: a document classified as "other" has no values to
        // extract.
        if (c.classified)
            reader.addAnswer({{QStringLiteral("kind"), QStringLiteral("other")}});
        enqueue({download(QStringLiteral("scan.pdf"), QByteArray(c.length, 'x'))}, model);
        EXPECT_EQ(coordinator->failure().has_value(), c.failure != nullptr) << c.length;
        if (c.failure) {
            EXPECT_EQ(coordinator->failure()->message, QString::fromUtf8(c.failure));
            EXPECT_EQ(coordinator->failure()->hint, std::nullopt);
            EXPECT_FALSE(coordinator->review());
            // Clears the failure so that the next row doesn't find it and take it for its own.
            coordinator->dismissFailure();
        } else {
            ASSERT_TRUE(coordinator->review());
            EXPECT_EQ(coordinator->review()->kind, DocumentKind::other);
            coordinator->stopReviewing();
        }
    }
}

TEST_F(IntakeCoordinatorTest, OnceTheKindIsKnownTheBusyMessageSaysWhatTheDocumentIsReadAs)
{
    MatterWorkspace &model = estate();
    scriptStatement();
    QStringList shown;
    QObject::connect(coordinator.get(), &IntakeCoordinator::busyMessageChanged, coordinator.get(), [&] {
        // The signal also comes when the message is cleared. Those calls are passed over, leaving
        // the texts in the order they were shown.
        if (coordinator->busyMessage())
            shown.append(*coordinator->busyMessage());
    });
    enqueue({download(QStringLiteral("statement.pdf"))}, model);
    EXPECT_EQ(shown,
              (QStringList{QStringLiteral("Reading statement.pdf\u2026"),
                           QStringLiteral("Reading as Bank Statement\u2026")}));
    EXPECT_TRUE(coordinator->review());
}

TEST_F(IntakeCoordinatorTest, AScanSaysWhichPageIsBeingReadUnderItsMessage)
{
    MatterWorkspace &model = estate();
    scriptStatement();
    QPromise<QString> reading;
    // A QPromise has to be started before it can report progress or a result.
    reading.start();
    // Set before the file is queued, because recognition is asked for during that call.
    heldReading = reading.future();
    coordinator->enqueue({download(QStringLiteral("scan.pdf"))}, model.intakeMatter(), model.matter().matterFolder());
    EXPECT_EQ(coordinator->busyMessage(), QStringLiteral("Reading scan.pdf\u2026"));

    // Progress arrives through the event loop, so the message is waited for instead of being
    // compared at once.
    const auto shows = [this](const QString &message) {
        return QTest::qWaitFor([this, &message] { return coordinator->busyMessage() == message; }, 5000);
    };
    // The progress value is the page and the maximum is the number of pages: 1 in the range 0 to
    // 12 reads as "page 1 of 12", on a second line under the file's message.
    reading.setProgressRange(0, 12);
    reading.setProgressValue(1);
    EXPECT_TRUE(shows(QStringLiteral("Reading scan.pdf\u2026\nReading page 1 of 12\u2026")));
    reading.setProgressValue(12);
    EXPECT_TRUE(shows(QStringLiteral("Reading scan.pdf\u2026\nReading page 12 of 12\u2026")));

    // Once the text is in, the message says what the document is read as.
    reading.addResult(QString::fromUtf8(statementText()));
    reading.finish();
    waitWhileReading();
    EXPECT_TRUE(coordinator->review());
    EXPECT_EQ(coordinator->busyMessage(), std::nullopt);
}

TEST_F(IntakeCoordinatorTest, WithoutAReaderTheFileFailsUnreadAndCanBeFiledAsItIs)
{
    MatterWorkspace &model = estate();
    reader.setAvailable(false);
    QSignalSpy busy(coordinator.get(), &IntakeCoordinator::busyMessageChanged);
    enqueue({download(QStringLiteral("scan.pdf"))}, model);
    ASSERT_TRUE(coordinator->failure());
    EXPECT_EQ(coordinator->failure()->message,
              QStringLiteral("On-device AI isn't available, so this document can't be read."));
    EXPECT_TRUE(coordinator->failure()->hint.has_value());
    // Whether a reader is available is settled before work begins: the file isn't recognised and
    // the busy message doesn't even appear for a moment.
    EXPECT_EQ(busy.count(), 0);
    EXPECT_EQ(recognitions, 0);

    // The failure goes away at once, while the filing finishes later; that is why the flash is
    // waited for below.
    coordinator->fileAsIs(coordinator->failure()->sourceURL);
    EXPECT_FALSE(coordinator->failure());
    EXPECT_TRUE(QTest::qWaitFor([this] { return coordinator->statusFlash().has_value(); }));
    EXPECT_EQ(flash(), QStringLiteral("Filed to Correspondence"));
    // Nothing was read, so the file keeps its own name and goes to Correspondence.
    EXPECT_TRUE(QFileInfo::exists(model.matter().matterFolder() + QStringLiteral("/Correspondence/scan.pdf")));
}

TEST_F(IntakeCoordinatorTest, AFileIsReadAgainOnlyWhenItHasChanged)
{
    MatterWorkspace &model = estate();
    const QUrl scan = download(QStringLiteral("scan.pdf"));
    scriptStatement();
    enqueue({scan}, model);
    skipReview();

    // Answers are needed again although the file is unchanged: the recognised text is what is
    // kept, while the kind and the values are asked for anew.
    scriptStatement();
    enqueue({scan}, model);
    EXPECT_EQ(recognitions, 1);
    skipReview();

    // The scanner wrote a new document under the same name.
    writeFile(QStringLiteral("Downloads/scan.pdf"), statementText(2));
    scriptStatement(bankAnswer(QStringLiteral("999888")));
    enqueue({scan}, model);
    // The file now has 68 bytes instead of 67, so the kept text no longer belongs to it. Reusing
    // that text would show the user the values of the old document.
    EXPECT_EQ(recognitions, 2);
    ASSERT_TRUE(coordinator->review());
    EXPECT_EQ(coordinator->review()->institution->identifierValue, QStringLiteral("032-000 999888"));

    // Stopping also lets go of the kept text. The same unchanged file is recognised a third time
    // below, whereas skipping a review kept its text.
    coordinator->stopReviewing();
    scriptStatement();
    enqueue({scan}, model);
    EXPECT_EQ(recognitions, 3);
}

TEST_F(IntakeCoordinatorTest, ReadingAsSomethingElseGivesAnEmptyReviewForCorrespondence)
{
    MatterWorkspace &model = estate();
    scriptStatement();
    scriptStatement();
    coordinator->enqueue({download(QStringLiteral("statement.pdf")), download(QStringLiteral("b.pdf"))},
                         model.intakeMatter(), model.matter().matterFolder());
    waitWhileReading();
    // The user's choice replaces the kind the model gave, and the review is made again for the
    // same file.
    coordinator->reclassify(DocumentKind::other);
    waitWhileReading();
    ASSERT_TRUE(coordinator->review());
    EXPECT_EQ(coordinator->review()->kind, DocumentKind::other);
    EXPECT_TRUE(coordinator->review()->fields.isEmpty());
    // Taken from the source file without its extension, since there are no values to build a name
    // from.
    EXPECT_EQ(coordinator->review()->filename, QStringLiteral("statement"));
    EXPECT_EQ(coordinator->review()->folderName, QStringLiteral("Correspondence"));
    EXPECT_EQ(coordinator->review()->institution, std::nullopt);
    // The file keeps its place in the batch; reading it again as another kind doesn't count as a
    // new file.
    EXPECT_EQ(coordinator->review()->queuePosition, std::pair(1, 2));

    // Drops b.pdf, which was still waiting, and sets the total back to 0. Reaching the end of a
    // batch leaves the total alone.
    coordinator->stopReviewing();
    EXPECT_TRUE(coordinator->queue().isEmpty());
    EXPECT_EQ(coordinator->queueTotal(), 0);
    // With no review open there is no file to read again, so this must start nothing.
    coordinator->reclassify(DocumentKind::will);
    EXPECT_FALSE(coordinator->review());
    EXPECT_FALSE(coordinator->busyMessage());
}

TEST_F(IntakeCoordinatorTest, FieldsTheTemplateLacksAreLeftOutOfTheReview)
{
    MatterWorkspace &model = estate({}, QStringLiteral("Letters"));
    scriptStatement();
    enqueue({download(QStringLiteral("statement.pdf"))}, model);
    ASSERT_TRUE(coordinator->review());
    // The values were extracted, but the Letters template has no place for them. The file name and
    // the institution don't depend on the template and stay.
    EXPECT_TRUE(coordinator->review()->fields.isEmpty());
    EXPECT_EQ(coordinator->review()->filename, QStringLiteral("Bank Statement - Westpac Banking Corporation"));
    EXPECT_EQ(coordinator->review()->folderName, QStringLiteral("Correspondence"));
    ASSERT_TRUE(coordinator->review()->institution);
    EXPECT_EQ(coordinator->review()->institution->name, QStringLiteral("Westpac Banking Corporation"));
}

TEST_F(IntakeCoordinatorTest, FilingAsItIsWithoutAMatterFolderOnlyClearsTheFailure)
{
    MatterWorkspace &model = estate();
    reader.setAvailable(false);
    // The empty string stands for a matter without a folder. As the reader is unavailable, the
    // failure is there as soon as the call returns.
    coordinator->enqueue({download(QStringLiteral("a.pdf")), download(QStringLiteral("b.pdf"))}, model.intakeMatter(),
                         QString());
    ASSERT_TRUE(coordinator->failure());
    coordinator->fileAsIs(coordinator->failure()->sourceURL);
    settle();
    EXPECT_FALSE(coordinator->failure());
    EXPECT_FALSE(coordinator->statusFlash());
    // b.pdf is still waiting: since nothing could be filed, the queue hasn't moved on.
    EXPECT_EQ(coordinator->queue().size(), 1);
}

TEST_F(IntakeCoordinatorTest, AFlashStaysForItsTimeAfterTheLatestOne)
{
    MatterWorkspace &model = estate();
    reader.setAvailable(false);
    coordinator->enqueue({download(QStringLiteral("a.pdf")), download(QStringLiteral("b.pdf"))}, model.intakeMatter(),
                         model.matter().matterFolder());
    coordinator->fileAsIs(coordinator->failure()->sourceURL);
    // Filing a.pdf brings up b.pdf, which fails in the same way because the reader is still
    // unavailable.
    EXPECT_TRUE(QTest::qWaitFor([this] { return coordinator->failure().has_value(); }));
    EXPECT_EQ(flash(), QStringLiteral("Filed to Correspondence"));
    // A flash lasts four seconds, so the first one has one second left when the next takes its
    // place.
    advance(std::chrono::seconds(3));
    // Gone before it is filed.
    QFile::remove(path(QStringLiteral("Downloads/b.pdf")));
    coordinator->fileAsIs(coordinator->failure()->sourceURL);
    EXPECT_TRUE(QTest::qWaitFor([this] { return flash() == QStringLiteral("Couldn't file b.pdf"); }));
    // By now 6.9 seconds have passed since the first flash and 3.9 since the second. If the first
    // one's timer were still running, it would have cleared the second message after one second.
    // The last 100 milliseconds complete the four seconds.
    advance(std::chrono::milliseconds(3900));
    EXPECT_EQ(flash(), QStringLiteral("Couldn't file b.pdf"));
    advance(std::chrono::milliseconds(100));
    EXPECT_FALSE(coordinator->statusFlash());
}

// ---- Apply and undo ----

TEST_F(IntakeCoordinatorTest, AppliedValuesAreWrittenAndUndoneOnce)
{
    MatterWorkspace &model = estate({{QStringLiteral("deceased.full_name"), QStringLiteral("Mary Old")}},
                                    QStringLiteral("Deceased Estate"), {QStringLiteral("deceased.full_name")});
    // Makes sure the mark of a hand-set value survived saving and loading; otherwise the check
    // after the undo would prove little.
    ASSERT_TRUE(model.matter().metadata()->userEditedKeys.contains(QStringLiteral("deceased.full_name")));
    // Two of the four fields count. The name is trimmed to "Mary New" and the bank is written as
    // given, while the blank occupation and the unticked account are left out of both the matter
    // and the number in the flash.
    applyStatement(model,
                   {field(QStringLiteral("deceased.full_name"), QStringLiteral(" Mary New \n")),
                    field(QStringLiteral("bank.name"), QStringLiteral("Westpac")),
                    field(QStringLiteral("deceased.occupation"), QStringLiteral("  ")),
                    field(QStringLiteral("bank.account_westpac"), QStringLiteral("123"), false)},
                   false);
    EXPECT_EQ(flash(), QStringLiteral("Applied 2 values \u00B7 filed as Bank Statement.pdf"));
    EXPECT_EQ(undoSummary(), QStringLiteral("Applied 2 values from statement.pdf"));
    EXPECT_EQ(model.matter().formData().value(QStringLiteral("deceased.full_name")), QStringLiteral("Mary New"));
    EXPECT_EQ(model.matter().formData().value(QStringLiteral("bank.account_westpac")), QString());
    EXPECT_TRUE(
        QFileInfo::exists(model.matter().matterFolder() + QStringLiteral("/Important Documents/Bank Statement.pdf")));
    // Filing makes a copy: the user's original stays in the downloads.
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("Downloads/statement.pdf"))));

    // Undo brings back more than the old text. The name must again be marked as set by the user,
    // and the bank, which had no value before, goes back to empty. Afterwards the undo is used up.
    coordinator->undoLastApply();
    EXPECT_EQ(flash(), QStringLiteral("Undid intake apply \u2014 2 values restored"));
    EXPECT_EQ(model.matter().formData().value(QStringLiteral("deceased.full_name")), QStringLiteral("Mary Old"));
    EXPECT_TRUE(model.matter().metadata()->userEditedKeys.contains(QStringLiteral("deceased.full_name")));
    EXPECT_EQ(model.matter().formData().value(QStringLiteral("bank.name")), QString());
    EXPECT_FALSE(coordinator->lastApplyUndo());
}

// The window may hand back the coordinator's own review and fields, which the apply closes.
TEST_F(IntakeCoordinatorTest, TheCurrentReviewCanBeAppliedAsItStands)
{
    MatterWorkspace &model = estate();
    scriptStatement();
    enqueue({download(QStringLiteral("statement.pdf"))}, model);
    ASSERT_TRUE(coordinator->review());
    // Both arguments refer to the coordinator's own review, so apply has to take what it needs
    // from them before it closes that review.
    await(coordinator->apply(*coordinator->review(), coordinator->review()->fields, false,
                             QStringLiteral("Bank Statement"), QStringLiteral("Important Documents")));
    EXPECT_TRUE(flash().endsWith(QStringLiteral("filed as Bank Statement.pdf"))) << qPrintable(flash());
    EXPECT_TRUE(
        QFileInfo::exists(model.matter().matterFolder() + QStringLiteral("/Important Documents/Bank Statement.pdf")));
}

TEST_F(IntakeCoordinatorTest, TheInstitutionIsRecordedAsItsProposalSays)
{
    // One id for the Westpac in every row's matter, so that a proposal can name it as its match.
    // The last row uses a new id instead, which finds nothing there.
    const QUuid held = QUuid::createUuid();
    const struct
    {
        const char *name;
        std::optional<QUuid> match;
        // Empty means that the document gave no number. Otherwise it is compared without regard to
        // case, spaces and hyphens: "wbc 55-66 77" is the WBC556677 already held, so that row
        // records nothing and the count stays at 1.
        const char *identifier;
        const char *flash;
        const char *undo;      // the undo summary; none: nothing to undo
        // Counts the Westpac already there: 2 means one was added and 1 means none was.
        int institutions;      // the matter's institutions after apply
        int identifiersOfLast; // identifiers of the last institution
    } cases[] = {
        // A new bank, with its number.
        {"Harbour Bank", std::nullopt, "062-000 1234", "No values applied \u00B7 institution recorded",
         "Recorded institution from statement.pdf", 2, 1},
        // Nothing in the catalog and no number: a custom institution without identifiers.
        {"Corner Credit Union", std::nullopt, "", "No values applied \u00B7 institution recorded",
         "Recorded institution from statement.pdf", 2, 0},
        // The matched bank already holds the number, written differently.
        {"Westpac", held, "wbc 55-66 77", "No values applied", nullptr, 1, 1},
        // The matched bank gets the new number; an update is not undone.
        {"Westpac", held, "999 000", "No values applied \u00B7 institution recorded", nullptr, 1, 2},
        // The match was removed before apply: added as new, and undone.
        {"Westpac", QUuid::createUuid(), "999 000", "No values applied \u00B7 institution recorded",
         "Recorded institution from statement.pdf", 2, 1},
    };
    for (const auto &c : cases) {
        // A new matter for each row, so the counts start from one institution and the filed name
        // stays free.
        MatterWorkspace &model = estate();
        MatterInstitution westpac = institution(QStringLiteral("Westpac"), QStringLiteral("WBC556677"));
        westpac.id = held;
        model.estate().addInstitution(westpac);
        applyStatement(model, {}, true,
                       proposalFor(QString::fromUtf8(c.name), QString::fromUtf8(c.identifier), c.match));
        EXPECT_EQ(flash(), QString::fromUtf8(c.flash) + QStringLiteral(" \u00B7 filed as Bank Statement.pdf"))
            << c.name;
        EXPECT_EQ(undoSummary(), c.undo ? QString::fromUtf8(c.undo) : QString()) << c.name;
        ASSERT_EQ(model.estate().institutions().size(), c.institutions) << c.name;
        EXPECT_EQ(model.estate().institutions().last().identifiers.size(), c.identifiersOfLast) << c.name;
        if (c.identifiersOfLast > 0) {
            EXPECT_EQ(model.estate().institutions().last().identifiers.last().label, QStringLiteral("Account Number"));
        }
        // The rows with nothing to undo end here; an undo would have no institution to remove.
        if (!c.undo)
            continue;
        // The catalog is empty in this test, so what was added can't have come from it.
        EXPECT_EQ(model.estate().institutions().last().source, MatterInstitution::Source::custom) << c.name;
        coordinator->undoLastApply();
        EXPECT_EQ(flash(), QStringLiteral("Undid intake apply \u2014 institution removed")) << c.name;
        // Leaves the Westpac that was there before and takes away what the apply added.
        EXPECT_EQ(model.estate().institutions().size(), 1) << c.name;
    }
}

TEST_F(IntakeCoordinatorTest, ACatalogEntryMakesTheNewInstitution)
{
    InstitutionCatalogEntry entry;
    entry.id = 7;
    entry.name = QStringLiteral("Harbour Bank Limited");
    entry.type = InstitutionType::bank;
    // Must be filled before the apply, since the search happens during it.
    catalog = {entry};
    MatterWorkspace &model = estate();
    applyStatement(model, {}, true, proposalFor(QStringLiteral("Harbour"), QStringLiteral("1234")));
    EXPECT_EQ(searches, QStringList{QStringLiteral("Harbour")});
    ASSERT_EQ(model.estate().institutions().size(), 1);
    EXPECT_EQ(model.estate().institutions().first().catalogId, 7);
    // The catalog's full name replaces the shorter "Harbour" that was read, and the number from
    // the document is still attached to the new institution.
    EXPECT_EQ(model.estate().institutions().first().name, QStringLiteral("Harbour Bank Limited"));
    EXPECT_EQ(model.estate().institutions().first().identifiers.size(), 1);
}

TEST_F(IntakeCoordinatorTest, AReadOnlyMatterRefusesAndTheNextFileIsRead)
{
    MatterWorkspace &model = estate();
    scriptStatement();
    scriptStatement();
    coordinator->enqueue({download(QStringLiteral("a.pdf")), download(QStringLiteral("b.pdf"))}, model.intakeMatter(),
                         model.matter().matterFolder());
    waitWhileReading();
    const IntakeReview first = *coordinator->review();
    // Set after the review was opened, so the refusal has to come when the values are applied and
    // can't rest on an earlier check.
    model.lifecycle().setReadOnly(true);
    await(coordinator->apply(first, {field(QStringLiteral("bank.name"), QStringLiteral("Westpac"))}, true,
                             QStringLiteral("A"), QStringLiteral("Important Documents")));
    EXPECT_EQ(flash(), QStringLiteral("This matter is read-only \u2014 open it for editing first."));
    // A refusal still closes the review and moves the queue on; otherwise one locked matter would
    // hold up the files behind it.
    waitWhileReading();
    ASSERT_TRUE(coordinator->review());
    EXPECT_EQ(coordinator->review()->sourceURL.fileName(), QStringLiteral("b.pdf"));
    EXPECT_EQ(model.matter().formData().value(QStringLiteral("bank.name")), QString());
    // Not even the folder may be made, so the refusal must come before the filing as well as
    // before the values.
    EXPECT_FALSE(QFileInfo::exists(model.matter().matterFolder() + QStringLiteral("/Important Documents")));
}

TEST_F(IntakeCoordinatorTest, AFilingFailureIsReportedAndTheUndoStays)
{
    MatterWorkspace &model = estate();
    // A file where the folder should be: the folder cannot be made.
    QFile blocker(model.matter().matterFolder() + QStringLiteral("/Important Documents"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    applyStatement(model, {field(QStringLiteral("bank.name"), QStringLiteral("Westpac"))}, false);
    // The values are in the matter although the filing failed. They are not taken back, so the
    // undo has to stay on offer for them.
    EXPECT_EQ(flash(), QStringLiteral("Applied 1 value \u00B7 couldn't file the document"));
    EXPECT_EQ(undoSummary(), QStringLiteral("Applied 1 value from statement.pdf"));
    EXPECT_EQ(model.matter().formData().value(QStringLiteral("bank.name")), QStringLiteral("Westpac"));
}

TEST_F(IntakeCoordinatorTest, ASaveThatRenamesTheFolderFilesIntoTheNewOne)
{
    MatterWorkspace &model = estate({}, QStringLiteral("Misc"));
    // Kept for comparison, because the folder is renamed during the apply.
    const QString oldFolder = model.matter().matterFolder();
    applyStatement(model,
                   {field(QStringLiteral("client.surname"), QStringLiteral("Lowe")),
                    field(QStringLiteral("client1.surname"), QStringLiteral("Lowe"))},
                   false);
    // The client's surname is part of what names the folder: saving "Lowe" in place of "Lee"
    // renames it. The filing has to ask for the folder after that save, as a path taken earlier
    // would point to the old place.
    EXPECT_NE(model.matter().matterFolder(), oldFolder);
    EXPECT_EQ(coordinator->matterFolder(), model.matter().matterFolder());
    EXPECT_TRUE(
        QFileInfo::exists(model.matter().matterFolder() + QStringLiteral("/Important Documents/Bank Statement.pdf")));
}

TEST_F(IntakeCoordinatorTest, ASecondApplyEndsTheFirstUndo)
{
    MatterWorkspace &model = estate();
    applyStatement(model, {field(QStringLiteral("bank.name"), QStringLiteral("Westpac"))}, false);
    EXPECT_FALSE(undoSummary().isEmpty());
    // This apply changes no value and records no institution, yet it still ends the undo of the
    // one before.
    applyStatement(model, {}, false);
    // The name was taken by the first apply, so the copy gets "(2)" and the document filed earlier
    // is left alone.
    EXPECT_EQ(flash(), QStringLiteral("No values applied \u00B7 filed as Bank Statement (2).pdf"));
    EXPECT_FALSE(coordinator->lastApplyUndo());
    // With the undo gone this changes nothing, and the value from the first apply stays.
    coordinator->undoLastApply();
    EXPECT_EQ(model.matter().formData().value(QStringLiteral("bank.name")), QStringLiteral("Westpac"));
}

} // namespace
