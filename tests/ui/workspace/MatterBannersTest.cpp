// The tinted banners of the matter window as its session's state gives them, the reminders primer
// shared by every window, the save-error banner's retry, and the pictures of every banner and of
// the header with its badge and pill.

#include "LogCapture.h"
#include "ReferencePicture.h"
#include "RenderCheck.h"
#include "SessionFixture.h"

#include "platform/InMemoryNotificationCenter.h"
#include "ui/design/TintedBanner.h"
#include "ui/workspace/MatterBanners.h"
#include "ui/workspace/MatterHeader.h"

#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace {

// Gives the tests one saved matter of a type with a calendar, which is what lets the reminder
// banners apply to it. A test may open several sessions on that same matter and compare what they
// show.
class MatterBannersTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // The template is on disk before the matter that names it, so a session opened later finds
        // its calendar.
        writeTemplate(QStringLiteral("Dated"), kCalendarTemplate);
        dated = writeMatter(matterRecord(QStringLiteral("2025-00070"), QStringLiteral("Dated"),
                                         {{QStringLiteral("settlement.date"), QStringLiteral("2026-03-02")}}));
    }

    // The cast is unchecked: it holds only while the fixture's application is built with the
    // in-memory centre. Through it a test sets the present permission and the answer a request
    // will get.
    InMemoryNotificationCenter &center()
    {
        return static_cast<InMemoryNotificationCenter &>(app->notificationCenter());
    }

    // A window on the dated matter once it has read the reminder permission.
    MatterSession &openedDated()
    {
        MatterSession &made = opened(dated);
        // The session waits this long before it reads the permission; until then neither the
        // primer nor the denied banner can be expected.
        advance(MatterSession::kReminderCheckDelay);
        return made;
    }

    // Keeps the order in which the banners are given, so comparing with a list checks their order
    // as well as which are there.
    QList<MatterBanner::Kind> kinds(const MatterSession &session)
    {
        QList<MatterBanner::Kind> found;
        for (const MatterBanner &banner : MatterBanners::tinted(session, clock.now()))
            found.append(banner.kind);
        return found;
    }

    // The first banner of the kind, or nothing when the session shows none.
    std::optional<MatterBanner> banner(const MatterSession &session, MatterBanner::Kind kind)
    {
        // Held in a local so that both iterators belong to one list; two separate calls would give
        // iterators of two different lists.
        const QList<MatterBanner> banners = MatterBanners::tinted(session, clock.now());
        const auto it = std::find_if(banners.cbegin(), banners.cend(),
                                     [kind](const MatterBanner &each) { return each.kind == kind; });
        // The banner is copied out, as the list it was found in ends with this call.
        return it == banners.cend() ? std::nullopt : std::optional(*it);
    }

    QString dated;
};

// Pins both edges of the range: at exactly 300 seconds the lock is still fresh and at 301 it may
// be stale, while 900 still counts and 901 no longer does.
TEST_F(MatterBannersTest, AForeignLockMayBeStaleOnlyBetweenFiveAndFifteenMinutesOld)
{
    const QDateTime now = clock.now();
    const struct
    {
        // Seconds since the holder of the lock was last seen.
        qint64 age;
        bool stale;
    } cases[] = {{300, false}, {301, true}, {900, true}, {901, false}};
    for (const auto &row : cases) {
        SCOPED_TRACE(row.age);
        // The age is taken back from the same instant that is passed as the present, so a row of
        // 301 is judged at exactly 301 seconds.
        const QString detail = MatterBanners::lockDetail(carol(now.addSecs(-row.age)), now);
        EXPECT_TRUE(detail.startsWith(QStringLiteral("Last seen ")));
        EXPECT_EQ(detail.endsWith(QStringLiteral(" — may be stale")), row.stale);
    }
}

TEST_F(MatterBannersTest, TheLockBannersFollowTheSessionsLockStates)
{
    // Read-only on opening: the conflict with its take-over.
    locks->answer = std::optional(carol(clock.now().addSecs(-400)));
    // The lock's answer is set before opening, so the session meets the colleague's lock at its
    // first try.
    MatterSession &readOnly = opened(dated);
    const auto conflict = banner(readOnly, MatterBanner::Kind::lockConflict);
    ASSERT_TRUE(conflict);
    EXPECT_EQ(conflict->content.message, QStringLiteral("Read-only — carol on mac-2 is editing this matter"));
    // 400 seconds are 6 minutes and 40 seconds, shown as whole minutes; being between 300 and 900,
    // the age also earns the remark about staleness.
    EXPECT_EQ(conflict->content.detail, std::optional(QStringLiteral("Last seen 6m ago — may be stale")));
    EXPECT_EQ(conflict->content.actionTitle, std::optional(QStringLiteral("Take Over")));
    EXPECT_EQ(conflict->actionIdentifier, QStringLiteral("matter.lock.take_over"));

    // Released while idle, then an edit finds the colleague: all three, the stranded edits with the
    // error's own symbol.
    locks->answer = std::optional<MatterLockManager::LockInfo>();
    // With no other holder reported, this second session opens with the lock and so has one to
    // give up when idle.
    MatterSession &made = opened(dated);
    advance(MatterSession::kInactivityLimit);
    // The check is called directly once the limit has passed, so the result doesn't hang on when
    // the session would next look by itself.
    made.checkInactivity();
    EXPECT_EQ(kinds(made), QList{MatterBanner::Kind::lockReleased});
    EXPECT_EQ(banner(made, MatterBanner::Kind::lockReleased)->actionIdentifier,
              QStringLiteral("matter.lock.reacquire"));

    locks->answer = std::optional(carol(clock.now()));
    // The edit makes the idle session ask for the lock again. The answer now names the colleague,
    // so the edit stays in memory with no way to be saved.
    made.workspace().matter().updateField(QStringLiteral("property.lot"), QStringLiteral("9"),
                                          MutationSource::userInput);
    settle();
    // The order is part of what is checked: the conflict first, then the edits at risk, then the
    // earlier release.
    EXPECT_EQ(
        kinds(made),
        (QList{MatterBanner::Kind::lockConflict, MatterBanner::Kind::strandedEdits, MatterBanner::Kind::lockReleased}));
    const auto stranded = banner(made, MatterBanner::Kind::strandedEdits);
    EXPECT_EQ(stranded->content.message,
              QStringLiteral("Your latest edits can't be saved — carol on mac-2 took over "
                             "this matter. They'll be discarded when you close."));
    EXPECT_EQ(stranded->content.iconSymbol(), QStringLiteral("xmark.circle.fill"));
    EXPECT_FALSE(stranded->content.actionTitle.has_value());
}

// The dismissal is shared state and not kept per session: it is made through the first session,
// then looked for in one already open and in one opened afterwards.
TEST_F(MatterBannersTest, ThePrimerDismissedInOneWindowStaysHiddenInEveryWindow)
{
    // Set before the sessions open, because they take the permission from the centre after their
    // delay.
    center().setAuthorizationStatus(NotificationAuthorizationStatus::notDetermined);
    MatterSession &first = openedDated();
    MatterSession &second = openedDated();
    EXPECT_EQ(kinds(first), QList{MatterBanner::Kind::remindersPrimer});
    const auto shown = banner(first, MatterBanner::Kind::remindersPrimer);
    EXPECT_EQ(shown->dismissIdentifier, QStringLiteral("matter.notifications.primer_dismiss"));

    first.primer().dismiss();
    EXPECT_TRUE(kinds(first).isEmpty());
    EXPECT_TRUE(kinds(second).isEmpty());
    EXPECT_TRUE(kinds(openedDated()).isEmpty());

    // The denied banner does not care.
    center().setAuthorizationStatus(NotificationAuthorizationStatus::denied);
    // Another session is opened so that the changed permission is read afresh; the dismissed
    // primer must not hide this banner too.
    EXPECT_EQ(kinds(openedDated()), QList{MatterBanner::Kind::remindersOff});

    // A matter without a calendar never reads the permission.
    writeTemplate(QStringLiteral("Plain"), kPlainTemplate);
    EXPECT_TRUE(
        kinds(opened(writeMatter(matterRecord(QStringLiteral("2025-00071"), QStringLiteral("Plain"))))).isEmpty());
}

// Follows the primer's button through to the answer: a grant clears the banners and starts a
// reconciliation, a refusal swaps the primer for the denied banner and starts none.
TEST_F(MatterBannersTest, TurningOnRemindersReconcilesOnlyWhenAllowed)
{
    const struct
    {
        const char *name;
        // What the centre will reply when the session asks for permission.
        NotificationAuthorizationStatus answer;
        QList<MatterBanner::Kind> banners;
        bool reconciled;
    } cases[] = {
        {"allowed", NotificationAuthorizationStatus::authorized, {}, true},
        {"denied", NotificationAuthorizationStatus::denied, {MatterBanner::Kind::remindersOff}, false},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // Put back for each row, since the row before has already had its request answered and the
        // primer needs an undecided permission.
        center().setAuthorizationStatus(NotificationAuthorizationStatus::notDetermined);
        center().setAuthorizationAnswer(row.answer);
        MatterSession &made = openedDated();
        ASSERT_EQ(kinds(made), QList{MatterBanner::Kind::remindersPrimer});
        // Begun after the session has opened, so lines logged during opening can't be taken for
        // the result of the button.
        LogCapture log;
        made.turnOnReminders();
        settle();
        EXPECT_EQ(kinds(made), row.banners);
        // The reconciliation is recognised by the reason in its log line, so a change to that
        // wording has to be made here as well.
        EXPECT_EQ(log.contains(QStringLiteral("(reason: matterView.primer)")), row.reconciled);

        made.openNotificationSettings();
    }
    // One opening of the settings for each of the two rows, whatever the permission was.
    EXPECT_EQ(notificationSettingsOpened, 2);
}

TEST_F(MatterBannersTest, RetryingAFailedSaveClearsItsErrorUntilTheNextFailure)
{
    MatterSession &made = opened(dated);
    writer.fail = true;
    made.workspace().matter().updateField(QStringLiteral("property.lot"), QStringLiteral("4"),
                                          MutationSource::userInput);
    // Saves at once and waits for the failure, so the error is in place before the retry begins.
    await(made.workspace().saveState().saveNow());
    ASSERT_TRUE(made.workspace().lifecycle().saveError().has_value());

    // The delay keeps the retry under way long enough to see the error gone before the outcome is
    // known.
    writer.delay = std::chrono::milliseconds(100);
    made.retrySave();
    EXPECT_FALSE(made.workspace().lifecycle().saveError().has_value()); // at once, while the retry runs
    // The write ends now and still fails, so the error has to come back; clearing it at the start
    // of the retry was not a sign of success.
    advance(std::chrono::milliseconds(100));
    EXPECT_TRUE(made.workspace().lifecycle().saveError().has_value());

    writer.fail = false;
    made.retrySave();
    advance(std::chrono::milliseconds(100));
    EXPECT_FALSE(made.workspace().lifecycle().saveError().has_value());
    writer.abandon();
}

} // namespace

TEST_F(MatterBannersTest, ReferencePicturesOfEveryBannerAndTheHeader)
{
    // Compares the widget in both appearances, each with a reference of its own: "matter-banners"
    // is checked against "matter-banners-light" and "matter-banners-dark".
    const auto compare = [](QWidget &widget, const QString &name) {
        for (const RenderAppearance appearance : {RenderAppearance::light, RenderAppearance::dark}) {
            const QString suffix =
                appearance == RenderAppearance::dark ? QStringLiteral("-dark") : QStringLiteral("-light");
            EXPECT_TRUE(
                ReferencePictures::matchesReference(renderInAppearance(widget, name, appearance), name + suffix));
        }
    };

    // Every tinted banner, as the window shows them with their buttons.
    QList<MatterBanner> banners;
    locks->answer = std::optional<MatterLockManager::LockInfo>();
    MatterSession &released = opened(dated);
    advance(MatterSession::kInactivityLimit);
    released.checkInactivity();
    // Changed only after the idle release and before the edit, so that one session gathers the
    // released, conflict and stranded banners together.
    locks->answer = std::optional(carol(clock.now().addSecs(-400)));
    released.workspace().matter().updateField(QStringLiteral("property.lot"), QStringLiteral("9"),
                                              MutationSource::userInput);
    settle();
    banners += MatterBanners::tinted(released, clock.now());
    center().setAuthorizationStatus(NotificationAuthorizationStatus::notDetermined);
    // The colleague is taken away again; otherwise the next sessions would open read-only and add
    // conflict banners of their own.
    locks->answer = std::optional<MatterLockManager::LockInfo>();
    banners += MatterBanners::tinted(openedDated(), clock.now());
    center().setAuthorizationStatus(NotificationAuthorizationStatus::denied);
    banners += MatterBanners::tinted(openedDated(), clock.now());
    // Three from the session that lost its lock, one primer and one for denied reminders. Any
    // other count would make the picture stand for the wrong set, so the test stops here.
    ASSERT_EQ(banners.size(), 5);

    QWidget column;
    // A fixed width keeps the line breaks, and with them the picture's height, the same from run
    // to run.
    column.setFixedWidth(720);
    auto *layout = new QVBoxLayout(&column);
    for (MatterBanner banner : banners) {
        // The handlers do nothing, as the picture needs the buttons but nobody presses them. The
        // loop works on copies, so the collected banners stay as they were.
        if (banner.content.actionTitle)
            banner.content.action = [] {};
        if (banner.kind == MatterBanner::Kind::remindersPrimer)
            banner.content.onDismiss = [] {};
        layout->addWidget(new TintedBanner(banner.content, QString(), nullptr, &column));
    }
    compare(column, QStringLiteral("matter-banners"));

    // The header of a finalised matter with unsaved edits.
    app->configuration().assignFinalisedMattersRootPath(path(QStringLiteral("Matters")));
    // The root for finalised matters is set before this opening, and the badge asserted below
    // depends on it.
    MatterSession &finalised = opened(dated);
    // Left unsaved on purpose: the pending edit is what brings up the pill.
    finalised.workspace().matter().updateField(QStringLiteral("property.lot"), QStringLiteral("12"),
                                               MutationSource::userInput);
    MatterHeader header(finalised.workspace().matter(), finalised.workspace().saveState());
    header.setFixedWidth(720);
    // Both parts are checked before the comparison, so a header lacking one fails with a plain
    // reason and not as a mere difference between pictures.
    ASSERT_FALSE(header.finalisedBadge()->isHidden());
    ASSERT_FALSE(header.pill()->isHidden());
    compare(header, QStringLiteral("matter-header-finalised-editing"));
}
