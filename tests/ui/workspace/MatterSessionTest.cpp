#include "LogCapture.h"
#include "SessionFixture.h"

#include "foundation/settings/UserDefaultKeys.h"
#include "foundation/settings/UserDefaults.h"
#include "matters/RecentMattersService.h"

#include <QSignalSpy>

namespace {

const QByteArray kIntakeTemplate = R"({
  "name": "Estate",
  "features": ["document_intake"],
  "blocks": [{"id": "main", "name": "Main", "fields": [
    {"key": "deceased.full_name", "label": "Deceased", "type": "text"}
  ]}]
})";

class MatterSessionTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        writeTemplate(QStringLiteral("Dated"), kCalendarTemplate);
        writeTemplate(QStringLiteral("Estate"), kIntakeTemplate);
        writeTemplate(QStringLiteral("Plain"), kPlainTemplate);
    }

    // A matter without a calendar: nothing is pending once it has opened.
    QString plainFolder() { return writeMatter(matterRecord(QStringLiteral("2025-00055"), QStringLiteral("Plain"))); }

    QString datedFolder()
    {
        return writeMatter(matterRecord(QStringLiteral("2025-00050"), QStringLiteral("Dated"),
                                        {{QStringLiteral("settlement.date"), QStringLiteral("2026-03-02")}}));
    }

    // An edit that is not saved yet (the autosave waits on the clock).
    static void edit(MatterSession &session)
    {
        recordOf(session).updateField(QStringLiteral("property.lot"), QStringLiteral("7"), MutationSource::userInput);
    }
};

TEST_F(MatterSessionTest, OpeningDecidesTheLockStateFromTheAcquireResult)
{
    const QDateTime now = clock.now();
    const struct
    {
        const char *name;
        MatterLockManager::AcquireResult answer;
        bool held;
        bool readOnly;
        bool conflict;
        bool failure;
    } cases[] = {
        {"ours", std::optional<MatterLockManager::LockInfo>(), true, false, false, false},
        {"someone else's", std::optional(carol(now)), false, true, true, false},
        {"not writable", tl::unexpected(MatterLockManager::LockWriteFailure{{QStringLiteral("disk full"), {}}}), false,
         false, false, true},
    };
    const QString folder = datedFolder();
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        locks->answer = row.answer;
        MatterSession &made = opened(folder);
        EXPECT_EQ(made.isLockHeld(), row.held);
        EXPECT_EQ(recordOf(made).isReadOnly(), row.readOnly);
        EXPECT_EQ(made.lockConflict().has_value(), row.conflict);
        EXPECT_EQ(made.lockFailure().has_value(), row.failure);
        EXPECT_FALSE(made.lockReleasedForInactivity());
        EXPECT_FALSE(made.strandedEditsLockHolder());
        EXPECT_TRUE(made.hasLoadedSession());
        EXPECT_EQ(activeModel.data(), &made.workspace()); // the main window's active matter
    }
    EXPECT_EQ(app->recentMatters().recentMatters().first().folderPath, folder);
}

TEST_F(MatterSessionTest, AFailedLoadTakesNoLockAndRecordsNothingUntilARetryLoads)
{
    const QString folder = path(QStringLiteral("Matters/2025-00051 Empty"));
    QDir().mkpath(folder);
    LogCapture log;
    MatterSession &made = opened(folder);

    EXPECT_TRUE(recordOf(made).error().has_value());
    EXPECT_TRUE(locks->calls.isEmpty());
    EXPECT_TRUE(app->recentMatters().recentMatters().isEmpty());
    EXPECT_FALSE(made.hasLoadedSession());
    EXPECT_FALSE(made.isLockHeld());
    EXPECT_EQ(log.count(QStringLiteral("INFO"),
                        QStringLiteral("Skipping lock acquisition — matter load failed for 2025-00051 Empty")),
              1);

    ASSERT_TRUE(matterRecord(QStringLiteral("2025-00051"), QStringLiteral("Dated"))
                    .save(folder, path(QStringLiteral("Matters")))
                    .has_value());
    await(made.retryLoad());
    settle();
    EXPECT_FALSE(recordOf(made).error().has_value());
    EXPECT_EQ(locks->calls, QStringList{QStringLiteral("acquire ") + folder});
    EXPECT_TRUE(made.isLockHeld());
    EXPECT_TRUE(made.hasLoadedSession());
}

TEST_F(MatterSessionTest, ALockLostElsewhereIsIgnoredAndHereStrandsUnsavedEdits)
{
    const QString folder = plainFolder();
    const QDateTime now = clock.now();
    const auto lost = [this](const QVariantMap &userInfo) { hub.postMatterLockLost(userInfo); };
    const QString pathKey = QLatin1String(NotificationHub::kFolderPathKey);
    const QString lockKey = QLatin1String(NotificationHub::kLockInfoKey);
    const struct
    {
        const char *name;
        QVariantMap userInfo;
        bool edited;
        bool taken;
        std::optional<QString> stranded;
    } cases[] = {
        {"another folder",
         {{pathKey, QString(folder + QStringLiteral("x"))}, {lockKey, QVariant::fromValue(carol(now))}},
         true,
         false,
         std::nullopt},
        {"no lock record", {{pathKey, folder}}, true, false, std::nullopt},
        {"a lock record of another type",
         {{pathKey, folder}, {lockKey, QStringLiteral("carol")}},
         true,
         false,
         std::nullopt},
        {"this folder, no edits",
         {{pathKey, folder}, {lockKey, QVariant::fromValue(carol(now))}},
         false,
         true,
         std::nullopt},
        {"this folder, unsaved edits",
         {{pathKey, folder}, {lockKey, QVariant::fromValue(carol(now))}},
         true,
         true,
         QStringLiteral("carol on mac-2")},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        MatterSession &made = opened(folder);
        if (row.edited)
            edit(made);
        lost(row.userInfo);
        EXPECT_EQ(made.isLockHeld(), !row.taken);
        EXPECT_EQ(recordOf(made).isReadOnly(), row.taken);
        EXPECT_EQ(made.lockConflict().has_value(), row.taken);
        EXPECT_EQ(made.strandedEditsLockHolder(), row.stranded);
        if (row.taken) { // the autosave is cancelled: nothing is written over the new holder's lock
            EXPECT_NE(recordOf(made).autoSaveStatus(), AutoSaveStatus::pendingChanges());
        }
    }
}

TEST_F(MatterSessionTest, MenuRequestsReachOnlyTheMatterInTheMainWindow)
{
    const QString folder = plainFolder();
    router.openWorkspace(folder);
    opened(folder, true);
    opened(folder);
    hub.postCloseMatterRequest();
    settle();
    EXPECT_FALSE(router.workspace().has_value()); // the main window went back to the dashboard
    EXPECT_EQ(closes, 0);                         // the own window stayed
}

TEST_F(MatterSessionTest, FilesDroppedWhileLoadingAreReadIntoAnEditableMatterThatTakesThemAndOtherwiseFiled)
{
    const QString intake = writeMatter(matterRecord(QStringLiteral("2025-00052"), QStringLiteral("Estate")));
    const QString dated = datedFolder();
    const QStringList scan{path(QStringLiteral("scan.pdf"))};
    const QStringList mixed{path(QStringLiteral("scan.pdf")), path(QStringLiteral("notes.docx"))};
    const QDateTime now = clock.now();
    const struct
    {
        const char *name;
        QString folder;
        QStringList files;
        MatterLockManager::AcquireResult answer;
        bool read;
    } cases[] = {
        {"intake, editable", intake, scan, std::optional<MatterLockManager::LockInfo>(), true},
        {"intake, read-only", intake, scan, std::optional(carol(now)), false},
        {"intake, not all documents it reads", intake, mixed, std::optional<MatterLockManager::LockInfo>(), false},
        {"no intake", dated, scan, std::optional<MatterLockManager::LockInfo>(), false},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        locks->answer = row.answer;
        MatterSession &made = session(row.folder);
        QSignalSpy intakeRequests(&made, &MatterSession::intakeRequested);
        QSignalSpy filingRequests(&made, &MatterSession::filingRequested);
        const QFuture<void> started = made.start();
        made.dropFiles(row.files);
        EXPECT_EQ(intakeRequests.count() + filingRequests.count(), 0);
        await(started);
        settle();
        // Every drop goes one way or the other, never nowhere.
        ASSERT_EQ(intakeRequests.count(), row.read ? 1 : 0);
        ASSERT_EQ(filingRequests.count(), row.read ? 0 : 1);
        EXPECT_EQ((row.read ? intakeRequests : filingRequests).first().first().toStringList(), row.files);
    }
}

TEST_F(MatterSessionTest, TheReminderPermissionIsReadOneSecondAfterOpeningAMatterWithACalendar)
{
    MatterSession &dated = opened(datedFolder());
    MatterSession &plain = opened(writeMatter(matterRecord(QStringLiteral("2025-00053"), QStringLiteral("Estate"))));
    advance(MatterSession::kReminderCheckDelay - std::chrono::milliseconds(1));
    EXPECT_FALSE(dated.notificationAuthStatus().has_value());
    advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(dated.notificationAuthStatus().has_value());
    EXPECT_FALSE(plain.notificationAuthStatus().has_value());

    // A window torn down within the second never reads it.
    MatterSession &closing = opened(datedFolder());
    (void)closing.tearDown();
    advance(MatterSession::kReminderCheckDelay);
    EXPECT_FALSE(closing.notificationAuthStatus().has_value());
}

TEST_F(MatterSessionTest, APendingSectionIsTakenFromTheRouterOrTheOpenWindowsRegistry)
{
    const QString folder = datedFolder();
    router.openWorkspace(folder, MatterSection::documents);
    MatterSession &main = opened(folder);
    EXPECT_EQ(main.workspace().navigation().selectedSection(), MatterSection::documents);
    EXPECT_FALSE(router.workspace()->pendingSection.has_value());

    registry.windowOpened(QStringLiteral("2025-00050"));
    registry.setPendingSection(MatterSection::invoices, QStringLiteral("2025-00050"));
    MatterSession &own = opened(folder, true);
    EXPECT_EQ(own.workspace().navigation().selectedSection(), MatterSection::invoices);

    // Asked for while the window is open: this matter's is taken, another matter's left.
    registry.setPendingSection(MatterSection::settlement, QStringLiteral("2025-09999"));
    registry.setPendingSection(MatterSection::institutions, QStringLiteral("2025-00050"));
    EXPECT_EQ(own.workspace().navigation().selectedSection(), MatterSection::institutions);
    EXPECT_EQ(registry.pendingSections().keys(), QStringList{QStringLiteral("2025-09999")});
    EXPECT_EQ(main.workspace().navigation().selectedSection(),
              MatterSection::documents); // the main window takes none later
}

TEST_F(MatterSessionTest, TheInspectorFollowsTheRememberedChoiceOnlyForAMatterWithACalendar)
{
    const QString dated = datedFolder();
    const QString plain = writeMatter(matterRecord(QStringLiteral("2025-00054"), QStringLiteral("Estate")));
    EXPECT_TRUE(opened(dated).showsCriticalDatesInspector()); // no choice stored: shown
    EXPECT_FALSE(opened(plain).showsCriticalDatesInspector());

    opened(dated).toggleCriticalDatesInspector();
    const QString key = UserDefaultKeys::matterCriticalDatesInspectorVisible.key();
    EXPECT_EQ(app->userDefaults().boolValue(key), std::optional(false));
    MatterSession &next = opened(dated);
    EXPECT_FALSE(next.showsCriticalDatesInspector());
    next.showCriticalDates();
    EXPECT_TRUE(next.showsCriticalDatesInspector());
    EXPECT_EQ(app->userDefaults().boolValue(key), std::optional(false)); // not remembered

    app->userDefaults().remove(key);
    EXPECT_TRUE(opened(dated).showsCriticalDatesInspector());
}

} // namespace
