#include "FakeClock.h"

#include "foundation/testcontrol/TestControlRegistry.h"
#include "ui/design/TestRegisteredModifier.h"

#include <QPushButton>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
const QString kNewMatter = QStringLiteral("dashboard.new_matter");
}

TEST(TestRegisteredModifierTest, RegistersWhileOnScreenAndTracksEnabledState)
{
    FakeClock clock;
    TestControlRegistry registry(true, clock);
    QWidget window;
    auto *button = new QPushButton(&window);
    int invoked = 0;
    auto *modifier = TestRegisteredModifier::attach(
        button, kNewMatter, TestControlKind::button, [&] { ++invoked; }, &registry);
    EXPECT_EQ(button->objectName(), kNewMatter);
    EXPECT_EQ(button->accessibleName(), kNewMatter);
    EXPECT_FALSE(registry.entry(kNewMatter));

    window.show();
    auto entry = registry.entry(kNewMatter);
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->isEnabled);
    EXPECT_EQ(entry->ownerToken, modifier->ownerToken());
    entry->invoke();
    EXPECT_EQ(invoked, 1);

    const QDateTime firstWrite = entry->lastUpdatedAt;
    clock.advance(5s);
    button->setEnabled(false);
    entry = registry.entry(kNewMatter);
    ASSERT_TRUE(entry);
    EXPECT_FALSE(entry->isEnabled);
    EXPECT_EQ(entry->ownerToken, modifier->ownerToken());
    EXPECT_GT(entry->lastUpdatedAt, firstWrite);

    button->hide();
    EXPECT_FALSE(registry.entry(kNewMatter));
}

TEST(TestRegisteredModifierTest, LaterInstanceKeepsItsEntryWhenTheEarlierLeaves)
{
    TestControlRegistry registry(true, Clock::shared());
    QWidget window;
    auto *first = new QPushButton(&window);
    auto *second = new QPushButton(&window);
    second->hide();
    TestRegisteredModifier::attach(
        first, kNewMatter, TestControlKind::button, [] {}, &registry);
    auto *secondModifier = TestRegisteredModifier::attach(
        second, kNewMatter, TestControlKind::button, [] {}, &registry);
    window.show();

    second->show();
    first->hide();
    delete first;
    ASSERT_TRUE(registry.entry(kNewMatter));
    EXPECT_EQ(registry.entry(kNewMatter)->ownerToken, secondModifier->ownerToken());

    delete second;
    EXPECT_FALSE(registry.entry(kNewMatter));
}

TEST(TestRegisteredModifierTest, DisabledRegistryStaysEmpty)
{
    TestControlRegistry registry(false, Clock::shared());
    QPushButton button;
    TestRegisteredModifier::attach(
        &button, kNewMatter, TestControlKind::button, [] {}, &registry);
    button.show();
    button.setEnabled(false);
    EXPECT_TRUE(registry.entries().isEmpty());
}
