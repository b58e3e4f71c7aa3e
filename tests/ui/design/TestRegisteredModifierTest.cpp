#include "FakeClock.h"

#include "foundation/testcontrol/TestControlRegistry.h"
#include "ui/design/TestRegisteredModifier.h"

#include <QAccessible>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>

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

// The identifier is for tests and the control socket; a screen reader reads the control's own words.
TEST(TestRegisteredModifierTest, AScreenReaderReadsTheControlsWordsNotItsIdentifier)
{
    TestControlRegistry registry(true, Clock::shared());
    QWidget window;
    auto *texted = new QPushButton(QStringLiteral("&New Matter"), &window);
    auto *named = new QToolButton(&window);
    named->setAccessibleName(QStringLiteral("Toggle critical dates inspector"));
    named->setToolTip(QStringLiteral("Show critical dates (Ctrl+Alt+I)"));
    auto *iconOnly = new QToolButton(&window);
    iconOnly->setToolTip(QStringLiteral("Refresh"));
    auto *field = new QLineEdit(&window);
    field->setPlaceholderText(QStringLiteral("Search matters"));
    auto *later = new QToolButton(&window);
    const struct
    {
        QWidget *control;
        const char *id;
        const char *spoken;
    } cases[] = {
        {texted, "dashboard.new_matter", "New Matter"},
        {named, "matter.header.critical_dates", "Toggle critical dates inspector"},
        {iconOnly, "leads.refresh", "Refresh"},
        {field, "matters.filter", "Search matters"},
        {later, "leads.practitioners", ""},
    };
    for (const auto &row : cases)
        TestRegisteredModifier::attach(row.control, QLatin1String(row.id), TestControlKind::button, {}, &registry);
    window.show();
    for (const auto &row : cases) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(row.control->objectName(), QLatin1String(row.id));
        EXPECT_TRUE(registry.entry(QLatin1String(row.id)));
        EXPECT_EQ(QAccessible::queryAccessibleInterface(row.control)->text(QAccessible::Name),
                  QLatin1String(row.spoken));
    }
    // A tooltip given later names the control then, and a new one renames it; an owner's own name
    // stands.
    later->setToolTip(QStringLiteral("Practitioner"));
    EXPECT_EQ(later->accessibleName(), QStringLiteral("Practitioner"));
    later->setToolTip(QStringLiteral("Filter by practitioner"));
    EXPECT_EQ(later->accessibleName(), QStringLiteral("Filter by practitioner"));
    later->setAccessibleName(QStringLiteral("Practitioners"));
    later->setToolTip(QStringLiteral("All practitioners"));
    EXPECT_EQ(later->accessibleName(), QStringLiteral("Practitioners"));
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

TEST(TestRegisteredModifierTest, TypesIntoALineEditKeyByKeyAndReadsAndPicturesControls)
{
    FakeClock clock;
    TestControlRegistry registry(true, clock);
    QWidget window;
    auto *field = new QLineEdit(&window);
    auto *toggle = new QCheckBox(QStringLiteral("Pinned"), &window);
    auto *button = new QPushButton(QStringLiteral("Open"), &window);
    TestRegisteredModifier::attach(field, QStringLiteral("picker.search"), TestControlKind::textField, {}, &registry);
    TestRegisteredModifier::attach(toggle, QStringLiteral("picker.pinned"), TestControlKind::button, {}, &registry);
    TestRegisteredModifier::attach(button, QStringLiteral("picker.open"), TestControlKind::button, {}, &registry);
    window.show();

    // Every character arrives as a key, so the field's edits and its Return are what typing gives.
    QStringList edits;
    QObject::connect(field, &QLineEdit::textEdited, field, [&](const QString &text) { edits.append(text); });
    QSignalSpy returns(field, &QLineEdit::returnPressed);
    field->setText(QStringLiteral("Jo"));
    const TestControlEntry search = *registry.entry(QStringLiteral("picker.search"));
    ASSERT_TRUE(search.access.type);
    search.access.type(QStringLiteral("n S\n"));
    EXPECT_EQ(edits, (QStringList{QStringLiteral("Jon"), QStringLiteral("Jon "), QStringLiteral("Jon S")}));
    EXPECT_EQ(returns.size(), 1);
    EXPECT_EQ(search.access.read().text, QStringLiteral("Jon S"));
    EXPECT_EQ(search.access.read().isVisible, true);

    // Only line edits are typed into; a checkable button reports its state, a plain one its title.
    EXPECT_FALSE(registry.entry(QStringLiteral("picker.pinned"))->access.type);
    toggle->setChecked(true);
    const TestControlReading pinned = registry.entry(QStringLiteral("picker.pinned"))->access.read();
    EXPECT_EQ(pinned.text, QStringLiteral("Pinned"));
    EXPECT_EQ(pinned.checked, true);
    const TestControlReading open = registry.entry(QStringLiteral("picker.open"))->access.read();
    EXPECT_EQ(open.text, QStringLiteral("Open"));
    EXPECT_FALSE(open.checked);

    QTemporaryDir folder;
    const QString picture = folder.filePath(QStringLiteral("open.png"));
    EXPECT_EQ(registry.entry(QStringLiteral("picker.open"))->access.grab(picture), std::nullopt);
    EXPECT_EQ(QImage(picture).size(), button->size() * button->devicePixelRatio());

    // Once the widget is gone, the accessors do nothing.
    const TestControlAccess access = TestRegisteredModifier::accessFor(button);
    delete button;
    EXPECT_FALSE(access.read().text);
    EXPECT_TRUE(access.grab(picture));
}
