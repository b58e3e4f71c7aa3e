/*
 * Checks how AppRouter decides which sheet and workspace are shown, and how
 * OpenMatterWindowsRegistry counts the open windows of each matter number. The router tests change
 * state through its calls and then read it back, with attention to what one change does to the
 * rest: a sheet can block or replace another, and opening a workspace dismisses an ordinary sheet.
 * Both classes also hand out a pending section once and then forget it.
 */
#include "TestEnvironment.h"

#include "appmodel/AppRouter.h"
#include "appmodel/OpenMatterWindowsRegistry.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using Sheet = AppRouter::Sheet;

TEST(AppRouterTest, AStartupSheetBlocksEveryOtherSheetAndTheWorkspaceButNotAnotherStartupSheet)
{
    AppRouter router;
    router.present(Sheet::termsAcceptance());
    // The error and the preselection are set beforehand so the test can tell that the blocked
    // calls left them alone, rather than clearing them on the way to being refused.
    router.setMatterOpenError(QStringLiteral("earlier"));
    router.setPendingPrecedentPreselection(QStringLiteral("Will"));
    bool called = false;

    router.present(Sheet::newMatter(std::nullopt, QStringLiteral("estate")));
    router.presentNewDocument(QStringLiteral("/m/1"), QStringLiteral("Letter"));
    router.presentMatterPicker(QStringLiteral("T"), QStringLiteral("P"), [&called](const QString &) { called = true; });
    router.openWorkspace(QStringLiteral("/m/1"), MatterSection::documents);

    EXPECT_EQ(router.presentedSheet(), Sheet::termsAcceptance());
    EXPECT_FALSE(router.workspace());
    EXPECT_EQ(router.matterOpenError(), QStringLiteral("earlier"));
    EXPECT_EQ(router.pendingPrecedentPreselection(), QStringLiteral("Will"));
    EXPECT_TRUE(router.matterPickerCallbacks().isEmpty()); // the blocked picker keeps nothing behind
    EXPECT_FALSE(called);

    router.present(Sheet::onboarding());
    EXPECT_EQ(router.presentedSheet(), Sheet::onboarding());
    // Clearing the sheet directly works even for a startup sheet, and it lifts the block for the
    // ordinary sheets that follow.
    router.setPresentedSheet(std::nullopt);
    router.present(Sheet::templateTest());
    router.present(Sheet::validationResults()); // an ordinary sheet replaces another
    EXPECT_EQ(router.presentedSheet(), Sheet::validationResults());
}

TEST(AppRouterTest, APickerLeavingTheScreenDropsItsCallbackUncalled)
{
    AppRouter router;
    int calls = 0;
    router.presentMatterPicker(QStringLiteral("A"), QStringLiteral("a"), [&calls](const QString &) { ++calls; });
    // A copy is taken because the router's own sheet is replaced further down, while this picker's
    // id is still needed to look up its callback.
    const Sheet first = *router.presentedSheet();
    ASSERT_EQ(router.matterPickerCallbacks().size(), 1);

    router.setPresentedSheet(first); // the same picker again keeps its callback
    EXPECT_TRUE(router.matterPickerCallbacks().contains(first.picker().id));

    // A new picker takes the place of the first, so the first callback goes and just the second is
    // kept.
    router.presentMatterPicker(QStringLiteral("B"), QStringLiteral("b"), [&calls](const QString &) { ++calls; });
    const Sheet second = *router.presentedSheet();
    EXPECT_FALSE(router.matterPickerCallbacks().contains(first.picker().id));
    EXPECT_TRUE(router.matterPickerCallbacks().contains(second.picker().id));
    EXPECT_NE(first.id(), second.id());

    router.setPresentedSheet(std::nullopt);
    EXPECT_TRUE(router.matterPickerCallbacks().isEmpty());
    EXPECT_EQ(calls, 0);
}

TEST(AppRouterTest, OpeningAWorkspaceDismissesAnOrdinarySheetAndClearsTheError)
{
    AppRouter router;
    router.present(Sheet::newMatter(QStringLiteral("/root"), std::nullopt));
    router.setMatterOpenError(QStringLiteral("No local folder"));

    router.openWorkspace(QStringLiteral("/m/1"));

    EXPECT_FALSE(router.presentedSheet());
    EXPECT_FALSE(router.matterOpenError());
    ASSERT_TRUE(router.hasWorkspace());
    EXPECT_EQ(router.workspace()->folder, QStringLiteral("/m/1"));
    // Opened without a section, the route has none pending.
    EXPECT_FALSE(router.workspace()->pendingSection);
}

class AppRouterFolderTest : public TempFolderTest
{ };

TEST_F(AppRouterFolderTest, ThePendingSectionIsConsumedOnceForAnEquivalentFolder)
{
    const QString folder = path(QStringLiteral("Matters/2024-001 Smith"));
    QDir().mkpath(folder);
    // The link gives the folder a second path whose text has nothing in common with the first, so
    // comparing cleaned-up strings would not be enough to match it.
    QFile::link(folder, path(QStringLiteral("link")));
    AppRouter router;
    router.openWorkspace(folder, MatterSection::invoices);

    EXPECT_FALSE(router.consumePendingSection(path(QStringLiteral("Matters/other"))));
    for (const QString &equivalent :
         QStringList{QString(folder + QStringLiteral("/")), path(QStringLiteral("Matters/./2024-001 Smith")),
                     path(QStringLiteral("link"))}) {
        // The route is set again in each round because the previous round used up its section.
        router.setWorkspace(
            AppRouter::MatterWorkspaceRoute{.folder = folder, .pendingSection = MatterSection::invoices});
        EXPECT_EQ(router.consumePendingSection(equivalent), MatterSection::invoices) << equivalent.toStdString();
        EXPECT_FALSE(router.consumePendingSection(equivalent));
    }
    // Consuming clears the section but leaves the workspace open on its folder as first written.
    EXPECT_EQ(router.workspace()->folder, folder);
}

TEST(AppRouterTest, ObservedPropertiesNotifyOnlyOnChange)
{
    AppRouter router;
    QSignalSpy destination(&router, &AppRouter::destinationChanged);
    QSignalSpy palette(&router, &AppRouter::paletteRequestChanged);
    QSignalSpy sheet(&router, &AppRouter::presentedSheetChanged);

    // The router starts on the dashboard, so this call changes nothing and the move to leads gives
    // the single signal.
    router.setDestination(SidebarDestination::dashboard);
    router.setDestination(SidebarDestination::leads);
    // Each request carries a new id and so counts as a change, giving two signals. The two equal
    // sheets below give one.
    router.setPaletteRequest(QUuid::createUuid());
    router.setPaletteRequest(QUuid::createUuid());
    router.present(Sheet::templateTest());
    router.present(Sheet::templateTest());

    EXPECT_EQ(destination.count(), 1);
    EXPECT_EQ(palette.count(), 2);
    EXPECT_EQ(sheet.count(), 1);
}

TEST(AppRouterTest, SidebarDestinationsByRawValue)
{
    EXPECT_EQ(fromRawValue<SidebarDestination>(QStringLiteral("dashboard")), SidebarDestination::dashboard);
    EXPECT_EQ(fromRawValue<SidebarDestination>(QStringLiteral("reference")), SidebarDestination::reference);
    // Raw values are matched with case, so a capital letter finds nothing.
    EXPECT_FALSE(fromRawValue<SidebarDestination>(QStringLiteral("Dashboard")));
    EXPECT_EQ(allCases<SidebarDestination>().size(), 4);
}

TEST(OpenMatterWindowsRegistryTest, CountsWindowsPerNumberAndForgetsTheLast)
{
    OpenMatterWindowsRegistry registry;
    QSignalSpy counts(&registry, &OpenMatterWindowsRegistry::openCountsChanged);
    // Closing a number that is not open is ignored: no signal, and no count below zero.
    registry.windowClosed(QStringLiteral("2024-001")); // never opened
    EXPECT_EQ(counts.count(), 0);

    registry.windowOpened(QStringLiteral("2024-001"));
    registry.windowShowsFolder(QStringLiteral("2024-001"), QStringLiteral("/m/2024-001"));
    registry.windowOpened(QStringLiteral("2024-001"));
    EXPECT_EQ(registry.openCount(QStringLiteral("2024-001")), 2);
    registry.windowClosed(QStringLiteral("2024-001"));
    EXPECT_EQ(registry.openCount(QStringLiteral("2024-001")), 1);
    // One window is still open, so the folder is still known, and the trailing slash does not
    // prevent the match.
    EXPECT_EQ(registry.matterNumberShowingFolder(QStringLiteral("/m/2024-001/")), QStringLiteral("2024-001"));
    registry.windowClosed(QStringLiteral("2024-001"));
    EXPECT_TRUE(registry.openCounts().isEmpty());
    EXPECT_FALSE(registry.matterNumberShowingFolder(QStringLiteral("/m/2024-001")));
    registry.windowClosed(QStringLiteral("2024-001"));
    // Two opens and the two closes that match them make four signals. Recording the folder and the
    // surplus close add none.
    EXPECT_EQ(counts.count(), 4);
}

TEST(OpenMatterWindowsRegistryTest, APendingSectionIsReplacedAndTakenOnce)
{
    OpenMatterWindowsRegistry registry;
    registry.setPendingSection(MatterSection::details, QStringLiteral("7"));
    // The second section for the same number overwrites the first instead of queuing behind it, so
    // estate is returned once and then nothing.
    registry.setPendingSection(MatterSection::estate, QStringLiteral("7"));
    EXPECT_EQ(registry.consumePendingSection(QStringLiteral("7")), MatterSection::estate);
    EXPECT_FALSE(registry.consumePendingSection(QStringLiteral("7")));
}

} // namespace
