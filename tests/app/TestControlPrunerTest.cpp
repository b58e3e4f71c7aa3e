/*
 * Checks that leaving a screen through the AppRouter removes that screen's controls from the
 * TestControlRegistry. The pruner is built on both objects and is never called directly, so each
 * removal follows from a change to the router. The test fills the registry, shows and leaves a
 * sheet, fills it again, then opens and leaves a workspace.
 */
#include "FakeClock.h"

#include "app/TestControlPruner.h"
#include "appmodel/AppRouter.h"
#include "foundation/testcontrol/TestControlRegistry.h"

#include <gtest/gtest.h>

namespace {

TEST(TestControlPrunerTest, AScreenGoingAwayDropsOnlyItsOwnRegistrations)
{
    FakeClock clock;
    AppRouter router;
    TestControlRegistry registry(true, clock);
    TestControlPruner pruner(router, registry);
    const QUuid owner = QUuid::createUuid();
    const QStringList ids{QStringLiteral("new_matter.create"),      QStringLiteral("new_document.generate"),
                          QStringLiteral("onboarding.next"),        QStringLiteral("matter.sidebar.details"),
                          QStringLiteral("matter.header.close"),    QStringLiteral("matter.settlement.generate_pre"),
                          QStringLiteral("settlement.override.ok"), QStringLiteral("dashboard.new_matter")};
    auto registerAll = [&] {
        // All ids share one owner, so what goes and what stays can depend only on the id.
        for (const QString &id : ids)
            registry.registerControl(id, TestControlKind::button, owner, true, {});
    };
    auto remaining = [&] {
        QStringList left = registry.entries().keys();
        left.sort();
        return left;
    };
    registerAll();

    // Showing a sheet removes nothing; dismissing it removes its prefix and nothing else.
    router.present(AppRouter::Sheet::newDocument(std::nullopt));
    EXPECT_EQ(registry.entries().size(), ids.size());
    router.setPresentedSheet(std::nullopt);
    EXPECT_FALSE(remaining().contains(QStringLiteral("new_document.generate")));
    EXPECT_EQ(registry.entries().size(), ids.size() - 1);

    registerAll();
    router.openWorkspace(QStringLiteral("/m/2026-00001 - Ashby"));
    router.setWorkspace(std::nullopt);
    // Leaving the workspace takes four of the eight: three ids under "matter." and
    // "settlement.override.ok". The sorted list makes the comparison independent of key order.
    EXPECT_EQ(remaining(),
              (QStringList{QStringLiteral("dashboard.new_matter"), QStringLiteral("new_document.generate"),
                           QStringLiteral("new_matter.create"), QStringLiteral("onboarding.next")}));
}

} // namespace
