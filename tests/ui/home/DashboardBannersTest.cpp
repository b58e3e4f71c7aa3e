/*
 * Checks the missed-reminders and template-validation banners by their titles, their registered
 * controls and their rendered pictures. Reminders reach their banner through a
 * MissedRemindersService, while failures are handed straight to the other banner with setFailures.
 * A behaviour test shows a banner, runs pending events, invokes controls by id and then reads the
 * heading, the service's list or the hidden state. The picture test builds both banners under a
 * light and a dark application palette and compares each rendering with a reference.
 */
#include "FakeClock.h"
#include "HomeTestDoubles.h"
#include "ReferencePicture.h"
#include "RenderCheck.h"
#include "TestEnvironment.h"

#include "foundation/testcontrol/TestControlRegistry.h"
#include "platform/UrlOpener.h"
#include "reminders/MissedRemindersService.h"
#include "reminders/NotificationStateStore.h"
#include "ui/design/MotionPreference.h"
#include "ui/home/MissedRemindersBanner.h"
#include "ui/home/TemplateValidationBanner.h"
#include "ui/screen/WindowScreenContext.h"

#include <QApplication>
#include <QLabel>
#include <QLocale>

#include <gtest/gtest.h>

#include <memory>

using ReferencePictures::matchesReference;

namespace {

// The fixture's clock starts here and reminder ages count back from it, so an age is the same on
// each run: 4320 minutes ago is 02:00 UTC on 27 February.
const QDateTime kBannersNow(QDate(2026, 3, 2), QTime(2, 0), Qt::UTC);

// A positive `minutesAgo` puts the reminder in the past: 180 gives 23:00 UTC on 1 March. The title
// is read as UTF-8, the id and matter number as Latin-1.
ScheduledReminder reminder(const char *id, const char *matter, const char *title, qint64 minutesAgo)
{
    ScheduledReminder made;
    made.notificationIdentifier = QString::fromLatin1(id);
    made.matterNumber = QString::fromLatin1(matter);
    made.title = QString::fromUtf8(title);
    made.body = QStringLiteral("HARPER \u2014 12 Wattle Street");
    made.fireAt = kBannersNow.addSecs(-60 * minutesAgo);
    return made;
}

// The members are filled by position, so the order here must follow the struct's. `cached` decides
// which fallback line the row shows.
TemplateValidationFailure failure(const char *name, bool cached)
{
    return {QString::fromLatin1(name),
            QStringLiteral("Invalid template: the field \u201Csettlement.date\u201D is declared twice. Remove one of "
                           "the two declarations and save matter.json again."),
            cached};
}

class DashboardBannersTest : public TempFolderTest
{
protected:
    // The default locale belongs to the whole process, so it goes back to C here, where it is
    // reset even after a fatal assertion ended the test body.
    void TearDown() override
    {
        QLocale::setDefault(QLocale::c());
        TempFolderTest::TearDown();
    }

    // Invokes a registered control, then lets the banner's new lines come on screen.
    void invoke(const char *id)
    {
        // ASSERT_TRUE leaves only this helper: it keeps an empty entry from being dereferenced,
        // but the calling test records the failure and carries on.
        const auto entry = controls.entry(QLatin1String(id));
        ASSERT_TRUE(entry.has_value()) << id;
        entry->invoke();
        QCoreApplication::processEvents();
    }

    // Reads the service, not the banner's labels, and keeps the service's order, so comparisons
    // check order as well as content.
    QStringList listedIds() const
    {
        QStringList ids;
        for (const ScheduledReminder &one : missed.missedReminders())
            ids.append(one.notificationIdentifier);
        return ids;
    }

    // Returns an empty string when no label of that name is showing.
    QString headingOf(QWidget &banner, const QString &name) const
    {
        QCoreApplication::processEvents();
        // A rebuilt banner leaves its old card hidden until it is deleted.
        for (QLabel *label : banner.findChildren<QLabel *>(name)) {
            // isVisibleTo looks at hiding between the label and the banner, so the answer does not
            // depend on the banner itself being on screen.
            if (label->isVisibleTo(&banner))
                return label->text();
        }
        return QString();
    }

    // Members are built in this order and destroyed in reverse: the store needs the clock, the
    // service needs both, and the window context comes after the four objects it is given.
    FakeClock clock{kBannersNow};
    NotificationStateStore store{path(QStringLiteral("state.json")), clock};
    MissedRemindersService missed{store, clock};
    TestControlRegistry controls{true, clock};
    MotionPreference motion;
    NoUrlOpener opener;
    WindowScreenContext window{WindowScreenContext::Shared{controls, motion, clock, opener}};
    // Matter numbers the missed-reminders banner asked to open, in order.
    QStringList opened;
};

// Covers the step from singular to plural: 1 gives "reminder" and "template", 2 and 3 the plural
// forms.
TEST_F(DashboardBannersTest, HeadingsCountWhatIsListed)
{
    const struct
    {
        int count;
        const char *reminders;
        const char *templates;
    } cases[] = {
        {1, "1 reminder from while you were away", "1 template failed validation"},
        {2, "2 reminders from while you were away", "2 templates failed validation"},
        {3, "3 reminders from while you were away", "3 templates failed validation"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(MissedRemindersBanner::title(c.count), QString::fromUtf8(c.reminders));
        EXPECT_EQ(TemplateValidationBanner::title(c.count), QString::fromUtf8(c.templates));
    }
}

TEST_F(DashboardBannersTest, OpeningAReminderRemovesOnlyItEvenWithoutItsMatter)
{
    MissedRemindersBanner banner(
        missed, [this](const QString &number) { opened.append(number); }, window.context());
    // The service has no reminders yet, and a banner with nothing to list starts hidden.
    EXPECT_TRUE(banner.isHidden());
    missed.setMissedReminders({reminder("r1", "2025-00001", "Settlement in 7 days", 5),
                               reminder("r2", "2099-99999", "Finance approval due", 180),
                               reminder("r3", "2025-00002", "Cooling-off ends tomorrow", 3 * 24 * 60)});
    banner.show();
    QCoreApplication::processEvents();
    // The banner was built over an empty list, so a count of 3 shows that it follows changes made
    // in the service afterwards.
    EXPECT_EQ(headingOf(banner, QStringLiteral("dashboard.missed_reminders_banner.title")),
              QStringLiteral("3 reminders from while you were away"));

    // A matter number without a folder: the opening road reports it; the reminder goes all the same.
    invoke("dashboard.missed_reminder.r2");
    EXPECT_EQ(opened, QStringList{QStringLiteral("2099-99999")});
    EXPECT_EQ(listedIds(), (QStringList{QStringLiteral("r1"), QStringLiteral("r3")}));
    invoke("dashboard.missed_reminder.dismiss.r1");
    EXPECT_EQ(listedIds(), QStringList{QStringLiteral("r3")});
    // Still the one number from r2: dismissing r1 removes it without opening its matter.
    EXPECT_EQ(opened.size(), 1);

    invoke("dashboard.missed_reminders.dismiss_all");
    EXPECT_TRUE(missed.missedReminders().isEmpty());
    // Taking away the last reminder, r3, hides the banner although the test had shown it.
    EXPECT_TRUE(banner.isHidden());
}

TEST_F(DashboardBannersTest, ValidationRowsSayWhatStandsInAndRetryReloads)
{
    // The template manager's part: each load publishes the failures it found.
    QList<QList<TemplateValidationFailure>> loads{{failure("Estate", false)}, {}};
    // The retry callback needs the banner, which cannot exist before its callback is passed in.
    // The pointer is filled right after construction, before a retry can run.
    TemplateValidationBanner *shown = nullptr;
    int reloads = 0;
    TemplateValidationBanner banner(
        [&] {
            ++reloads;
            // takeFirst needs a list that is not empty, so `loads` must hold one entry for each
            // retry the test invokes: two here.
            shown->setFailures(loads.takeFirst());
        },
        window.context());
    shown = &banner;
    banner.setFailures({failure("Conveyancing", true), failure("Estate", false)});
    banner.show();
    QCoreApplication::processEvents();
    // The rows come in the order the failures were set: Conveyancing has a cached copy, Estate has
    // none.
    QStringList fallbacks;
    for (QLabel *label : banner.findChildren<QLabel *>(QStringLiteral("fallback"))) {
        if (label->isVisibleTo(&banner))
            fallbacks.append(label->text());
    }
    EXPECT_EQ(fallbacks,
              (QStringList{QStringLiteral("Using stale cached copy"),
                           QStringLiteral("No cached fallback available \u2014 fields and calendar may be "
                                          "missing")}));
    EXPECT_TRUE(controls.entry(QStringLiteral("dashboard.template_validation_banner")).has_value());

    // The first retry publishes one failure, leaving Estate in a heading of 1; the second
    // publishes an empty list, which hides the banner.
    invoke("dashboard.template_validation_banner.retry");
    EXPECT_EQ(headingOf(banner, QStringLiteral("dashboard.template_validation_banner.title")),
              QStringLiteral("1 template failed validation"));
    invoke("dashboard.template_validation_banner.retry");
    EXPECT_EQ(reloads, 2);
    EXPECT_TRUE(banner.isHidden());
}

TEST_F(DashboardBannersTest, ReferencePictures)
{
    // Set before the banners are built, so that text formatted by the default locale does not vary
    // with the machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::Australia));
    missed.setMissedReminders({reminder("r1", "2025-00001", "Settlement in 7 days", 5),
                               reminder("r2", "2025-00002", "Cooling-off ends tomorrow", 3 * 24 * 60)});
    for (const RenderAppearance appearance : {RenderAppearance::light, RenderAppearance::dark}) {
        const QString suffix =
            appearance == RenderAppearance::dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        // The palette is shared by the whole application. It is set before the banners are built
        // and put back before the comparisons.
        const QPalette previous = QApplication::palette();
        QApplication::setPalette(appearance == RenderAppearance::dark ? ReferencePictures::darkPalette()
                                                                      : ReferencePictures::lightPalette());
        MissedRemindersBanner reminders(missed, {}, window.context());
        TemplateValidationBanner templates({}, window.context());
        templates.setFailures({failure("Conveyancing", true), failure("Estate", false)});
        // The casts give the braced list one element type. The width is fixed first so that
        // adjustSize works out the height for 640 pixels.
        for (QWidget *banner : {static_cast<QWidget *>(&reminders), static_cast<QWidget *>(&templates)}) {
            banner->setFixedWidth(640);
            banner->adjustSize();
            banner->show();
        }
        QCoreApplication::processEvents();
        const QImage missedImage =
            renderInAppearance(reminders, QStringLiteral("dashboard-missed-reminders"), appearance);
        const QImage validationImage =
            renderInAppearance(templates, QStringLiteral("dashboard-template-validation"), appearance);
        QApplication::setPalette(previous);
        EXPECT_TRUE(matchesReference(missedImage, QStringLiteral("dashboard-missed-reminders") + suffix));
        EXPECT_TRUE(matchesReference(validationImage, QStringLiteral("dashboard-template-validation") + suffix));
    }
}

} // namespace
