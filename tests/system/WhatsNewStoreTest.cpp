#include "TestEnvironment.h"

#include "foundation/settings/UserDefaultKeys.h"
#include "foundation/settings/UserDefaults.h"
#include "system/WhatsNewStore.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using NoteRun = WhatsNewNotes::Run;

class WhatsNewStoreTest : public TempFolderTest
{
protected:
    std::optional<QString> storedSeen() const
    {
        return defaults().stringValue(UserDefaultKeys::lastSeenWhatsNewVersion.key());
    }
};

TEST_F(WhatsNewStoreTest, AFirstRunRecordsTheRunningVersionAsSeen)
{
    WhatsNewStore store(defaults(), {}, QStringLiteral("1.10.0"));
    EXPECT_EQ(storedSeen(), QStringLiteral("1.10.0"));
    EXPECT_EQ(store.seenVersion(), QStringLiteral("1.10.0"));
    EXPECT_FALSE(store.hasUnread());
}

TEST_F(WhatsNewStoreTest, ANewerRunningVersionIsUnreadUntilMarkedSeen)
{
    struct Case
    {
        const char *seen;
        const char *running;
        bool unread;
    };
    for (const Case &c : {Case{"1.9.2", "1.10.0", true}, Case{"2.0", "2.0.0", true}, Case{"2.0.0", "1.10.0", false},
                          Case{"1.10.0", "1.10.0", false}, Case{"1.10", "1.9.99", false}}) {
        SCOPED_TRACE(std::string(c.seen) + " -> " + c.running);
        defaults().setString(UserDefaultKeys::lastSeenWhatsNewVersion.key(), QLatin1String(c.seen));
        WhatsNewStore store(defaults(), {}, QLatin1String(c.running));
        EXPECT_EQ(store.hasUnread(), c.unread);
        // A downgrade leaves the stored version alone until the notes are opened.
        EXPECT_EQ(storedSeen(), QLatin1String(c.seen));

        QSignalSpy changed(&store, &WhatsNewStore::seenVersionChanged);
        store.markSeen();
        EXPECT_FALSE(store.hasUnread());
        EXPECT_EQ(storedSeen(), QLatin1String(c.running));
        EXPECT_EQ(changed.count(), c.seen == std::string(c.running) ? 0 : 1);
    }
}

TEST_F(WhatsNewStoreTest, ReadsTheFeedInFileOrderAndShowsTheFirstTwo)
{
    const QString feed = writeFile(QStringLiteral("feed/whatsnew.json"), R"({"entries": [
        {"version": "1.10.0", "date": "2025-03-07", "notes_html": "<p>Three</p>", "extra": 1},
        {"version": "1.9.0", "date": "March 2025", "notes_html": "<p>Two</p>"},
        {"version": "1.8.0", "date": "2025-01-02", "notes_html": "<p>One</p>"}]})");
    const QList<WhatsNewEntry> entries = WhatsNewLibrary::loadEntries(feed);
    ASSERT_EQ(entries.size(), 3);
    WhatsNewStore store(defaults(), entries, QStringLiteral("1.10.0"));
    ASSERT_EQ(store.visibleEntries().size(), 2);
    EXPECT_EQ(store.visibleEntries().at(1).version, QStringLiteral("1.9.0"));
    EXPECT_EQ(entries.at(0).displayDate(), QStringLiteral("7 March 2025"));
    EXPECT_EQ(entries.at(1).displayDate(), QStringLiteral("March 2025"));

    // One entry without its notes, a missing file or a broken file: no notes at all.
    const QString broken = writeFile(QStringLiteral("broken.json"), R"({"entries": [
        {"version": "1.10.0", "date": "2025-03-07", "notes_html": "<p>ok</p>"},
        {"version": "1.9.0", "date": "2025-03-01"}]})");
    EXPECT_TRUE(WhatsNewLibrary::loadEntries(broken).isEmpty());
    EXPECT_TRUE(WhatsNewLibrary::loadEntries(path(QStringLiteral("missing.json"))).isEmpty());
    EXPECT_TRUE(WhatsNewLibrary::loadEntries(writeFile(QStringLiteral("bad.json"), "{")).isEmpty());
}

TEST_F(WhatsNewStoreTest, NotesBecomeInlineMarkdownAndEscapedStyledText)
{
    struct Case
    {
        QString html;
        QString markdown;
    };
    for (const Case &c :
         {Case{QStringLiteral("<h2 class=\"v\">Version 1.10.0</h2><p>Save is <strong>faster</strong> &amp; safer.</p>"),
               QStringLiteral("Save is **faster** & safer.")},
          Case{QStringLiteral("One<BR>Two<br/>Three"), QStringLiteral("One\n\nTwo\n\nThree")},
          Case{QStringLiteral("One<br><br><br>Two  <br>"), QStringLiteral("One\n\nTwo")},
          Case{QStringLiteral("<ul><li>&lt;b&gt; &quot;x&quot; &#39;y&apos;&nbsp;</li></ul>"),
               QStringLiteral("<b> \"x\" 'y'")}}) {
        SCOPED_TRACE(c.html.toStdString());
        EXPECT_EQ(WhatsNewNotes::markdownFromHTML(c.html), c.markdown);
    }

    const QList<NoteRun> runs = WhatsNewNotes::styledRuns(QStringLiteral("Save is **faster** & <safer>."));
    EXPECT_EQ(runs,
              (QList<NoteRun>{{QStringLiteral("Save is "), false},
                              {QStringLiteral("faster"), true},
                              {QStringLiteral(" & <safer>."), false}}));
    EXPECT_EQ(WhatsNewNotes::escapedRichText(runs), QStringLiteral("Save is <b>faster</b> &amp; &lt;safer&gt;."));
    // Marks that do not pair up are shown as written.
    EXPECT_EQ(WhatsNewNotes::styledRuns(QStringLiteral("a **b")), (QList<NoteRun>{{QStringLiteral("a **b"), false}}));
}

} // namespace
