#include "ReferencePicture.h"
#include "RenderCheck.h"
#include "TestEnvironment.h"

#include "foundation/settings/UserDefaultKeys.h"
#include "foundation/settings/UserDefaults.h"
#include "foundation/testcontrol/TestControlRegistry.h"
#include "system/WhatsNewStore.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/MotionPreference.h"
#include "ui/home/WhatsNewButton.h"

#include <QLabel>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class WhatsNewButtonTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        motion.setReduceMotion(true);
    }

    // A store whose notes were last seen at `seen`, running 1.10.0.
    std::unique_ptr<WhatsNewStore> store(const QString &seen, QList<WhatsNewEntry> entries = threeEntries())
    {
        defaults().setString(UserDefaultKeys::lastSeenWhatsNewVersion.key(), seen);
        return std::make_unique<WhatsNewStore>(defaults(), std::move(entries), QStringLiteral("1.10.0"));
    }

    static QList<WhatsNewEntry> threeEntries()
    {
        return {WhatsNewEntry{QStringLiteral("1.10.0"), QStringLiteral("2025-03-07"),
                              QStringLiteral("<h2>1.10.0</h2><p>Save is <strong>faster</strong> &amp; safer.</p>"
                                             "<p>Matters open from the dashboard's key dates.</p>")},
                WhatsNewEntry{QStringLiteral("1.9.0"), QStringLiteral("March 2025"),
                              QStringLiteral("<p>Reminders for &lt;b&gt;every&lt;/b&gt; matter.</p>")},
                WhatsNewEntry{QStringLiteral("1.8.0"), QStringLiteral("2025-01-02"), QStringLiteral("<p>Older.</p>")}};
    }

    QStringList texts(const QWidget &popover, const QString &name) const
    {
        QStringList found;
        for (const QLabel *label : popover.findChildren<QLabel *>(name))
            found.append(label->text());
        return found;
    }

    MotionPreference motion;
    TestControlRegistry controls{true, clock()};

private:
    static Clock &clock()
    {
        static SystemClock system;
        return system;
    }
};

TEST_F(WhatsNewButtonTest, PressingOpensTheFirstTwoNotesAndMarksThemSeen)
{
    auto notes = store(QStringLiteral("1.9.2"));
    WhatsNewButton button(*notes, motion, &controls);
    button.show();
    EXPECT_EQ(button.accessibleName(), QStringLiteral("What's new (unread)"));
    EXPECT_EQ(button.toolTip(), QStringLiteral("See what's new in this version"));

    ASSERT_TRUE(controls.entry(QStringLiteral("home.whats_new")).has_value());
    controls.entry(QStringLiteral("home.whats_new"))->invoke();
    ASSERT_NE(button.popover(), nullptr);
    EXPECT_TRUE(button.popover()->isVisible());
    EXPECT_EQ(button.accessibleName(), QStringLiteral("What's new"));
    EXPECT_FALSE(notes->hasUnread());
    EXPECT_EQ(defaults().stringValue(UserDefaultKeys::lastSeenWhatsNewVersion.key()), QStringLiteral("1.10.0"));

    EXPECT_EQ(texts(*button.popover(), QStringLiteral("heading")),
              (QStringList{QStringLiteral("1.10.0 \u00B7 7 March 2025"), QStringLiteral("1.9.0 \u00B7 March 2025")}));
    // The feed's text reaches the label escaped: its own tags are shown, never read as markup.
    EXPECT_EQ(texts(*button.popover(), QStringLiteral("notes")),
              (QStringList{QStringLiteral("Save is <b>faster</b> &amp; safer.<br><br>Matters open from the "
                                          "dashboard's key dates."),
                           QStringLiteral("Reminders for &lt;b&gt;every&lt;/b&gt; matter.")}));
    button.popover()->close();
}

TEST_F(WhatsNewButtonTest, NoNotesNoButtonAndALongNoteScrolls)
{
    auto empty = store(QStringLiteral("1.9.2"), {});
    WhatsNewButton hidden(*empty, motion, &controls);
    EXPECT_TRUE(hidden.isHidden());

    QString longNote;
    for (int i = 0; i < 60; ++i)
        longNote += QStringLiteral("<p>Line %1 of a long note.</p>").arg(i);
    auto notes = store(QStringLiteral("1.10.0"),
                       {WhatsNewEntry{QStringLiteral("1.10.0"), QStringLiteral("2025-03-07"), longNote}});
    WhatsNewPopover popover(*notes, &controls, nullptr);
    const QScrollArea *list = popover.findChild<QScrollArea *>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->height(), DesignTokens::size(SizeToken::whatsNewList));
    // The note itself is whole inside the scrolling list.
    EXPECT_GT(list->widget()->sizeHint().height(), DesignTokens::size(SizeToken::whatsNewList));
}

// The capsule unread and read, and the popover of the two newest notes; each drawn light and dark
// as it stands, as when the desktop changes its appearance.
TEST_F(WhatsNewButtonTest, PicturesOfTheButtonUnreadAndReadAndOfThePopover)
{
    auto notes = store(QStringLiteral("1.9.2"));
    WhatsNewButton button(*notes, motion, &controls);
    button.show();
    const auto expectPictures = [](QWidget &shown, const QString &name) {
        for (const RenderAppearance appearance : {RenderAppearance::light, RenderAppearance::dark}) {
            const QString suffix =
                appearance == RenderAppearance::dark ? QStringLiteral("-dark") : QStringLiteral("-light");
            EXPECT_TRUE(
                ReferencePictures::matchesReference(renderInAppearance(shown, name, appearance), name + suffix));
        }
    };
    expectPictures(button, QStringLiteral("whats-new-unread"));

    button.open();
    ASSERT_NE(button.popover(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(button.popover()));
    expectPictures(*button.popover(), QStringLiteral("whats-new-popover"));
    button.popover()->close();

    EXPECT_FALSE(notes->hasUnread());
    expectPictures(button, QStringLiteral("whats-new-read"));
}

} // namespace
