/*
 * Tests the toolbar's update badge and its popover over a real updater controller driven by a fake
 * engine. Tests call the engine's delegate as a download would, the controller changes phase, and
 * the model turns that phase into the titles, texts and visibility that badge and popover show.
 * What the user does goes the other way, through buttons or model calls, and is checked in the
 * stored defaults, the recording clipboard and the notification hub. A launch is simulated by
 * writing the last launched version into the defaults before the controller is built.
 */
#include "ui/home/UpdateBadge.h"

#include "foundation/events/NotificationHub.h"
#include "foundation/settings/UserDefaultKeys.h"
#include "foundation/settings/UserDefaults.h"
#include "foundation/testcontrol/TestControlRegistry.h"
#include "platform/Clipboard.h"
#include "platform/UrlOpener.h"
#include "system/OpenMatterEditorRegistry.h"
#include "system/UpdaterController.h"
#include "system/WhatsNewStore.h"
#include "ui/design/MotionPreference.h"
#include "ui/screen/WindowScreenContext.h"

#include "FakeClock.h"
#include "FakeUpdateEngine.h"
#include "HomeTestDoubles.h"
#include "ReferencePicture.h"
#include "RenderCheck.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

using ReferencePictures::matchesReference;
using State = UpdateBadgeModel::DisplayState;
namespace Keys = UserDefaultKeys;

namespace {

// Lets the continuations queued on the event loop run.
void settle()
{
    for (int turn = 0; turn < 10; ++turn)
        QCoreApplication::processEvents();
}

// SetUp prepares only the screen context. Each test calls make() itself, because the running
// version, the previous version and the release notes have to be known before updater, store and
// model are built.
class UpdateBadgeTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        // A ready badge pulses when motion is allowed, which would make its pictures depend on the
        // moment of drawing. The pulse test turns motion on for itself.
        motion.setReduceMotion(true);
        screens = std::make_unique<WindowScreenContext>(
            WindowScreenContext::Shared{.controls = controls, .motion = motion, .clock = clock, .urlOpener = opener});
    }
    void TearDown() override
    {
        // The badge refers to the model, and the model to the store and the updater, so they are
        // released in that order, with the screen context after the badge that uses it.
        badge.reset();
        model.reset();
        whatsNew.reset();
        updater.reset();
        screens.reset();
        TempFolderTest::TearDown();
    }

    // The updater as launched at `running`, after `lastLaunched` (none: a first launch), with the
    // release notes `notes`; the notes of `lastLaunched` were the last seen.
    void make(const QString &running = QStringLiteral("1.9"), const std::optional<QString> &lastLaunched = {})
    {
        // Written before the updater and the store are built, so that both start from the state an
        // earlier launch would have left. With 1.9 here and 2.0 running, the model reports an
        // update; without a previous version nothing is written.
        if (lastLaunched) {
            defaults.setString(Keys::updaterLastLaunchedVersion.key(), *lastLaunched);
            defaults.setString(Keys::updaterAcknowledgedVersion.key(), *lastLaunched);
            defaults.setString(Keys::lastSeenWhatsNewVersion.key(), *lastLaunched);
        }
        updater = std::make_unique<UpdaterController>(UpdaterController::Services{engine, editors, defaults, clock},
                                                      UpdaterController::Options{running, false});
        // Takes the notes as they are now, so a test fills them before calling make().
        whatsNew = std::make_unique<WhatsNewStore>(defaults, notes, running);
        model = std::make_unique<UpdateBadgeModel>(
            UpdateBadgeModel::Services{.updater = *updater,
                                       .whatsNew = *whatsNew,
                                       .defaults = defaults,
                                       .hub = hub,
                                       .clipboard = clipboard,
                                       .openSettings = [this] { ++settingsOpened; }});
        badge = std::make_unique<UpdateBadge>(*model, screens->context());
    }
    // Two steps, as in a real download: the first announces the version with its notes, the second
    // says it is ready to install. The second item carries no notes, yet the popover still shows
    // them, so those of the first must be kept.
    void ready(const QString &version, bool critical = false)
    {
        engine.delegate->updateFound(UpdateItem{
            version, QStringLiteral("<h2>Fixes</h2><ul><li>Faster save</li><li>Tom &amp; Jerry</li></ul>"), critical});
        engine.delegate->willInstallOnQuit(UpdateItem{version, std::nullopt, critical}, [] {});
    }
    // The message is only the engine's part of the text; what the user sees has "Download failed:
    // " in front of it.
    void fail(const QString &message)
    {
        engine.delegate->downloadFailed(UpdateItem{QStringLiteral("2.0"), std::nullopt, false},
                                        UpdateError{QLatin1String(UpdateErrorCodes::kDomain), 3002, message});
    }
    // Finds the button by object name in the popover. The result is null if there is none, and the
    // tests use it unchecked, so an id has to match exactly.
    QPushButton *button(const char *id) const { return badge->popover()->findChild<QPushButton *>(QLatin1String(id)); }

    FakeClock clock;
    FakeUpdateEngine engine;
    OpenMatterEditorRegistry editors;
    // A real settings file in the test's temporary folder, so values written by one part can be
    // read by another without touching the user's own.
    UserDefaults defaults{path(QStringLiteral("defaults.ini"))};
    NotificationHub hub;
    RecordingClipboard clipboard;
    TestControlRegistry controls{true, clock};
    MotionPreference motion;
    NoUrlOpener opener;
    std::unique_ptr<WindowScreenContext> screens;
    // Empty unless a test fills it, so by default no release note matches the running version.
    QList<WhatsNewEntry> notes;
    int settingsOpened = 0;
    std::unique_ptr<UpdaterController> updater;
    std::unique_ptr<WhatsNewStore> whatsNew;
    std::unique_ptr<UpdateBadgeModel> model;
    std::unique_ptr<UpdateBadge> badge;
};

// Calls the static mapping directly with chosen inputs, so no updater is needed and combinations
// that are hard to reach in a running one can be checked too.
TEST(UpdateBadgeDisplayStateTest, EachPhaseHasOneFace)
{
    struct Case
    {
        UpdatePhase phase;
        bool snoozed;
        bool critical;
        bool updated;
        State expected;
    };
    // A phase with something to show wins: saving stays saving even with a recent update. A snooze
    // hides only a ready update that is not critical. The updated face fills in where the badge
    // would otherwise be hidden, so ready, snoozed and updated gives updated, and the same without
    // a recent update gives hidden.
    const Case cases[] = {
        {UpdatePhase::savingOpenMatters, true, false, true, State::saving},
        {UpdatePhase::installing, true, false, false, State::installing},
        {UpdatePhase::failed, true, false, false, State::error}, // shown even while snoozed
        {UpdatePhase::ready, true, false, false, State::hidden},
        {UpdatePhase::ready, true, false, true, State::updated},
        {UpdatePhase::ready, true, true, false, State::ready}, // a critical update is never hidden
        {UpdatePhase::ready, false, false, false, State::ready},
        {UpdatePhase::checking, false, false, false, State::hidden},
        {UpdatePhase::checking, false, false, true, State::updated},
        {UpdatePhase::idle, false, false, false, State::hidden},
        {UpdatePhase::downloading, false, false, false, State::downloading},
        {UpdatePhase::preparing, false, false, false, State::preparing},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(UpdateBadgeModel::displayState(c.phase, c.snoozed, c.critical, c.updated), c.expected)
            << rawValue(c.phase).toStdString() << " snoozed " << c.snoozed << " critical " << c.critical;
    }
}

TEST_F(UpdateBadgeTest, TitlesAndTextsFollowTheUpdater)
{
    // No previous version and no download: there is nothing to tell, so the badge starts hidden.
    make();
    EXPECT_TRUE(badge->isHidden());
    engine.delegate->downloadStarting(UpdateItem{QStringLiteral("2.0"), std::nullopt, false});
    EXPECT_EQ(model->badgeTitle(), QStringLiteral("Downloading latest"));
    EXPECT_EQ(badge->toolTip(), QStringLiteral("Downloading latest version"));

    ready(QStringLiteral("2.0"));
    EXPECT_EQ(model->badgeTitle(), QStringLiteral("Restart to update"));
    EXPECT_EQ(model->readyTitle(), QStringLiteral("Update 2.0 is ready"));
    EXPECT_EQ(badge->toolTip(), QStringLiteral("View release notes and restart to update"));
    // The popover has to be open for the checks below, since Qt reports a child as visible only
    // while its parents are shown.
    badge->popover()->showUnder(badge.get());
    // The HTML becomes one line of plain text: the tags go, heading and list items are joined by
    // single spaces, and the entity turns into an ampersand.
    EXPECT_EQ(badge->popover()->findChild<QLabel *>(QStringLiteral("toolbar.update_badge.summary"))->text(),
              QStringLiteral("Fixes Faster save Tom & Jerry"));
    EXPECT_TRUE(button("toolbar.update_badge.defer")->isVisible());

    // The same version arrives again, now critical, while the popover is open: its title and
    // buttons have to follow without it being reopened.
    ready(QStringLiteral("2.0"), true);
    EXPECT_EQ(model->badgeTitle(), QStringLiteral("Critical update"));
    EXPECT_EQ(model->readyTitle(), QStringLiteral("Critical update 2.0"));
    EXPECT_FALSE(button("toolbar.update_badge.defer")->isVisible()) << "a critical update offers no Later";

    fail(QStringLiteral("The digest does not match."));
    EXPECT_EQ(model->badgeTitle(), QStringLiteral("Update issue"));
    // The accessible name joins the short title and the full error, while the tooltip and the
    // copied text hold only the error.
    EXPECT_EQ(badge->accessibleName(), QStringLiteral("Update issue: Download failed: The digest does not match."));
    EXPECT_EQ(badge->toolTip(), QStringLiteral("Download failed: The digest does not match."));
    model->copyError();
    EXPECT_EQ(clipboard.copied, QStringList{QStringLiteral("Download failed: The digest does not match.")});

    // The spy must exist before the call. Its wait() succeeds only for a signal that arrives while
    // it is waiting, so this also checks that the hub delivers later, from the event loop, and not
    // within openDiagnostics().
    QSignalSpy diagnostics(&hub, &NotificationHub::showDiagnosticsPreferences);
    model->openDiagnostics();
    EXPECT_EQ(defaults.stringValue(Keys::requestedSettingsSection.key()), QStringLiteral("Diagnostics"));
    EXPECT_EQ(settingsOpened, 1);
    EXPECT_TRUE(diagnostics.wait(1000));
    EXPECT_TRUE(badge->popover()->isVisible()) << "Open Diagnostics and Copy Error leave the popover open";
}

TEST_F(UpdateBadgeTest, LaterHidesTheBadgeAndInstallingClosesThePopover)
{
    make();
    ready(QStringLiteral("2.0"));
    badge->popover()->showUnder(badge.get());
    // Later is stored as the version put off, 2.0, and not as a general switch.
    button("toolbar.update_badge.defer")->click();
    EXPECT_TRUE(badge->isHidden());
    EXPECT_FALSE(badge->popover()->isVisible());
    EXPECT_EQ(defaults.stringValue(Keys::updaterSnoozedVersion.key()), QStringLiteral("2.0"));

    // A newer version than the one put off brings the badge back.
    ready(QStringLiteral("2.1"));
    badge->popover()->showUnder(badge.get());
    updater->installAndRelaunch(); // saving: the popover stays
    EXPECT_EQ(model->badgeTitle(), QStringLiteral("Saving before update"));
    EXPECT_TRUE(badge->popover()->isVisible());
    settle(); // the flush ends: installing
    EXPECT_EQ(model->displayState(), State::installing);
    EXPECT_FALSE(badge->popover()->isVisible());
}

TEST_F(UpdateBadgeTest, OnlyAReadyBadgeWithMotionAllowedPulses)
{
    make();
    // Undoes the fixture's setting, so that the phase alone decides in the next two checks:
    // downloading does not pulse, ready does.
    motion.setReduceMotion(false);
    engine.delegate->downloadStarting(UpdateItem{QStringLiteral("2.0"), std::nullopt, false});
    EXPECT_FALSE(badge->isPulsing());
    ready(QStringLiteral("2.0"));
    EXPECT_TRUE(badge->isPulsing());
    // The change has to act on a pulse already running: it stops at once and the badge returns to
    // its normal size instead of freezing at some point of the movement.
    motion.setReduceMotion(true);
    EXPECT_FALSE(badge->isPulsing());
    EXPECT_EQ(badge->scale(), 1.0);
}

TEST_F(UpdateBadgeTest, TheUpdatedVersionsNotesMatchExactlyAndDoneMarksThemSeen)
{
    const auto label = [this](const char *id) { return badge->popover()->findChild<QLabel *>(QLatin1String(id)); };
    // The note's version differs from the running 2.0b1 only in the case of one letter.
    notes = {{QStringLiteral("2.0B1"), QStringLiteral("2025-03-01"), QStringLiteral("<p>Other</p>")}};
    make(QStringLiteral("2.0b1"), QStringLiteral("1.9"));
    EXPECT_EQ(model->badgeTitle(), QStringLiteral("Updated to 2.0b1"));
    EXPECT_FALSE(model->matchingNote()) << "letter case differs";
    badge->popover()->showUnder(badge.get());
    // Without a matching note the popover falls back to a general sentence and hides the summary.
    // With one it is the other way round, as checked further down.
    EXPECT_EQ(label("toolbar.update_badge.detail")->text(), QStringLiteral("The update was installed successfully."));
    EXPECT_FALSE(label("toolbar.update_badge.summary")->isVisible());

    // make() replaces the updater first, while an old model and badge would still refer to it, so
    // these are released beforehand, the dependent ones first.
    badge.reset();
    model.reset();
    whatsNew.reset();
    updater.reset();
    // Added behind the near match, so the right note is found by its exact version and not by
    // being first in the list.
    notes.append({QStringLiteral("2.0b1"), QStringLiteral("2025-03-07"), QStringLiteral("<p>Faster save</p>")});
    // Writes 1.9 as the last launched version again, so this second start also counts as an
    // update.
    make(QStringLiteral("2.0b1"), QStringLiteral("1.9"));
    ASSERT_TRUE(model->matchingNote());
    EXPECT_EQ(model->matchingNote()->notesHTML, QStringLiteral("<p>Faster save</p>"));
    badge->popover()->showUnder(badge.get());
    EXPECT_EQ(label("toolbar.update_badge.summary")->text(), QStringLiteral("Faster save"));
    EXPECT_FALSE(label("toolbar.update_badge.detail")->isVisible());

    EXPECT_TRUE(whatsNew->hasUnread());
    // One click has two effects: it stores the running version as the last one whose notes were
    // seen, and as the update acknowledged, which hides the badge.
    button("toolbar.update_badge.done")->click();
    EXPECT_FALSE(whatsNew->hasUnread());
    EXPECT_EQ(defaults.stringValue(Keys::lastSeenWhatsNewVersion.key()), QStringLiteral("2.0b1"));
    EXPECT_TRUE(badge->isHidden());
    EXPECT_EQ(defaults.stringValue(Keys::updaterAcknowledgedVersion.key()), QStringLiteral("2.0b1"));
}

// The badge in its faces and the popover ready and updated, light and dark.
TEST_F(UpdateBadgeTest, Pictures)
{
    struct Case
    {
        const char *name;
        std::function<void()> prepare;
        bool popover;
    };
    // Each prepare function runs after make() and brings the badge into its state. The two updated
    // cases do nothing, because starting 2.0 after 1.9 already gives that state. The last field
    // chooses whether the popover or the badge is drawn.
    const Case cases[] = {
        {"update-badge-downloading",
         [this] {
             engine.delegate->updateFound(UpdateItem{QStringLiteral("2.0"), std::nullopt, false});
         },
         false},
        {"update-badge-ready", [this] { ready(QStringLiteral("2.0")); }, false},
        {"update-badge-error",
         [this] { fail(QStringLiteral("The downloaded update does not match its signed digest.")); }, false},
        {"update-badge-updated", [] {}, false},
        {"update-popover-ready", [this] { ready(QStringLiteral("2.0")); }, true},
        {"update-popover-updated", [] {}, true},
    };
    notes = {{QStringLiteral("2.0"), QStringLiteral("2025-03-07"),
              QStringLiteral("<h2>What's new</h2><ul><li>Faster save</li><li>Matters open "
                             "in their own window</li></ul>")}};
    for (const Case &c : cases) {
        for (const RenderAppearance appearance : {RenderAppearance::light, RenderAppearance::dark}) {
            // Kept so that the application's palette can be put back after each picture. The
            // switch comes before make(), so the badge is built in the colours it is drawn in.
            const QPalette before = QApplication::palette();
            QApplication::setPalette(appearance == RenderAppearance::dark ? ReferencePictures::darkPalette()
                                                                          : ReferencePictures::lightPalette());
            defaults.remove(Keys::updaterAcknowledgedVersion.key());
            make(QStringLiteral("2.0"), QStringLiteral("1.9"));
            // make() leaves an unacknowledged update from 1.9 to 2.0. That is what the updated
            // pictures show; for the others it is acknowledged first, so that only the prepared
            // state counts.
            if (QLatin1String(c.name) != QLatin1String("update-badge-updated")
                && QLatin1String(c.name) != QLatin1String("update-popover-updated"))
                updater->acknowledgeRecentUpdate();
            c.prepare();
            QWidget *shown = badge.get();
            if (c.popover) {
                // The popover is drawn without having been opened under the badge, so its content
                // is brought up to date by hand.
                badge->popover()->refresh();
                shown = badge->popover();
            } else {
                // The badge stands in no layout here that would give it a size, so it takes the
                // one it asks for.
                badge->resize(badge->sizeHint());
            }
            const QString name = QLatin1String(c.name)
                + (appearance == RenderAppearance::dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
            EXPECT_TRUE(matchesReference(renderInAppearance(*shown, QLatin1String(c.name), appearance), name));
            QApplication::setPalette(before);
            // Clears what refers to the updater before the next make() replaces it. The notes
            // store can stay, since by then no model uses it and make() puts a new one in its
            // place.
            badge.reset();
            model.reset();
            updater.reset();
        }
    }
}

} // namespace
