// The shared-note card over a matter linked to a Notion page, against the fake Notion server: the
// write 0.9 s after the last keystroke, the status line, Escape, the window's activation, a
// conflict settled either way and a failed read retried.

#include "FakeNotionServer.h"
#include "WorkspaceViewFixture.h"

#include "foundation/security/KeychainService.h"
#include "notion/NotionPropertyValues.h"
#include "ui/design/FocusOrder.h"
#include "ui/workspace/SharedNoteCard.h"
#include "ui/workspace/model/SharedNoteCardModel.h"
#include "ui/workspace/model/SharedNoteViewModel.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Kind = SharedNoteViewModel::Phase::Kind;

const QString kPage = QStringLiteral("7e5c2a1e-1111-4222-8333-444455556666");
// Requests are answered and counted by this path, so it is built from the same id the card is
// linked to.
const QString kPath = QStringLiteral("/pages/") + kPage;
const QString kMattersDatabase = QStringLiteral("2a3b4c5d-6e7f-4a8b-9c0d-1e2f3a4b5c6d");

// Answers with a page whose one property is the note. The edit time can be set so that a later
// answer looks like a change made in Notion.
FakeNotionServer::Response page(const QString &note, const QString &edited = QStringLiteral("2025-03-04T01:00:00.000Z"))
{
    return FakeNotionServer::json(
        QJsonObject{{QStringLiteral("object"), QStringLiteral("page")},
                    {QStringLiteral("id"), kPage},
                    {QStringLiteral("last_edited_time"), edited},
                    {QStringLiteral("properties"),
                     QJsonObject{{QStringLiteral("Shared Note"), NotionPropertyValues::richTextValue(note)}}}});
}

// Runs the card against a server inside the test process. A test sets the server's answers first
// and then calls card(), which reads the page at once; from then on waitFor() drives the clock and
// the requests until the note reaches the phase wanted.
class SharedNoteCardTest : public WorkspaceViewTest
{
protected:
    QStringList arguments() const override { return {QStringLiteral("vellox")}; }
    // Sends the app's Notion requests to the fake server, whose address is known because the
    // member exists before SetUp runs.
    void configure(AppServices::Setup &setup) override { setup.notionBaseUrl = server.baseUrl(); }

    void SetUp() override
    {
        WorkspaceViewTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // token.
        ASSERT_TRUE(await(app->keychain().storeNotionToken(QStringLiteral("secret_token"))).has_value());
        writeTemplate(QStringLiteral("Misc"), R"({"name": "Misc", "blocks": []})");
        // The matters database names the property the note is written to.
        app->configuration().setNotionMattersDatabaseId(kMattersDatabase);
        QJsonObject database = FakeNotionServer::fixtureObject(QStringLiteral("retrieve-database.response.json"));
        // Replaces the fixture's whole set of properties, leaving the note's as the only one.
        database.insert(QStringLiteral("properties"),
                        QJsonObject{{QStringLiteral("Shared Note"),
                                     QJsonObject{{QStringLiteral("id"), QStringLiteral("shar")},
                                                 {QStringLiteral("type"), QStringLiteral("rich_text")}}}});
        server.on(QStringLiteral("GET"), QStringLiteral("/databases/") + kMattersDatabase,
                  FakeNotionServer::json(database));
    }

    // The card of a linked matter, its first read answered.
    std::unique_ptr<SharedNoteCard> card(Kind expected = Kind::saved)
    {
        MatterMetadata metadata = matterRecord(QStringLiteral("2025-00095"), QStringLiteral("Misc"));
        metadata.crm = MatterMetadata::CRMMetadata{QStringLiteral("notion"), QString(), kPage, QString(), QString()};
        MatterWorkspace &matter = loadedWorkspace(writeMatter(metadata));
        // Set before waitFor(), which reads the phase through this pointer.
        note = &matter.sharedNote();
        auto made = std::make_unique<SharedNoteCard>(*note, context());
        made->resize(500, 300);
        made->show();
        made->showPage(kPage);
        waitFor(expected);
        return made;
    }

    // Waits for the phase, moving the clock on a little at a time for the requests' spacing.
    void waitFor(Kind kind)
    {
        // Each round waits up to 50 ms of real time for the answer, then moves the test clock on
        // by 100 ms. A hundred rounds come to about 5 s of waiting and at most 10 s on the clock,
        // well inside the 30 s for which a read counts as fresh.
        for (int i = 0; i < 100 && note->phase().kind != kind; ++i) {
            if (!QTest::qWaitFor([&] { return note->phase().kind == kind; }, 50))
                advance(std::chrono::milliseconds(100));
        }
        EXPECT_EQ(note->phase().kind, kind) << "phase " << int(note->phase().kind) << " waiting for " << int(kind);
        settle();
    }

    int requests(const QString &method) const
    {
        int count = 0;
        // Counts requests for the page alone, so the reading of the database's properties does not
        // add to the number.
        for (const FakeNotionServer::Request &request : server.requests())
            count += request.method == method && request.path == kPath ? 1 : 0;
        return count;
    }

    // The text the last write sent.
    QString written() const
    {
        const QList<FakeNotionServer::Request> sent = server.requests();
        // Searches from the newest request back, so the first PATCH met is the last one sent.
        for (auto request = sent.crbegin(); request != sent.crend(); ++request) {
            if (request->method != QLatin1String("PATCH"))
                continue;
            const QJsonObject properties = request->json().value(QStringLiteral("properties")).toObject();
            // Takes the first property whatever its name, so it relies on a write that carries the
            // note and nothing else.
            const QJsonArray runs = properties.begin()->toObject().value(QStringLiteral("rich_text")).toArray();
            QString text;
            // Rich text may come in several runs, which are joined in order to give back the whole
            // note.
            for (const QJsonValue &run : runs)
                text +=
                    run.toObject().value(QStringLiteral("text")).toObject().value(QStringLiteral("content")).toString();
            return text;
        }
        return {};
    }

    static QString status(const SharedNoteCard &shown)
    {
        // A missing status line gives an empty string, so a comparison fails with a message and
        // the test does not crash.
        const auto *line = shown.findChild<QWidget *>(QStringLiteral("matter.overview.shared_note.status"));
        const auto *text = line ? line->findChild<QLabel *>(QStringLiteral("text")) : nullptr;
        return text ? text->text() : QString();
    }

    void type(SharedNoteCard &shown, const QString &text)
    {
        QTest::keyClicks(shown.editor(), text);
        settle();
    }

    FakeNotionServer server;
    // Points into the matter's workspace and is not owned here. It is null until card() has run.
    SharedNoteViewModel *note = nullptr;
};

} // namespace

TEST_F(SharedNoteCardTest, AnEditIsWrittenNineTenthsOfASecondAfterTheLastKeystroke)
{
    server.on(QStringLiteral("GET"), kPath, page(QStringLiteral("Call the bank")));
    // The answer to the write has to be in place before the first keystroke, since the write goes
    // out by itself once the delay has passed.
    server.on(QStringLiteral("PATCH"), kPath,
              page(QStringLiteral("Call the bank today"), QStringLiteral("2025-03-04T02:00:00.000Z")));
    const auto shown = card();
    EXPECT_TRUE(status(*shown).startsWith(QStringLiteral("Synced at ")));
    EXPECT_EQ(requests(QStringLiteral("GET")), 1);

    // Opening the editor within 30 s of the read asks Notion nothing.
    const auto edit = controls.entry(QStringLiteral("matter.overview.shared_note.edit"));
    ASSERT_TRUE(edit);
    edit->invoke();
    ASSERT_TRUE(shown->model().isEditing());
    ASSERT_TRUE(controls.entry(QStringLiteral("matter.overview.shared_note.save")));
    EXPECT_EQ(requests(QStringLiteral("GET")), 1);

    // The second burst comes 500 ms after the first and starts the 900 ms again. Had the delay run
    // from the first burst, the write would have begun 400 ms after the second, well before the
    // 899 ms checked below.
    type(*shown, QStringLiteral(" to"));
    advance(std::chrono::milliseconds(500));
    type(*shown, QStringLiteral("day"));
    EXPECT_EQ(status(*shown), QStringLiteral("Saving soon"));
    advance(std::chrono::milliseconds(899));
    // A write begins by reading the page again to look for changes made in Notion, so an unchanged
    // number of reads shows that it has not begun.
    EXPECT_EQ(requests(QStringLiteral("GET")), 1);
    advance(std::chrono::milliseconds(1));
    waitFor(Kind::saved);
    EXPECT_EQ(requests(QStringLiteral("PATCH")), 1);
    EXPECT_EQ(written(), QStringLiteral("Call the bank today"));

    // Done with nothing left to write ends editing; in the next editing, Escape back to the synced
    // text writes nothing.
    controls.entry(QStringLiteral("matter.overview.shared_note.save"))->invoke();
    EXPECT_FALSE(shown->model().isEditing());
    EXPECT_EQ(note->phase().kind, Kind::saved);
    // The text is edited and taken back before the delay runs out, so the pending write must be
    // dropped along with the edit.
    edit->invoke();
    type(*shown, QStringLiteral(" or not"));
    EXPECT_EQ(status(*shown), QStringLiteral("Saving soon"));
    QTest::keyClick(shown->editor(), Qt::Key_Escape);
    EXPECT_FALSE(shown->model().isEditing());
    EXPECT_EQ(note->devoz(), QStringLiteral("Call the bank today"));
    EXPECT_EQ(note->phase().kind, Kind::saved);
    // Two seconds is well past the 0.9 s delay, so a write still pending would have been sent by
    // now.
    advance(std::chrono::seconds(2));
    EXPECT_EQ(requests(QStringLiteral("PATCH")), 1);

    // The window becoming active reads again only once the last sync is 30 s old.
    const int reads = requests(QStringLiteral("GET"));
    QEvent activate(QEvent::WindowActivate);
    // The event is sent straight to the window, so the test does not depend on the desktop really
    // activating it. Only about two seconds have passed since the last sync, so nothing is read.
    QApplication::sendEvent(shown->window(), &activate);
    settle();
    EXPECT_EQ(requests(QStringLiteral("GET")), reads);
    advance(std::chrono::seconds(30));
    QApplication::sendEvent(shown->window(), &activate);
    waitFor(Kind::saved);
    EXPECT_EQ(requests(QStringLiteral("GET")), reads + 1);
}

TEST_F(SharedNoteCardTest, AConflictShowsItsBannerAndIsSettledEitherWay)
{
    server.on(QStringLiteral("GET"), kPath, page(QStringLiteral("base")));
    const auto shown = card();
    // Changes the page on the server behind the card's back, then edits the same note. Opening the
    // editor so soon after a read asks Notion nothing, so the card meets the other text only when
    // it is about to write its own.
    const auto conflictAfterEditing = [&](const QString &theirs, const QString &mine) {
        server.on(QStringLiteral("GET"), kPath, page(theirs, QStringLiteral("2025-03-04T03:00:00.000Z")));
        controls.entry(QStringLiteral("matter.overview.shared_note.edit"))->invoke();
        shown->editor()->selectAll();
        type(*shown, mine);
        // Finishes the edit from the keyboard; Qt takes this modifier as Command on macOS.
        QTest::keyClick(shown->editor(), Qt::Key_Return, Qt::ControlModifier);
        EXPECT_FALSE(shown->model().isEditing());
        waitFor(Kind::conflict);
        EXPECT_EQ(status(*shown), QStringLiteral("Needs review"));
        return shown->findChild<QWidget *>(QStringLiteral("matter.overview.shared_note.conflict"));
    };

    QWidget *banner = conflictAfterEditing(QStringLiteral("theirs"), QStringLiteral("mine"));
    ASSERT_TRUE(banner);
    // The conflict is found before anything is sent, so the text in Notion has not been
    // overwritten.
    EXPECT_EQ(requests(QStringLiteral("PATCH")), 0);
    ASSERT_TRUE(controls.entry(QStringLiteral("matter.overview.shared_note.use_notion")));
    controls.entry(QStringLiteral("matter.overview.shared_note.use_notion"))->invoke();
    // Taking Notion's text needs no further wait, as the read that found the conflict already
    // brought it.
    EXPECT_EQ(note->devoz(), QStringLiteral("theirs"));
    EXPECT_EQ(note->phase().kind, Kind::saved);
    EXPECT_FALSE(shown->findChild<QWidget *>(QStringLiteral("matter.overview.shared_note.conflict")));

    // The second round starts from the text just accepted, so the page has to change once more for
    // the two sides to differ.
    banner = conflictAfterEditing(QStringLiteral("theirs, edited"), QStringLiteral("mine again"));
    ASSERT_TRUE(banner);
    // Set only now, because nothing before this point may write; keeping one's own text is the
    // first choice that sends a PATCH.
    server.on(QStringLiteral("PATCH"), kPath,
              page(QStringLiteral("mine again"), QStringLiteral("2025-03-04T04:00:00.000Z")));
    ASSERT_TRUE(controls.entry(QStringLiteral("matter.overview.shared_note.keep_mine")));
    controls.entry(QStringLiteral("matter.overview.shared_note.keep_mine"))->invoke();
    waitFor(Kind::saved);
    EXPECT_EQ(written(), QStringLiteral("mine again"));
}

TEST_F(SharedNoteCardTest, AFailedReadSaysSoAndRetries)
{
    // The answers are given in turn: the first read fails and the retry gets the page.
    server.on(QStringLiteral("GET"), kPath, QList{FakeNotionServer::error(500), page(QStringLiteral("Call the bank"))});
    const auto shown = card(Kind::failed);
    EXPECT_EQ(status(*shown), QStringLiteral("Not synced"));
    const auto *banner = shown->findChild<QWidget *>(QStringLiteral("matter.overview.shared_note.failed"));
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->findChild<QLabel *>(QStringLiteral("message"))->text(),
              QStringLiteral("Couldn\u2019t refresh from Notion. The last loaded note is still shown."));
    // No note has been loaded yet, so the card shows its invitation to write, and the edit control
    // is named to match.
    const auto *placeholder = shown->findChild<QLabel *>(QStringLiteral("matter.overview.shared_note.text"));
    EXPECT_EQ(placeholder->text(), QStringLiteral("Write a note..."));
    EXPECT_EQ(shown->findChild<QWidget *>(QStringLiteral("matter.overview.shared_note.edit"))->accessibleName(),
              QStringLiteral("Write a shared note"));

    // Made after the rest of the card, yet Tab reaches Retry where it stands: before the note.
    QStringList stops;
    for (QWidget *stop : FocusOrder::tabStops(shown.get()))
        stops.append(stop->objectName());
    // A name that is not found has index -1, which would pass the order check below, so its
    // presence is checked first.
    EXPECT_GE(stops.indexOf(QStringLiteral("matter.overview.shared_note.retry")), 0) << qPrintable(stops.join(u", "));
    EXPECT_LT(stops.indexOf(QStringLiteral("matter.overview.shared_note.retry")),
              stops.indexOf(QStringLiteral("matter.overview.shared_note.edit")))
        << qPrintable(stops.join(u", "));

    const auto retry = controls.entry(QStringLiteral("matter.overview.shared_note.retry"));
    ASSERT_TRUE(retry);
    retry->invoke();
    waitFor(Kind::saved);
    EXPECT_EQ(note->devoz(), QStringLiteral("Call the bank"));
    // The banner must be gone from the card and not just hidden, since findChild would still find
    // a hidden widget.
    EXPECT_FALSE(shown->findChild<QWidget *>(QStringLiteral("matter.overview.shared_note.failed")));
}

TEST_F(SharedNoteCardTest, WithoutNotionTheNoteSaysWhyItIsReadOnlyAndTakesNoEdit)
{
    server.on(QStringLiteral("GET"), kPath, page(QStringLiteral("Call the bank")));
    const auto shown = card(Kind::saved);
    // Notion is taken away after a good read, so the note that was loaded must stay readable under
    // the banner.
    note->setNotionUnavailable(SharedNoteViewModel::notionNotSetUpReason());
    settle();
    const auto *banner = shown->findChild<QWidget *>(QStringLiteral("matter.overview.shared_note.read_only"));
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->findChild<QLabel *>(QStringLiteral("message"))->text(),
              SharedNoteViewModel::notionNotSetUpReason());
    EXPECT_FALSE(shown->findChild<QWidget *>(QStringLiteral("matter.overview.shared_note.edit"))->isEnabled());

    const int reads = requests(QStringLiteral("GET"));
    // The control keeps its entry while it is disabled, but invoking it must not open the editor.
    controls.entry(QStringLiteral("matter.overview.shared_note.edit"))->invoke();
    settle();
    EXPECT_FALSE(shown->model().isEditing());
    shown->model().sceneActivated();
    // Long enough for the 0.9 s write delay to run out, so an edit that had slipped through would
    // show up as a request.
    advance(std::chrono::seconds(5));
    EXPECT_EQ(requests(QStringLiteral("GET")), reads);
    EXPECT_EQ(requests(QStringLiteral("PATCH")), 0);
    EXPECT_EQ(note->devoz(), QStringLiteral("Call the bank"));
}
