// The Documents tab and the overview's recent documents over an open matter: the states and their
// buttons, the rows' thumbnails, double-click, drag and registered open actions, Ctrl+F, the
// preview, regenerating through the router, and the recent-documents card and quick actions.

#include "../../appmodel/FakeAppStateServices.h"
#include "WorkspaceViewFixture.h"
#include "model/WorkingDocumentFile.h"

#include "appmodel/AppState.h"
#include "appmodel/AppWindows.h"
#include "appmodel/OpenMatterWindowsRegistry.h"
#include "appmodel/VelloxIntentInbox.h"
#include "engine/EmailService.h"
#include "engine/thumbnails/ThumbnailService.h"
#include "engine/thumbnails/ThumbnailSlot.h"
#include "foundation/process/ProcessRunner.h"
#include "matters/FolderRevealer.h"
#include "platform/Clipboard.h"
#include "platform/PdfPrinter.h"
#include "records/MatterAction.h"
#include "ui/design/ElidedLabel.h"
#include "ui/design/QuickLookPreview.h"
#include "ui/design/SearchField.h"
#include "ui/screen/WidgetDialogService.h"
#include "ui/workspace/RecentDocumentsCard.h"
#include "ui/workspace/documents/DocumentListModel.h"
#include "ui/workspace/documents/DocumentPreviewDialog.h"
#include "ui/workspace/documents/DocumentsStatePanel.h"
#include "ui/workspace/documents/MatterDocumentsSection.h"
#include "ui/workspace/model/MatterActionsModel.h"
#include "ui/workspace/model/MatterFeedbackModel.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Records what is opened; accepts everything.
class RecordingOpener final : public UrlOpener
{
public:
    bool openUrl(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }
    QList<QUrl> opened;
};

class NoWindows final : public AppWindows
{
public:
    void openMainWindow() override { }
    void openMatterWindow(const QString &) override { }
    void activateApplication() override { }
    bool mainWindowIsOpen() const override { return true; }
    void placeMainWindow() override { }
};

class DocumentsTabTest : public WorkspaceViewTest
{
protected:
    // A loaded matter whose Working Documents hold `files` (name and contents), the first newest.
    MatterWorkspace &matterWith(const QList<std::pair<QString, QByteArray>> &files)
    {
        const QString folder =
            writeMatter(matterRecord(QStringLiteral("2025-00044"), QStringLiteral("Conveyancing Purchase")));
        const QDateTime base(QDate(2026, 4, 30), QTime(9, 0), QTimeZone::utc());
        for (qsizetype index = 0; index < files.size(); ++index)
            writeWorkingDocument(folder, files.at(index).first, files.at(index).second, base.addSecs(-3600 * index));
        MatterWorkspace &model = loadedWorkspace(folder);
        model.actions().setDesktop(MatterDesktop{opener, folders, clipboard, screens->dialogs(), printer});
        return model;
    }

    static QByteArray pdfBytes()
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        QPainter painter(&writer);
        painter.fillRect(QRect(0, 0, 2000, 2000), Qt::darkBlue);
        painter.end();
        return bytes;
    }

    std::unique_ptr<MatterDocumentsSection> section(MatterWorkspace &workspace)
    {
        auto made = std::make_unique<MatterDocumentsSection>(
            MatterDocumentsViewModel::Services{.matter = workspace.matter(),
                                               .generation = workspace.generation(),
                                               .actions = workspace.actions(),
                                               .email = email,
                                               .urls = opener,
                                               .folders = folders,
                                               .regenerate = {},
                                               .generateMirrorWills = {}},
            thumbnails, context());
        made->resize(720, 420);
        made->show();
        settle();
        return made;
    }

    class NoClipboard final : public Clipboard
    {
    public:
        void setText(const QString &) override { }
    };
    class NoPrinter final : public PdfPrinter
    {
    public:
        void printPdf(const QByteArray &, const QString &) override { }
    };

    RecordingOpener opener;
    QStringList revealed;
    FolderRevealer folders{[](const QUrl &) { return true; },
                           [this](const QStringList &uris, QObject *, std::function<void(bool)> done) {
                               revealed += uris;
                               done(true);
                           }};
    NoClipboard clipboard;
    NoPrinter printer;
    NoProcesses runner;
    EmailService email{[](const QUrl &) { return true; }, runner, nullptr, QStringLiteral("/nonexistent/xdg-email")};
    ThumbnailService thumbnails;
};

} // namespace

TEST_F(DocumentsTabTest, EachStateShowsItsTextAndItsButtonOnlyWhileShown)
{
    MatterWorkspace &workspace = matterWith({{QStringLiteral("Contract.pdf"), "x"}});
    const auto tab = section(workspace);
    EXPECT_EQ(tab->shownState(), nullptr);
    EXPECT_TRUE(controls.entry(QStringLiteral("matter.docs.open.Contract.pdf")));

    QTest::keyClicks(tab->searchField()->lineEdit(), QStringLiteral("xyz"));
    ASSERT_TRUE(tab->shownState());
    EXPECT_EQ(tab->shownState()->title(), QStringLiteral("No Results"));
    EXPECT_EQ(tab->shownState()->description(), QStringLiteral("No documents match \"xyz\""));
    EXPECT_FALSE(controls.entry(QStringLiteral("matter.docs.open.Contract.pdf")));
    EXPECT_FALSE(controls.entry(QStringLiteral("matter.docs.retry_load")));
    ASSERT_TRUE(controls.entry(QStringLiteral("matter.docs.clear_search")));
    controls.entry(QStringLiteral("matter.docs.clear_search"))->invoke();
    EXPECT_EQ(tab->searchField()->lineEdit()->text(), QString());
    EXPECT_EQ(tab->shownState(), nullptr);

    // A file where the folder should be cannot be listed.
    QDir matterFolder(workspace.matter().matterFolder());
    ASSERT_TRUE(matterFolder.rename(QStringLiteral("Working Documents"), QStringLiteral("Moved")));
    writeFile(matterFolder.filePath(QStringLiteral("Working Documents")), "x");
    await(workspace.matter().refreshGeneratedDocuments());
    settle();
    ASSERT_TRUE(tab->shownState());
    EXPECT_EQ(tab->shownState()->title(), QStringLiteral("Couldn't Read Documents"));
    ASSERT_TRUE(QFile::remove(matterFolder.filePath(QStringLiteral("Working Documents"))));
    ASSERT_TRUE(matterFolder.rename(QStringLiteral("Moved"), QStringLiteral("Working Documents")));
    ASSERT_TRUE(controls.entry(QStringLiteral("matter.docs.retry_load")));
    controls.entry(QStringLiteral("matter.docs.retry_load"))->invoke();
    EXPECT_TRUE(QTest::qWaitFor([&] { return tab->shownState() == nullptr; }));
}

TEST_F(DocumentsTabTest, TheEmptyStateOffersTheFolderOnlyWithAMatterFolder)
{
    MatterWorkspace &workspace = matterWith({});
    const auto tab = section(workspace);
    ASSERT_TRUE(tab->shownState());
    EXPECT_EQ(tab->shownState()->title(), QStringLiteral("No Documents Yet"));
    EXPECT_TRUE(controls.entry(QStringLiteral("matter.docs.open_folder_empty")));

    MatterWorkspace &unloaded = newWorkspace();
    const auto bare = section(unloaded);
    EXPECT_TRUE(bare->shownState()->button()->isHidden());
}

TEST_F(DocumentsTabTest, RowsShowThumbnailsOpenOnDoubleClickAndDragTheirFile)
{
    MatterWorkspace &workspace =
        matterWith({{QStringLiteral("Plan.pdf"), pdfBytes()}, {QStringLiteral("Notes.rtf"), "{\\rtf1 x}"}});
    const auto tab = section(workspace);
    const QString folder = workspace.matter().matterFolder() + QStringLiteral("/Working Documents/");

    // Drawn rows load their slots: the PDF's first page, the other file's icon.
    for (const QString &name : {QStringLiteral("Plan.pdf"), QStringLiteral("Notes.rtf")}) {
        const auto slot = thumbnails.slot(QUrl::fromLocalFile(folder + name));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !slot->image().isNull(); }, 30000)) << name.toStdString();
    }

    tab->model().setSelectionMode(true);
    QListView *list = tab->listView();
    const QRect first = list->visualRect(list->model()->index(0, 0));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, first.center() - QPoint(first.width() / 4, 0));
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened.first(), QUrl::fromLocalFile(folder + QStringLiteral("Plan.pdf")));
    EXPECT_TRUE(tab->model().selectedPaths().isEmpty());

    const std::unique_ptr<QMimeData> drag(tab->listModel()->mimeData({list->model()->index(1, 0)}));
    ASSERT_TRUE(drag);
    EXPECT_EQ(drag->urls(), QList<QUrl>{QUrl::fromLocalFile(folder + QStringLiteral("Notes.rtf"))});

    controls.entry(QStringLiteral("matter.docs.open.Notes.rtf"))->invoke();
    EXPECT_EQ(opener.opened.last(), QUrl::fromLocalFile(folder + QStringLiteral("Notes.rtf")));
}

TEST_F(DocumentsTabTest, CtrlFFocusesTheSearchAndThePreviewClosesWithEscape)
{
    MatterWorkspace &workspace = matterWith({{QStringLiteral("Plan.pdf"), pdfBytes()}});
    const auto tab = section(workspace);
    tab->activateWindow();
    tab->listView()->setFocus();
    QTest::keySequence(tab.get(), QKeySequence::Find);
    EXPECT_TRUE(tab->searchField()->lineEdit()->hasFocus());

    tab->model().preview(tab->model().filteredDocuments().constFirst());
    settle();
    DocumentPreviewDialog *preview = tab->previewDialog();
    ASSERT_TRUE(preview);
    EXPECT_GE(preview->minimumWidth(), 650);
    EXPECT_GE(preview->minimumHeight(), 550);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !preview->preview()->isLoading(); }, 30'000));
    EXPECT_EQ(preview->preview()->kind(), QuickLookPreview::Kind::pdf);
    QTest::keyClick(preview, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(tab->model().previewPath());
}

TEST_F(DocumentsTabTest, RegenerateGoesThroughTheRouter)
{
    QWidget window;
    WidgetDialogService dialogs(&window);
    FakeAppStateServices stateServices;
    NoWindows appWindows;
    VelloxIntentInbox inbox(appWindows);
    OpenMatterWindowsRegistry windows;
    AppState state(AppState::Services{.services = stateServices,
                                      .inbox = inbox,
                                      .windows = windows,
                                      .appWindows = appWindows,
                                      .dialogs = dialogs,
                                      .clock = clock});
    const auto regenerate = MatterDocumentsSection::regenerateThrough(state);

    regenerate(QStringLiteral("/m/2025-00044"), QStringLiteral("Letters/Notice.docx"));
    ASSERT_TRUE(state.router().presentedSheet());
    EXPECT_EQ(state.router().presentedSheet()->kind(), AppRouter::Sheet::Kind::newDocument);
    EXPECT_EQ(state.router().presentedSheet()->folder(), QStringLiteral("/m/2025-00044"));
    EXPECT_EQ(state.router().pendingPrecedentPreselection(), QStringLiteral("Letters/Notice.docx"));

    state.router().setPresentedSheet(std::nullopt);
    regenerate(std::nullopt, QStringLiteral("Letters/Notice.docx"));
    ASSERT_TRUE(state.router().presentedSheet());
    EXPECT_EQ(state.router().presentedSheet()->kind(), AppRouter::Sheet::Kind::matterPicker);
}

TEST_F(DocumentsTabTest, RecentDocumentsShowTheThreeNewestWithDividersBetween)
{
    const struct
    {
        int documents;
        int rows;
        int dividers;
    } cases[] = {{1, 1, 0}, {2, 2, 1}, {5, 3, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.documents);
        QList<std::pair<QString, QByteArray>> files;
        for (int index = 0; index < c.documents; ++index)
            files.append({QStringLiteral("Letter %1.docx").arg(index + 1), "x"});
        MatterWorkspace &workspace = matterWith(files);
        QWidget page;
        std::unique_ptr<QWidget> card(
            RecentDocumentsCard::card(workspace.matter(), workspace.navigation(), context(), &page));
        ASSERT_TRUE(card);
        const QList<QWidget *> rows = card->findChildren<QWidget *>(QStringLiteral("matter.overview.recent_document"));
        ASSERT_EQ(rows.size(), c.rows);
        EXPECT_EQ(card->findChildren<QWidget *>(QStringLiteral("matter.overview.recent_divider")).size(), c.dividers);
        EXPECT_EQ(rows.first()->findChild<QLabel *>(QStringLiteral("name"))->text(), QStringLiteral("Letter 1.docx"));
        // Each row's open button is registered by the row's place, invoked as its click.
        page.show();
        WorkspaceViewTest::opener.opened.clear(); // the screens' opener, not the matter's desktop's
        const auto open = controls.entry(QStringLiteral("matter.overview.recent_document.%1.open").arg(c.rows));
        ASSERT_TRUE(open);
        open->invoke();
        ASSERT_EQ(WorkspaceViewTest::opener.opened.size(), 1);
        EXPECT_EQ(WorkspaceViewTest::opener.opened.first().fileName(),
                  rows.last()->findChild<ElidedLabel *>(QStringLiteral("name"))->fullText());
        EXPECT_FALSE(controls.entry(QStringLiteral("matter.overview.recent_document.%1.open").arg(c.rows + 1)));
        QDir(workspace.matter().matterFolder()).removeRecursively();
    }
    MatterWorkspace &empty = matterWith({});
    EXPECT_EQ(RecentDocumentsCard::card(empty.matter(), empty.navigation(), context(), nullptr), nullptr);
}

TEST_F(DocumentsTabTest, QuickActionsAreEnabledAsTheMatterAllows)
{
    MatterWorkspace &workspace = matterWith({});
    QWidget page;
    page.show();
    QWidget *loaded = RecentDocumentsCard::quickActionsRow(workspace.actions(), context(), &page);
    MatterWorkspace &unloaded = newWorkspace();
    QWidget *bare = RecentDocumentsCard::quickActionsRow(unloaded.actions(), context(), &page);
    const auto enabled = [](QWidget *row) {
        QList<bool> states;
        for (const QPushButton *button : row->findChildren<QPushButton *>())
            states.append(button->isEnabled());
        return states;
    };
    EXPECT_EQ(enabled(loaded), (QList<bool>{true, true, true}));
    EXPECT_EQ(enabled(bare), (QList<bool>{true, false, false}));

    loaded->show();
    controls.entry(QStringLiteral("matter.overview.quick_action.copyMatterNumber"))->invoke();
    EXPECT_TRUE(QTest::qWaitFor([&] { return workspace.feedback().actionFeedback().has_value(); }));
    EXPECT_EQ(workspace.feedback().actionFeedback()->message, QStringLiteral("Copied: 2025-00044"));
}
