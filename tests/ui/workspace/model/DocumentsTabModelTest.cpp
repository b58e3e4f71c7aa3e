// The documents tab's model: the filter and sort of the list, the selection held by file path, the
// e-mails it composes through the mail service, the content it chooses and the regenerate request.

#include "ActionFixture.h"
#include "FakeProcessRunner.h"
#include "LogCapture.h"
#include "WorkingDocumentFile.h"

#include "engine/EmailService.h"
#include "ui/workspace/model/DocumentListOrder.h"
#include "ui/workspace/model/MatterActionsModel.h"
#include "ui/workspace/model/MatterDocumentsViewModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>

namespace {

using Content = MatterDocumentsViewModel::Content;

// A fixed moment in UTC keeps the order of the documents independent of the day and the zone of
// the run.
const QDateTime kBase(QDate(2025, 3, 1), QTime(9, 0), Qt::UTC);

// A listed document of `name`, changed `minutes` after the base time.
MatterDocument document(const QString &name, int minutes = 0)
{
    // The path names no real file; the ordering test uses only the values. The type is the
    // lower-case text after the last dot, so "LEASE.pdf" gives "pdf", and a name without a dot
    // would give the whole name.
    return MatterDocument{QUuid::createUuid(), name, QStringLiteral("/wd/") + name, kBase.addSecs(minutes * 60LL),
                          name.section(QLatin1Char('.'), -1).toLower()};
}

// Reduces a list to its names in order, because the identities are new for each document and
// cannot be compared with an expected list.
QStringList names(const QList<MatterDocument> &documents)
{
    QStringList list;
    for (const MatterDocument &each : documents)
        list.append(each.name);
    return list;
}

class DocumentsTabModelTest : public ActionTest
{
protected:
    void SetUp() override
    {
        ActionTest::SetUp();
        // The script gives the mail service an existing program to be pointed at. How a run ends
        // is decided by the process runner passed to mail(): a runner that exits with 1 makes the
        // compose fail although this script would exit with 0.
        mailProgram = writeFile(QStringLiteral("bin/xdg-email"), "#!/bin/sh\nexit 0\n");
        // A written file is not executable by default; these permissions replace the old ones, so
        // read and write are listed too.
        QFile::setPermissions(mailProgram, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // A loaded matter whose Working Documents hold `files`, each changed `minutes` after the base time.
    MatterWorkspace &matterWith(const QList<std::pair<QString, int>> &files)
    {
        const QString folder =
            writeMatter(matterRecord(QStringLiteral("2025-00031"), QStringLiteral("Conveyancing Purchase")));
        // The files are written before the workspace is loaded, so that its first listing already
        // holds them.
        for (const auto &[name, minutes] : files)
            writeWorkingDocument(folder, name, "x", kBase.addSecs(minutes * 60LL));
        MatterWorkspace &model = loadedWorkspace(folder);
        // Sends what the actions open or reveal to the fixture's desk, where the tests can inspect
        // it.
        model.actions().setDesktop(desk.desktop());
        return model;
    }

    // The model works on parts of the workspace and on the mail service that it is given here, so
    // both must outlive it. The tests declare it after them, which destroys it first.
    std::unique_ptr<MatterDocumentsViewModel> tab(MatterWorkspace &workspace, EmailService &email)
    {
        return std::make_unique<MatterDocumentsViewModel>(
            MatterDocumentsViewModel::Services{.matter = workspace.matter(),
                                               .generation = workspace.generation(),
                                               .actions = workspace.actions(),
                                               .email = email,
                                               .urls = desk,
                                               .folders = desk.folders,
                                               .regenerate =
                                                   [this](const std::optional<QString> &folder, const QString &name) {
                                                       // Records the request instead of regenerating
                                                       // anything, so that a test can compare the folder
                                                       // and the name passed on.
                                                       regenerated.append({folder, name});
                                                   },
                                               .generateMirrorWills = {}});
    }

    // The runner must outlive the service. Links the service opens itself, such as a mailto:
    // address, go to the desk and are recorded there.
    std::unique_ptr<EmailService> mail(ProcessRunner &runner)
    {
        return std::make_unique<EmailService>([this](const QUrl &url) { return desk.openUrl(url); }, runner, nullptr,
                                              mailProgram);
    }

    QString mailProgram;
    // The regenerate requests in the order they were made; the folder is empty for a workspace
    // without a matter.
    QList<std::pair<std::optional<QString>, QString>> regenerated;
};

} // namespace

TEST(DocumentListOrderTest, FiltersAsTypedAndSortsStably)
{
    // Two pairs share a time, LEASE.pdf with Lease.docx and agreement.docx with Brief.docx, so
    // that a sort which does not keep the listed order of equals shows up.
    const QList<MatterDocument> listed{
        document(QStringLiteral("Deed of Lease.docx"), 50), document(QStringLiteral("LEASE.pdf"), 40),
        document(QStringLiteral("Lease.docx"), 40),         document(QStringLiteral("Résumé.pdf"), 30),
        document(QStringLiteral("agreement.docx"), 20),     document(QStringLiteral("Brief.docx"), 20),
        document(QStringLiteral("Letter 2.docx"), 10),      document(QStringLiteral("Letter 10.docx"), 0),
    };
    const struct
    {
        const char *name;
        // Matched as typed, apart from capitals. "lease " with its space finds nothing, as no name
        // has a space after that word, and "e" does not find "Résumé.pdf", whose only e's are
        // accented.
        QString search;
        // Oldest first is a sort of its own, not the newest-first list turned round:
        // agreement.docx stays before Brief.docx in both, where a reversal would swap them.
        DocumentSortOrder order;
        // By name, digits compare as characters, so "Letter 10" comes before "Letter 2" because 1
        // is less than 2. With capitals ignored, Lease.docx and LEASE.pdf are told apart by their
        // endings, d before p.
        QStringList expected;
    } cases[] = {
        {"capitals ignored",
         QStringLiteral("lease"),
         DocumentSortOrder::dateDescending,
         {QStringLiteral("Deed of Lease.docx"), QStringLiteral("LEASE.pdf"), QStringLiteral("Lease.docx")}},
        {"not trimmed", QStringLiteral("lease "), DocumentSortOrder::dateDescending, {}},
        {"a space as typed",
         QStringLiteral(" "),
         DocumentSortOrder::dateDescending,
         {QStringLiteral("Deed of Lease.docx"), QStringLiteral("Letter 2.docx"), QStringLiteral("Letter 10.docx")}},
        {"accents count", QStringLiteral("resume"), DocumentSortOrder::dateDescending, {}},
        {"accents typed", QStringLiteral("RÉSUMÉ"), DocumentSortOrder::dateDescending, {QStringLiteral("Résumé.pdf")}},
        {"equal dates keep the listed order, newest first",
         QStringLiteral("e"),
         DocumentSortOrder::dateDescending,
         {QStringLiteral("Deed of Lease.docx"), QStringLiteral("LEASE.pdf"), QStringLiteral("Lease.docx"),
          QStringLiteral("agreement.docx"), QStringLiteral("Brief.docx"), QStringLiteral("Letter 2.docx"),
          QStringLiteral("Letter 10.docx")}},
        {"equal dates keep the listed order, oldest first",
         QStringLiteral("r"),
         DocumentSortOrder::dateAscending,
         {QStringLiteral("Letter 10.docx"), QStringLiteral("Letter 2.docx"), QStringLiteral("agreement.docx"),
          QStringLiteral("Brief.docx"), QStringLiteral("Résumé.pdf")}},
        {"name A-Z: capitals ignored, digits one by one",
         QStringLiteral("."),
         DocumentSortOrder::nameAscending,
         {QStringLiteral("agreement.docx"), QStringLiteral("Brief.docx"), QStringLiteral("Deed of Lease.docx"),
          QStringLiteral("Lease.docx"), QStringLiteral("LEASE.pdf"), QStringLiteral("Letter 10.docx"),
          QStringLiteral("Letter 2.docx"), QStringLiteral("Résumé.pdf")}},
        {"name Z-A reverses",
         QStringLiteral("e"),
         DocumentSortOrder::nameDescending,
         {QStringLiteral("Letter 2.docx"), QStringLiteral("Letter 10.docx"), QStringLiteral("LEASE.pdf"),
          QStringLiteral("Lease.docx"), QStringLiteral("Deed of Lease.docx"), QStringLiteral("Brief.docx"),
          QStringLiteral("agreement.docx")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The locale is given explicitly, so that the order by name does not change with the
        // language settings of the machine.
        EXPECT_EQ(names(DocumentListOrder::filterAndSort(listed, c.search, c.order,
                                                         QLocale(QLocale::English, QLocale::Australia))),
                  c.expected);
    }
}

TEST_F(DocumentsTabModelTest, SelectionEmptiesWithSelectionModeAndSearchAndIsKeptByPathAcrossARefresh)
{
    MatterWorkspace &workspace = matterWith({{QStringLiteral("Contract.pdf"), 5},
                                             {QStringLiteral("Transfer.docx"), 4},
                                             {QStringLiteral("Lease A.docx"), 3},
                                             {QStringLiteral("Lease B.docx"), 2},
                                             {QStringLiteral("Notes.rtf"), 1}});
    FakeProcessRunner runner;
    auto email = mail(runner);
    auto docs = tab(workspace, *email);
    // The defaults the checks below build on: newest first, and no selection mode.
    EXPECT_EQ(docs->sortOrder(), DocumentSortOrder::dateDescending);
    EXPECT_FALSE(docs->selectionMode());

    docs->setSelectionMode(true);
    docs->selectAll();
    EXPECT_EQ(docs->selectedPaths().size(), 5);
    // Leaving the mode drops the selection; entering it again must not bring the old one back.
    docs->setSelectionMode(false);
    docs->setSelectionMode(true);
    EXPECT_TRUE(docs->selectedPaths().isEmpty());

    docs->selectAll();
    // A change of the search empties the selection even though both lease files still match "l",
    // so nothing stays selected that the user has since filtered away.
    docs->setSearchText(QStringLiteral("l"));
    EXPECT_TRUE(docs->selectedPaths().isEmpty());

    docs->setSearchText(QStringLiteral("lease"));
    // Selecting all takes only what the search lets through, two of the five documents.
    docs->selectAll();
    EXPECT_EQ(names(docs->selectedDocuments()),
              (QStringList{QStringLiteral("Lease A.docx"), QStringLiteral("Lease B.docx")}));

    // A new listing makes new identities: the paths still listed stay selected, the rest go.
    ASSERT_TRUE(QFile::remove(workspace.matter().matterFolder() + QStringLiteral("/Working Documents/Lease B.docx")));
    // The listing is read asynchronously, so the result has to be awaited before the selection is
    // compared.
    await(docs->refresh());
    EXPECT_EQ(names(docs->selectedDocuments()), QStringList{QStringLiteral("Lease A.docx")});
    // The removed file's path must leave the selection itself. Checking only selectedDocuments()
    // would miss a stale path that merely has no document any more.
    EXPECT_EQ(docs->selectedPaths().size(), 1);
}

TEST_F(DocumentsTabModelTest, EmailsCarryTheNamesAndFilesInDisplayOrder)
{
    MatterWorkspace &workspace = matterWith({{QStringLiteral("A.docx"), 2}, {QStringLiteral("B.pdf"), 1}});
    // A runner whose process ends with 0 counts as a composed message, so no fallback to mailto:
    // is needed.
    FakeProcessRunner runner(FakeProcessRunner::exitingWith(0));
    auto email = mail(runner);
    auto docs = tab(workspace, *email);
    const QString folder = workspace.matter().matterFolder() + QStringLiteral("/Working Documents/");

    // Newest first puts A.docx, changed a minute after B.pdf, at the front.
    docs->email(docs->filteredDocuments().constFirst());
    // The mail program is started asynchronously; waiting runs the event loop until the runner has
    // seen the request.
    ASSERT_TRUE(QTest::qWaitFor([&] { return runner.runCount() == 1; }));
    // For a single document the subject is just its name, with neither recipient nor body given.
    EXPECT_EQ(runner.requests().at(0).arguments,
              EmailService::mailProgramArguments(std::nullopt, QStringLiteral("A.docx"), std::nullopt,
                                                 {QUrl::fromLocalFile(folder + QStringLiteral("A.docx"))}));

    // By date A.docx would lead. Sorting by name backwards puts B.pdf first, so the message shows
    // whether it follows the order on screen.
    docs->setSortOrder(DocumentSortOrder::nameDescending);
    docs->setSelectionMode(true);
    docs->selectAll();
    docs->emailSelected();
    ASSERT_TRUE(QTest::qWaitFor([&] { return runner.runCount() == 2; }));
    // For several documents the subject lists the names after "Documents: ", and the attachments
    // come in the same order as the names.
    EXPECT_EQ(runner.requests().at(1).arguments,
              EmailService::mailProgramArguments(std::nullopt, QStringLiteral("Documents: B.pdf, A.docx"), std::nullopt,
                                                 {QUrl::fromLocalFile(folder + QStringLiteral("B.pdf")),
                                                  QUrl::fromLocalFile(folder + QStringLiteral("A.docx"))}));
}

TEST_F(DocumentsTabModelTest, AFailingMailProgramFallsBackToMailtoAndShowsTheFiles)
{
    MatterWorkspace &workspace = matterWith({{QStringLiteral("A.docx"), 2}, {QStringLiteral("B.pdf"), 1}});
    // The process ends with 1, which the service takes as a failed compose.
    FakeProcessRunner runner(FakeProcessRunner::exitingWith(1));
    auto email = mail(runner);
    // The application's wiring: files of a mailto: message are shown in the file manager.
    email->setFileRevealer([this](const QList<QUrl> &files) {
        // The revealer receives file URLs while the folder service takes plain paths, so they are
        // converted and passed on in a single call.
        QStringList paths;
        for (const QUrl &file : files)
            paths.append(file.toLocalFile());
        desk.folders.revealItems(paths);
    });
    auto docs = tab(workspace, *email);
    const QString folder = workspace.matter().matterFolder() + QStringLiteral("/Working Documents/");
    LogCapture log;

    docs->setSelectionMode(true);
    docs->selectAll();
    docs->emailSelected();
    // The fallback opens its link only after the failed run has been reported, so the test waits
    // for the link rather than for the run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !desk.opened.isEmpty(); }));
    EXPECT_EQ(log.count(QStringLiteral("WARNING"), QStringLiteral("Outlook compose failed, falling back to mailto:")),
              1);
    // The link carries only the subject, with colon, spaces and commas percent-encoded. The files
    // are not part of it, which is why they are revealed for the user to attach.
    EXPECT_EQ(desk.opened.constFirst().toEncoded(), QByteArray("mailto:?subject=Documents%3A%20A.docx%2C%20B.pdf"));
    // Both files in one request, so that the file manager selects them together.
    EXPECT_EQ(desk.revealed,
              (QStringList{QUrl::fromLocalFile(folder + QStringLiteral("A.docx")).toString(QUrl::FullyEncoded),
                           QUrl::fromLocalFile(folder + QStringLiteral("B.pdf")).toString(QUrl::FullyEncoded)}));
}

TEST_F(DocumentsTabModelTest, ContentFollowsTheListingBeforeTheSearch)
{
    FakeProcessRunner runner;
    auto email = mail(runner);

    MatterWorkspace &none = matterWith({});
    auto empty = tab(none, *email);
    // With no documents at all the tab says it is empty; a search that could not match anything
    // must not turn that into "no match".
    empty->setSearchText(QStringLiteral("xyz"));
    EXPECT_EQ(empty->content(), Content::empty);

    MatterWorkspace &listed = matterWith({{QStringLiteral("Deed.pdf"), 1}});
    auto docs = tab(listed, *email);
    EXPECT_EQ(docs->content(), Content::list);
    // The same search over a listing that has documents does give "no match", and the description
    // quotes the text as typed.
    docs->setSearchText(QStringLiteral("xyz"));
    EXPECT_EQ(docs->content(), Content::noMatch);
    EXPECT_EQ(docs->noMatchDescription(), QStringLiteral("No documents match \"xyz\""));

    // A folder that cannot be read wins over the search, even after documents were listed: here a
    // file stands where the folder should be.
    QDir matterFolder(listed.matter().matterFolder());
    // The folder is moved aside, not deleted, so that the test can put it back and check the
    // recovery.
    ASSERT_TRUE(matterFolder.rename(QStringLiteral("Working Documents"), QStringLiteral("Moved")));
    writeFile(matterFolder.filePath(QStringLiteral("Working Documents")), "x");
    await(docs->refresh());
    // The search for "xyz" is still set, yet the failure is what the tab shows.
    EXPECT_EQ(docs->content(), Content::loadFailed);
    // The file must go first, because the folder cannot take its name back while something else
    // holds it.
    ASSERT_TRUE(QFile::remove(matterFolder.filePath(QStringLiteral("Working Documents"))));
    ASSERT_TRUE(matterFolder.rename(QStringLiteral("Moved"), QStringLiteral("Working Documents")));
    docs->clearSearch();
    // The failed state is not final: the next successful refresh lists the documents again.
    await(docs->refresh());
    EXPECT_EQ(docs->content(), Content::list);
}

TEST_F(DocumentsTabModelTest, RegenerateNamesTheMatterFolderAndTheDocument)
{
    // The document lies in a subfolder, so its listed name has a folder part that must survive up
    // to the regenerate request.
    MatterWorkspace &workspace = matterWith({{QStringLiteral("Letters/Notice.docx"), 1}});
    FakeProcessRunner runner;
    auto email = mail(runner);
    auto docs = tab(workspace, *email);
    // A copy, so that it can also be handed to the second model, whose workspace never listed it.
    const MatterDocument notice = docs->filteredDocuments().constFirst();
    EXPECT_EQ(notice.name, QStringLiteral("Letters/Notice.docx"));
    docs->regenerate(notice);

    MatterWorkspace &unloaded = newWorkspace();
    auto withoutFolder = tab(unloaded, *email);
    // Without a loaded matter the request is still made, with no folder, which leaves it to the
    // receiver to deal with that case.
    withoutFolder->regenerate(notice);

    // Asserted first, because the lines below index into the list.
    ASSERT_EQ(regenerated.size(), 2);
    EXPECT_EQ(regenerated.at(0),
              std::pair(std::optional(workspace.matter().matterFolder()), QStringLiteral("Letters/Notice.docx")));
    EXPECT_EQ(regenerated.at(1), std::pair(std::optional<QString>(), QStringLiteral("Letters/Notice.docx")));
}
