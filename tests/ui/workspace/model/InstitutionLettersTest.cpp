/*
 * Exercises the writing of letters to a deceased estate's institutions through the generation
 * model, one at a time and in batches. The fixture lays down an estate template, and a test then
 * adds letter templates by institution type and notification kind, opens a matter holding the
 * institutions and waits on the returned future. Results are read back from the banner, the
 * working documents folder, the log, the recorded desktop calls and the stamps on the stored
 * institutions. Some tests step in during a run, with an edit, a second request or a clock pushed
 * past the engine's time limit.
 */
#include "GenerationFixture.h"
#include "LogCapture.h"

#include "engine/DocumentEngineError.h"
#include "estate/InstitutionTemplateResolver.h"
#include "foundation/json/EnumCoding.h"
#include "ui/workspace/model/DocumentGenerationModel.h"
#include "ui/workspace/model/MatterEstateModel.h"
#include "ui/workspace/model/MatterFeedbackModel.h"

#include <QFileInfo>
#include <QSignalSpy>

namespace {

// One precedent is copied under whatever template name a test needs, so the tests tell letters
// apart by file name and banner, not by their wording.
const QString kLetter =
    QStringLiteral("Probate and Estate Administration/precedents/Letter to Institution - Notification of Death.docx");

// The precedents_path here matches the folder under Estate that addLetterTemplate() copies into;
// change one and the other must follow.
const QByteArray kLettersEstateTemplate = R"({"name": "Deceased Estate", "precedents_path": "precedents",
  "blocks": [{"id": "estate", "name": "Estate", "fields": [
    {"key": "deceased.full_name", "label": "Deceased", "type": "text"}]}]})";

// `stored` is the kind kept on the record. It matters when a test passes std::nullopt as the kind
// and leaves the choice of letter to the model.
MatterInstitution institution(const QString &name, InstitutionType type,
                              NotificationKind stored = NotificationKind::noticeOfDeath)
{
    MatterInstitution made;
    // A fresh id per call keeps two institutions of the same name and type apart, and held() finds
    // them by it.
    made.id = QUuid::createUuid();
    made.name = name;
    made.type = type;
    made.notificationKind = stored;
    return made;
}

class InstitutionLettersTest : public GenerationTest
{
protected:
    // The template has to be on disk before estate() opens a matter of that type. The matter
    // refers to it by the name in the JSON, "Deceased Estate", and not by the folder name
    // "Estate".
    void SetUp() override
    {
        GenerationTest::SetUp();
        writeTemplate(QStringLiteral("Estate"), kLettersEstateTemplate);
    }

    // Makes a letter available for one pair of type and kind. The file name comes from the
    // resolver itself, so the fixture cannot drift from the name the resolver uses. A pair that
    // was not added here has no template, which the refusal and batch tests depend on.
    void addLetterTemplate(InstitutionType type, NotificationKind kind) const
    {
        copyToTemplates(kLetter,
                        QStringLiteral("Estate/precedents/institution-templates/") + rawValue(type) + QLatin1Char('/')
                            + InstitutionTemplateResolver::templateFileName(kind));
    }

    // Opens a matter whose metadata already lists the institutions. Pass the same objects, ids
    // included, that the test later looks up with held().
    MatterWorkspace &estate(const QList<MatterInstitution> &institutions)
    {
        MatterMetadata metadata =
            matterRecord(QStringLiteral("2025-00002"), QStringLiteral("Deceased Estate"),
                         {{QStringLiteral("deceased.full_name"), QStringLiteral("Mary Citizen")}});
        metadata.institutions = institutions;
        return generationModel(metadata);
    }

    // Returns a copy of the record as it stands at the call, or nothing when the id is absent.
    // Call it after the run has been awaited, since an earlier copy would not show the stamps.
    static std::optional<MatterInstitution> held(const MatterWorkspace &model, const QUuid &id)
    {
        for (const MatterInstitution &each : model.estate().institutions()) {
            if (each.id == id)
                return each;
        }
        return std::nullopt;
    }
};

TEST_F(InstitutionLettersTest, AFollowUpIsRenderedNamedAfterTheInstitutionAndStampedOnIt)
{
    addLetterTemplate(InstitutionType::bank, NotificationKind::followUp);
    // The slash cannot stay in a file name: "ANZ / Savings" is expected to come out as "ANZ -
    // Savings".
    const MatterInstitution anz = institution(QStringLiteral("ANZ / Savings"), InstitutionType::bank);
    MatterWorkspace &model = estate({anz});
    // The signal handler reads the phase from the model, so the list holds what an observer would
    // see at the moment of each change. The idle phase before the run is not in it, because no
    // change leads to it.
    QList<DocumentGenerationPhase> seen;
    QObject::connect(&model.generation(), &DocumentGenerationModel::docgenPhaseChanged, &model,
                     [&] { seen.append(model.generation().docgenPhase()); });
    LogCapture log;

    await(model.generation().generateInstitutionLetter(anz, NotificationKind::followUp));

    const QString letter = QDir(workingDocuments(model)).filePath(QStringLiteral("Follow Up - ANZ - Savings.docx"));
    EXPECT_TRUE(QFileInfo::exists(letter));
    EXPECT_EQ(banner(model), QStringLiteral("Generated Follow Up - ANZ - Savings.docx"));
    EXPECT_EQ(log.count(QStringLiteral("INFO"),
                        QStringLiteral("Generated institution letter: Follow Up - ANZ - Savings.docx")),
              1);
    // Revealed files are recorded as fully encoded URLs, so the spaces in the name appear as %20
    // and a plain path would not compare equal.
    EXPECT_EQ(desk.revealed, QStringList{QUrl::fromLocalFile(letter).toString(QUrl::FullyEncoded)});
    const std::optional<MatterInstitution> stamped = held(model, anz.id);
    ASSERT_TRUE(stamped);
    // An exact comparison works because the test clock does not move between the stamping and this
    // check.
    EXPECT_EQ(stamped->lastGeneratedAt, clock.now());
    EXPECT_EQ(stamped->followUpGeneratedAt, stamped->lastGeneratedAt);
    // A follow-up stamps the general time and its own kind's time; the grant letter's stamp has to
    // stay empty.
    EXPECT_FALSE(stamped->grantLetterGeneratedAt);
    EXPECT_EQ(seen,
              (QList<DocumentGenerationPhase>{DocumentGenerationPhase::preparing, DocumentGenerationPhase::rendering,
                                              DocumentGenerationPhase::idle}));
}

// Each refusal has a single cause. With just a bank notice of death available, the first case has
// the wrong type and the second the right type but the wrong kind. The third would find its
// template through the stored kind, so the read-only state alone stops it.
TEST_F(InstitutionLettersTest, ALetterThatCannotBeMadeIsRefusedBeforeTheEngine)
{
    addLetterTemplate(InstitutionType::bank, NotificationKind::noticeOfDeath);
    const struct
    {
        MatterInstitution institution;
        std::optional<NotificationKind> kind;
        bool readOnly;
        QString banner;
    } cases[] = {
        {institution(QStringLiteral("AustralianSuper"), InstitutionType::superFund), NotificationKind::grantLetter,
         false, QStringLiteral("No template found for Superannuation Fund \u2014 Grant Letter")},
        {institution(QStringLiteral("ANZ"), InstitutionType::bank), NotificationKind::followUp, false,
         QStringLiteral("No template found for Bank \u2014 Follow-up")},
        {institution(QStringLiteral("ANZ"), InstitutionType::bank), std::nullopt, true,
         QStringLiteral("This matter is read-only \u2014 another computer is editing it")},
    };
    for (const auto &refused : cases) {
        MatterWorkspace &model = estate({refused.institution});
        // Set before the spy is attached and the letter requested, so that the request meets the
        // state under test from its start.
        model.lifecycle().setReadOnly(refused.readOnly);
        QSignalSpy phases(&model.generation(), &DocumentGenerationModel::docgenPhaseChanged);

        await(model.generation().generateInstitutionLetter(refused.institution, refused.kind));

        EXPECT_EQ(banner(model), refused.banner);
        // No phase change means the refusal came before even the preparing phase.
        EXPECT_EQ(phases.count(), 0);
        // A refused letter must not leave an empty working documents folder behind either.
        EXPECT_FALSE(QFileInfo::exists(workingDocuments(model)));
        // Compares the whole record, so a stray stamp of whatever kind would show.
        EXPECT_EQ(held(model, refused.institution.id), refused.institution);
    }
}

// The limit is strict: 21 days are 21 x 86400 = 1814400 seconds, and at exactly that age the
// account closure letter is still chosen. One second more, 1814401, gives the asset collection
// letter.
TEST_F(InstitutionLettersTest, TheAssetCollectionLetterWaitsForMoreThanTwentyOneDaysAfterTheGrantLetter)
{
    // Both templates are present, so the choice rests on the dates and not on which file happens
    // to exist.
    addLetterTemplate(InstitutionType::bank, NotificationKind::assetCollection);
    addLetterTemplate(InstitutionType::bank, NotificationKind::accountClosure);
    const struct
    {
        qint64 secondsSinceGrantLetter;
        QString written;
    } cases[] = {
        {1814400, QStringLiteral("Account Closure - ANZ.docx")},
        {1814401, QStringLiteral("Asset Collection - ANZ.docx")},
    };
    for (const auto &[seconds, written] : cases) {
        MatterInstitution awaitingFunds =
            institution(QStringLiteral("ANZ"), InstitutionType::bank, NotificationKind::accountClosure);
        awaitingFunds.noticeSentAt = clock.now().addDays(-60);
        awaitingFunds.noticeResponseAt = clock.now().addDays(-50);
        awaitingFunds.grantRequired = GrantRequirement::notRequired;
        // The age is set in seconds because the two cases differ by one. The other dates stay the
        // same in both, which leaves this one to decide.
        awaitingFunds.grantLetterSentAt = clock.now().addSecs(-seconds);
        MatterWorkspace &model = estate({awaitingFunds});

        // No kind is passed, so the model has to work it out from the institution's record.
        await(model.generation().generateInstitutionLetter(awaitingFunds, std::nullopt));

        EXPECT_EQ(banner(model), QStringLiteral("Generated ") + written) << seconds;
    }
}

TEST_F(InstitutionLettersTest, ABatchCountsTheLettersWithoutATemplateAsFailedAndOpensWorkingDocuments)
{
    addLetterTemplate(InstitutionType::bank, NotificationKind::noticeOfDeath);
    // The fund without a template stands between the two banks, so the batch has to carry on after
    // a failure to reach Westpac: two written, one failed.
    const QList<MatterInstitution> institutions{institution(QStringLiteral("ANZ"), InstitutionType::bank),
                                                institution(QStringLiteral("Hostplus"), InstitutionType::superFund),
                                                institution(QStringLiteral("Westpac"), InstitutionType::bank)};
    MatterWorkspace &model = estate(institutions);

    await(model.generation().generateInstitutionLetters(institutions));

    EXPECT_EQ(banner(model), QStringLiteral("Generated 2, failed 1"));
    // A partial failure is still reported as information, with the failed count in the text.
    EXPECT_EQ(model.feedback().actionFeedback()->type, ActionFeedback::FeedbackType::info);
    // QDir sorts by name unless told otherwise, so the expected order does not depend on which
    // letter was finished first.
    EXPECT_EQ(
        QDir(workingDocuments(model)).entryList(QDir::Files),
        (QStringList{QStringLiteral("Notice of Death - ANZ.docx"), QStringLiteral("Notice of Death - Westpac.docx")}));
    // A batch opens the folder once, where a single letter reveals its own file.
    EXPECT_EQ(openedWorkingDocuments(model).size(), 1);
    EXPECT_TRUE(desk.revealed.isEmpty());
    EXPECT_EQ(model.generation().docgenPhase(), DocumentGenerationPhase::idle);
}

// The second letter finds its name taken and gets " (2)" added. Banner, log and revealed file must
// all follow the name really written, not the one first worked out.
TEST_F(InstitutionLettersTest, InstitutionsNamedAlikeEachReportTheFileWrittenForThem)
{
    addLetterTemplate(InstitutionType::bank, NotificationKind::noticeOfDeath);
    const MatterInstitution first = institution(QStringLiteral("ANZ"), InstitutionType::bank);
    const MatterInstitution second = institution(QStringLiteral("ANZ"), InstitutionType::bank);
    MatterWorkspace &model = estate({first, second});
    LogCapture log;

    // The first letter is awaited before the second is requested. That puts its file on disk in
    // time for the clash, and keeps the second request from cutting into a running one.
    await(model.generation().generateInstitutionLetter(first, std::nullopt));
    await(model.generation().generateInstitutionLetter(second, std::nullopt));

    const QDir folder(workingDocuments(model));
    EXPECT_EQ(banner(model), QStringLiteral("Generated Notice of Death - ANZ (2).docx"));
    EXPECT_EQ(
        log.count(QStringLiteral("INFO"), QStringLiteral("Generated institution letter: Notice of Death - ANZ.docx")),
        1);
    EXPECT_EQ(log.count(QStringLiteral("INFO"),
                        QStringLiteral("Generated institution letter: Notice of Death - ANZ (2).docx")),
              1);
    EXPECT_EQ(desk.revealed,
              (QStringList{QUrl::fromLocalFile(folder.filePath(QStringLiteral("Notice of Death - ANZ.docx")))
                               .toString(QUrl::FullyEncoded),
                           QUrl::fromLocalFile(folder.filePath(QStringLiteral("Notice of Death - ANZ (2).docx")))
                               .toString(QUrl::FullyEncoded)}));
}

// The stamps have to go onto the record as it is when rendering ends. Writing back the copy handed
// in at the start would wipe out the notes typed meanwhile.
TEST_F(InstitutionLettersTest, AnEditMadeWhileTheLetterRendersIsKept)
{
    addLetterTemplate(InstitutionType::bank, NotificationKind::grantLetter);
    const MatterInstitution anz = institution(QStringLiteral("ANZ"), InstitutionType::bank);
    MatterWorkspace &model = estate({anz});

    const QFuture<void> rendering = model.generation().generateInstitutionLetter(anz, NotificationKind::grantLetter);
    // Waiting for the rendering phase places the edit after the run has begun and before the
    // stamps are written.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return model.generation().docgenPhase() == DocumentGenerationPhase::rendering; }, 30000));
    // The edit starts from the unstamped copy, so both stamps checked below must have been added
    // after it.
    MatterInstitution edited = anz;
    edited.responseNotes = QStringLiteral("Asked for a certified copy of the grant");
    model.estate().updateInstitution(edited);
    await(rendering);

    const std::optional<MatterInstitution> stored = held(model, anz.id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->responseNotes, edited.responseNotes);
    EXPECT_EQ(stored->lastGeneratedAt, clock.now());
    EXPECT_EQ(stored->grantLetterGeneratedAt, clock.now());
}

// The same rule for a batch: marking every notice as sent during the run must survive the stamping
// of each institution.
TEST_F(InstitutionLettersTest, NoticesMarkedSentWhileTheBatchRendersAreKeptWithTheStamps)
{
    addLetterTemplate(InstitutionType::bank, NotificationKind::noticeOfDeath);
    const QList<MatterInstitution> institutions{institution(QStringLiteral("ANZ"), InstitutionType::bank),
                                                institution(QStringLiteral("Westpac"), InstitutionType::bank)};
    MatterWorkspace &model = estate(institutions);

    const QFuture<void> batch = model.generation().generateInstitutionLetters(institutions);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return model.generation().docgenPhase() == DocumentGenerationPhase::rendering; }, 30000));
    // A day before the clock's time, so the sent date and the generation stamp cannot be mistaken
    // for one another.
    const QDateTime sent = clock.now().addDays(-1);
    model.estate().markNoticesSentForAll(sent);
    await(batch);

    for (const MatterInstitution &each : institutions) {
        const std::optional<MatterInstitution> stored = held(model, each.id);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->noticeSentAt, sent) << each.name.toStdString();
        EXPECT_EQ(stored->lastGeneratedAt, clock.now()) << each.name.toStdString();
    }
}

// The new request ends the running batch even though it cannot produce a letter itself, having no
// template. Its refusal is the banner that remains.
TEST_F(InstitutionLettersTest, ASecondRequestStopsTheRunningBatchAndItsEngineProcess)
{
    // Ten minutes of work is far beyond the waits below, so the process can end in time only by
    // being stopped.
    useStandInEngine({{QStringLiteral("busy_seconds"), 600}});
    addLetterTemplate(InstitutionType::bank, NotificationKind::noticeOfDeath);
    const QList<MatterInstitution> institutions{institution(QStringLiteral("ANZ"), InstitutionType::bank),
                                                institution(QStringLiteral("Westpac"), InstitutionType::bank)};
    MatterWorkspace &model = estate(institutions);

    const QFuture<void> batch = model.generation().generateInstitutionLetters(institutions);
    // Having the process id shows that the engine is really running before the second request is
    // made.
    const qint64 engine = standInProcess();
    ASSERT_GT(engine, 0);
    ASSERT_TRUE(processRuns(engine));
    const QFuture<void> second = model.generation().generateInstitutionLetter(
        institution(QStringLiteral("Hostplus"), InstitutionType::superFund), NotificationKind::grantLetter);

    await(batch);
    await(second);
    // The process may disappear a little after the futures finish, hence a wait instead of a
    // direct check.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !processRuns(engine); }, 30000));
    EXPECT_EQ(banner(model), QStringLiteral("No template found for Superannuation Fund \u2014 Grant Letter"));
    EXPECT_TRUE(desk.opened.isEmpty());
    EXPECT_EQ(model.generation().docgenPhase(), DocumentGenerationPhase::idle);
    // The stopped batch leaves no stamp on either bank.
    EXPECT_EQ(model.estate().institutions(), institutions);
}

TEST_F(InstitutionLettersTest, AnEngineThatRunsOutOfTimeEndsTheLetterWithTheReason)
{
    useStandInEngine({{QStringLiteral("busy_seconds"), 600}});
    addLetterTemplate(InstitutionType::bank, NotificationKind::noticeOfDeath);
    const MatterInstitution anz = institution(QStringLiteral("ANZ"), InstitutionType::bank);
    MatterWorkspace &model = estate({anz});

    const QFuture<void> rendering = model.generation().generateInstitutionLetter(anz, std::nullopt);
    ASSERT_GT(standInProcess(), 0);
    // Moves the test clock one second past the limit instead of waiting it out. This comes after
    // the process has started, so the time runs out on a working engine.
    clock.advance(DocumentEngine::kTimeout + std::chrono::seconds(1));
    await(rendering);

    // The expected text is built from the same error type and limit, so changing the limit does
    // not break the test.
    EXPECT_EQ(banner(model),
              QStringLiteral("Failed to generate letter: ")
                  + DocumentEngineError::timeout(int(DocumentEngine::kTimeout.count())).errorDescription());
    EXPECT_EQ(model.estate().institutions(), QList<MatterInstitution>{anz});
    EXPECT_EQ(model.generation().docgenPhase(), DocumentGenerationPhase::idle);
}

} // namespace
