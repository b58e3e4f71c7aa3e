#include "InspectorTestSupport.h"

#include "Await.h"
#include "LogCapture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

using FolderError = LeadInspectorViewModel::FolderError;
using NoteEntry = LeadInspectorViewModel::NoteEntry;

class LeadInspectorFoldersTest : public InspectorTest
{ };

TEST_F(LeadInspectorFoldersTest, CreateMakesTheDatedFolderWithItsAnchor)
{
    LeadInspectorViewModel &model = make(std::nullopt, true, false);
    m_pnmRoot = path(u"missing root"_s);
    LeadInspectorViewModel &noRoot = make(std::nullopt, true, false);
    noRoot.createFolder();
    ASSERT_TRUE(noRoot.folderError());
    EXPECT_EQ(noRoot.folderError()->kind, FolderError::Kind::fileOperation);
    EXPECT_FALSE(QFileInfo::exists(m_pnmRoot)) << "no intermediate folders";
    EXPECT_EQ(noRoot.folderURL(), std::nullopt);
    EXPECT_FALSE(noRoot.isFolderActionInFlight());
    (void)model;

    m_pnmRoot = path(u"000040 - Potential New Matters"_s);
    LeadInspectorViewModel &created = make(std::nullopt, true, false);
    created.createFolder();
    const QString expected = QDir(m_pnmRoot).filePath(u"2025-03-04 - PNM - Min Lee-2"_s);
    EXPECT_EQ(created.folderURL(), expected) << "the plain name is taken";
    EXPECT_EQ(created.folderError(), std::nullopt);
    const auto anchor = anchorOnDisk(expected);
    ASSERT_TRUE(anchor);
    EXPECT_EQ(*anchor, created.anchor());
    EXPECT_EQ(anchor->originalFolderName, u"2025-03-04 - PNM - Min Lee-2"_s);
    EXPECT_EQ(anchor->createdAt, m_lead.createdAt);
}

TEST_F(LeadInspectorFoldersTest, CreateWithoutARootIsRefused)
{
    LeadInspectorViewModel::Services services{m_sync, m_anchors, m_clock};
    LeadInspectorViewModel model(m_lead, m_anchor, std::nullopt, std::nullopt, std::nullopt, services);
    model.createFolder();
    EXPECT_EQ(model.folderError(), FolderError::of(FolderError::Kind::missingPNMRoot));
    EXPECT_EQ(model.folderError()->description(), u"Cannot create a folder: no PNM root is configured."_s);
}

TEST_F(LeadInspectorFoldersTest, RenameFollowsTheLeadAndKeepsTheAnchorsFields)
{
    LeadInspectorViewModel &model = make();
    auto unchanged = model.renameFolderToMatch();
    EXPECT_TRUE(unchanged.isFinished());
    EXPECT_EQ(model.folderURL(), m_folder);

    m_saga.persistConvertedMatterNumber(u"2025-00042"_s, m_folder);
    Lead renamed = model.lead();
    renamed.name = u"Min Lee: estate"_s;
    model.setLead(renamed);
    auto moved = model.renameFolderToMatch();
    model.createFolder();
    EXPECT_TRUE(model.isFolderActionInFlight());
    await(moved);
    const QString destination = QDir(m_pnmRoot).filePath(u"2025-03-04 - PNM - Min Lee- estate"_s);
    EXPECT_EQ(model.folderURL(), destination);
    EXPECT_FALSE(QFileInfo::exists(m_folder));
    const auto anchor = anchorOnDisk(destination);
    ASSERT_TRUE(anchor);
    EXPECT_EQ(anchor->originalFolderName, u"2025-03-04 - PNM - Min Lee- estate"_s);
    EXPECT_EQ(anchor->convertedMatterNumber, u"2025-00042"_s) << "the conversion's field survives the move";
    EXPECT_EQ(model.anchor(), *anchor);
    EXPECT_EQ(QDir(m_pnmRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1)
        << "the second action was dropped";
}

TEST_F(LeadInspectorFoldersTest, AttachIsRefusedWhereALeadJsonExists)
{
    LeadInspectorViewModel &model = make(std::nullopt, true, false);
    const QString file = writeFile(u"notes.txt"_s, "x");
    model.attachFolder(file);
    EXPECT_EQ(model.folderError(), FolderError::of(FolderError::Kind::notADirectory));

    model.attachFolder(m_folder);
    EXPECT_EQ(model.folderError(), FolderError::of(FolderError::Kind::folderAlreadyAttachedToAnotherLead));
    EXPECT_EQ(model.folderURL(), std::nullopt);

    // A link standing for a folder is named and nothing is written through it.
    QTemporaryDir elsewhere;
    const QString linked = path(u"Linked papers"_s);
    ASSERT_TRUE(QFile::link(elsewhere.path(), linked));
    model.attachFolder(linked);
    ASSERT_TRUE(model.folderError());
    EXPECT_EQ(model.folderError()->kind, FolderError::Kind::fileOperation);
    EXPECT_TRUE(model.folderError()->text.startsWith(u"“Linked papers” ("_s + linked + u") is a symbolic link"_s))
        << model.folderError()->text.toStdString();
    EXPECT_EQ(model.folderURL(), std::nullopt);
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

    const QString plain = path(u"Elsewhere/Lee papers"_s);
    QDir().mkpath(plain);
    model.attachFolder(plain);
    EXPECT_EQ(model.folderError(), std::nullopt);
    EXPECT_EQ(model.folderURL(), plain);
    EXPECT_EQ(anchorOnDisk(plain)->originalFolderName, u"Lee papers"_s);
}

TEST_F(LeadInspectorFoldersTest, OpenInNotionFallsBackToTheWebPage)
{
    LeadInspectorViewModel &model = make();
    model.openInNotion();
    m_opener.handlesNotion = false;
    model.openInNotion();
    EXPECT_EQ(m_opener.opened,
              (QList<QUrl>{QUrl(u"notion://www.notion.so/598337872cf94fdf8782e53db20768a5"_s),
                           QUrl(u"notion://www.notion.so/598337872cf94fdf8782e53db20768a5"_s),
                           QUrl(u"https://www.notion.so/598337872cf94fdf8782e53db20768a5"_s)}));
    m_opener.opened.clear();
    Lead odd = model.lead();
    odd.notionPageId = u"../../etc"_s;
    model.setLead(odd);
    model.openInNotion();
    EXPECT_TRUE(m_opener.opened.isEmpty()) << "only a page id becomes a link";
}

TEST_F(LeadInspectorFoldersTest, NotesAndTheFollowUpLog)
{
    EXPECT_EQ(LeadInspectorViewModel::noteEntries(u"3/4: Rang\nleft message\n\n1/4/2024:   Emailed"_s),
              (QList<NoteEntry>{{0, u"3/4"_s, u"Rang\nleft message"_s}, {1, u"1/4/2024"_s, u"Emailed"_s}}));
    EXPECT_EQ(LeadInspectorViewModel::noteEntries(u"Called on 3/4: and more\n2/4: x"_s),
              (QList<NoteEntry>{{0, std::nullopt, u"Called on 3/4: and more"_s}, {1, u"2/4"_s, u"x"_s}}));
    EXPECT_TRUE(LeadInspectorViewModel::noteEntries({}).isEmpty());

    LeadInspectorViewModel &model = make();
    model.appendNote(LeadLogType::note, u" \n\t "_s);
    EXPECT_EQ(model.lead().notes, u"3/3: first call"_s);
    model.appendNote(LeadLogType::email, u"sent costs"_s);
    model.appendNote(LeadLogType::call, u"\nno answer "_s);
    EXPECT_EQ(model.lead().notes, u"4/3: Call \u2014 no answer\n4/3: Email \u2014 sent costs\n3/3: first call"_s);
}

TEST_F(LeadInspectorFoldersTest, LinkedClientAndSeparateCaller)
{
    m_lead.contactClientId = u"client-1"_s;
    LeadInspectorViewModel &model = make();
    auto first = model.loadLinkedClient(m_client);
    Client ann;
    ann.fullName = u"Ann Lee"_s;
    m_client.answerClient(0, ann);
    await(first);
    EXPECT_EQ(model.linkedClientName(), u"Ann Lee"_s);
    EXPECT_EQ(model.linkedClient(), ann);

    auto stale = model.loadLinkedClient(m_client);
    model.unlinkClient();
    m_client.answerClient(1, NotionResult<Client>(tl::unexpected(NotionFailure::network(u"offline"_s))));
    await(stale);
    EXPECT_EQ(model.linkedClientName(), QString()) << "an answer for a changed contact is dropped";
    EXPECT_EQ(model.lead().contactClientId, std::nullopt);

    Lead relinked = model.lead();
    relinked.contactClientId = u"client-2"_s;
    model.setLead(relinked);
    auto failing = model.loadLinkedClient(m_client);
    m_client.answerClient(2, NotionResult<Client>(tl::unexpected(NotionFailure::network(u"offline"_s))));
    await(failing);
    EXPECT_EQ(model.linkedClientName(), u"Linked (unavailable)"_s);

    struct Case
    {
        std::optional<QString> contact;
        QString callerName;
        std::optional<QString> matterType;
        bool shows;
    };
    const Case cases[] = {
        {std::nullopt, u"Jo"_s, std::nullopt, false}, {u""_s, u"Jo"_s, std::nullopt, false},
        {u"c"_s, u"Jo"_s, std::nullopt, true},        {u"c"_s, {}, u"Wills and POA"_s, true},
        {u"c"_s, {}, u"Conveyancing"_s, false},       {u"c"_s, {}, std::nullopt, false},
    };
    for (const Case &c : cases) {
        Lead lead;
        lead.contactClientId = c.contact;
        lead.rawCallerName = c.callerName;
        lead.likelyMatterType = c.matterType;
        EXPECT_EQ(LeadInspectorViewModel::showsSeparateCaller(lead), c.shows)
            << c.matterType.value_or(u"-"_s).toStdString();
    }
}

} // namespace

namespace {

TEST_F(LeadInspectorFoldersTest, RenameMovesTheFolderBackWhenItsAnchorCannotBeWritten)
{
    LeadInspectorViewModel &model = make();
    ASSERT_TRUE(QFile::remove(QDir(m_folder).filePath(u"lead.json"_s)));
    ASSERT_TRUE(QDir().mkpath(QDir(m_folder).filePath(u"lead.json/blocked"_s)));
    Lead renamed = model.lead();
    renamed.name = u"Min Lee estate"_s;
    model.setLead(renamed);
    LogCapture log;
    await(model.renameFolderToMatch());
    ASSERT_TRUE(model.folderError());
    EXPECT_EQ(model.folderError()->kind, FolderError::Kind::fileOperation);
    EXPECT_EQ(model.folderURL(), m_folder);
    EXPECT_TRUE(QFileInfo::exists(m_folder));
    EXPECT_FALSE(QFileInfo::exists(QDir(m_pnmRoot).filePath(u"2025-03-04 - PNM - Min Lee estate"_s)));
    EXPECT_FALSE(model.isFolderActionInFlight());
    EXPECT_TRUE(log.contains(u"LeadInspector renameFolderToMatch failed: "_s));
}

} // namespace
