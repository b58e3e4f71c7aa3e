#include "FakeClock.h"

#include "foundation/testcontrol/TestControlRegistry.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

class TestControlRegistryTest : public ::testing::Test
{
protected:
    FakeClock m_clock;
    TestControlRegistry m_registry{true, m_clock};
    QSignalSpy m_changes{&m_registry, &TestControlRegistry::entriesChanged};
};

TEST_F(TestControlRegistryTest, RegistrationWritesTheEntryAndKeepsItsAction)
{
    const QUuid owner = QUuid::createUuid();
    int performed = 0;
    m_registry.registerControl(QStringLiteral("dashboard.new_matter"), TestControlKind::button, owner, true,
                               [&] { ++performed; });

    const auto entry = m_registry.entry(QStringLiteral("dashboard.new_matter"));
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->id, QStringLiteral("dashboard.new_matter"));
    EXPECT_EQ(entry->kind, TestControlKind::button);
    EXPECT_EQ(entry->ownerToken, owner);
    EXPECT_TRUE(entry->isEnabled);
    EXPECT_EQ(entry->lastUpdatedAt, m_clock.now());
    entry->invoke();
    EXPECT_EQ(performed, 1);
    EXPECT_EQ(m_changes.count(), 1);
}

TEST_F(TestControlRegistryTest, LaterInstanceWinsAndSurvivesTheEarlierOnesDeparture)
{
    const QString id = QStringLiteral("matter.settlement.generate_pre");
    const QUuid first = QUuid::createUuid();
    const QUuid second = QUuid::createUuid();
    m_registry.registerControl(id, TestControlKind::action, first, true, [] {});
    m_registry.registerControl(id, TestControlKind::action, second, true, [] {});

    m_registry.unregister(id, first);
    ASSERT_TRUE(m_registry.entry(id).has_value());
    EXPECT_EQ(m_registry.entry(id)->ownerToken, second);
    EXPECT_EQ(m_changes.count(), 2);

    m_registry.unregister(id, second);
    EXPECT_FALSE(m_registry.entry(id).has_value());
    EXPECT_EQ(m_changes.count(), 3);
    m_registry.unregister(QStringLiteral("never.registered"), second);
    EXPECT_EQ(m_changes.count(), 3);
}

TEST_F(TestControlRegistryTest, EnabledStateChangeRewritesTheEntry)
{
    const QString id = QStringLiteral("prefs.notion.save_token");
    const QUuid owner = QUuid::createUuid();
    m_registry.registerControl(id, TestControlKind::button, owner, true, [] {});
    m_clock.advance(2s);
    m_registry.registerControl(id, TestControlKind::button, owner, false, [] {});

    EXPECT_FALSE(m_registry.entry(id)->isEnabled);
    EXPECT_EQ(m_registry.entry(id)->lastUpdatedAt, m_clock.now());
    EXPECT_EQ(m_registry.entry(id)->ownerToken, owner);

    // A write after a prune brings the entry back.
    m_registry.unregisterAll(QStringLiteral("prefs."));
    m_registry.registerControl(id, TestControlKind::button, owner, true, [] {});
    EXPECT_TRUE(m_registry.entry(id).has_value());
}

TEST_F(TestControlRegistryTest, PruningByPrefixKeepsOtherAreas)
{
    for (const char *id : {"matter.sidebar.notes", "matter.header.close", "matter.header.open_folder",
                           "dashboard.new_matter", "dashboard.toggle_pin.2025-0001", "matterx.other"})
        m_registry.registerControl(QLatin1String(id), TestControlKind::button, QUuid::createUuid(), true, [] {});
    m_changes.clear();

    m_registry.unregisterAll(QStringLiteral("matter.sidebar."));
    m_registry.unregisterAll(QStringLiteral("matter.header."));
    m_registry.unregisterAll(QStringLiteral("settlement.override."));

    QStringList left = m_registry.entries().keys();
    left.sort();
    EXPECT_EQ(left,
              (QStringList{QStringLiteral("dashboard.new_matter"), QStringLiteral("dashboard.toggle_pin.2025-0001"),
                           QStringLiteral("matterx.other")}));
    EXPECT_EQ(m_changes.count(), 2); // a prune that removes nothing changes nothing
}

TEST(TestControlRegistryDisabledTest, StaysEmptyWithoutTestMode)
{
    FakeClock clock;
    TestControlRegistry registry(false, clock);
    QSignalSpy changes(&registry, &TestControlRegistry::entriesChanged);
    const QUuid owner = QUuid::createUuid();
    for (int i = 0; i < 3; ++i)
        registry.registerControl(QStringLiteral("dashboard.new_matter"), TestControlKind::button, owner, i % 2, [] {});
    registry.unregister(QStringLiteral("dashboard.new_matter"), owner);
    registry.unregisterAll(QStringLiteral("dashboard."));

    EXPECT_FALSE(registry.enabled());
    EXPECT_TRUE(registry.entries().isEmpty());
    EXPECT_EQ(changes.count(), 0);
}

TEST(TestControlKindTest, ReadsAndWritesItsText)
{
    const struct
    {
        TestControlKind kind;
        const char *text;
    } cases[] = {
        {TestControlKind::button, "button"},       {TestControlKind::menuItem, "menuItem"},
        {TestControlKind::sheet, "sheet"},         {TestControlKind::action, "action"},
        {TestControlKind::textField, "textField"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(rawValue(c.kind), QLatin1String(c.text));
        EXPECT_EQ(fromRawValue<TestControlKind>(QString::fromLatin1(c.text)), c.kind);
    }
    for (const char *unknown : {"Button", "menuitem", "", "toggle"})
        EXPECT_FALSE(fromRawValue<TestControlKind>(QString::fromLatin1(unknown)).has_value()) << unknown;
}
