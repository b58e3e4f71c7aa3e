// Reference pictures of the Documents tab, light and dark: the list with one row hovered, selection
// mode, the preview, the three states, and the overview's recent-documents card.

#include "ReferencePicture.h"
#include "RenderCheck.h"
#include "WorkspaceViewFixture.h"
#include "model/WorkingDocumentFile.h"

#include "engine/EmailService.h"
#include "engine/thumbnails/ThumbnailService.h"
#include "engine/thumbnails/ThumbnailSlot.h"
#include "foundation/process/ProcessRunner.h"
#include "matters/FolderRevealer.h"
#include "ui/design/QuickLookPreview.h"
#include "ui/design/SearchField.h"
#include "ui/workspace/RecentDocumentsCard.h"
#include "ui/workspace/documents/DocumentListModel.h"
#include "ui/workspace/documents/DocumentPreviewDialog.h"
#include "ui/workspace/documents/MatterDocumentsSection.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using ReferencePictures::matchesReference;

namespace {

class DocumentsTabPictureTest : public WorkspaceViewTest
{
protected:
    void SetUp() override
    {
        WorkspaceViewTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::Australia));
        clock.setWallClock(QDateTime(QDate(2026, 5, 1), QTime(2, 0), QTimeZone::utc()));
    }

    void TearDown() override
    {
        QLocale::setDefault(QLocale::c());
        WorkspaceViewTest::TearDown();
    }

    static QByteArray pdfBytes()
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&writer);
        QFont font = painter.font();
        font.setPointSize(28);
        painter.setFont(font);
        painter.drawText(QRect(400, 400, 8000, 1200), QStringLiteral("Notice of Death"));
        painter.fillRect(QRect(400, 2000, 8000, 300), Qt::darkBlue);
        painter.end();
        return bytes;
    }

    // The probate matter's working documents, newest first, an hour apart.
    MatterRecordModel &probate(bool withDocuments = true)
    {
        const QString folder =
            writeMatter(matterRecord(QStringLiteral("2025-00002"), QStringLiteral("Estate - Probate")));
        const QList<std::pair<QString, QByteArray>> files{
            {QStringLiteral("Notice of Death - Harbour Bank.pdf"), pdfBytes()},
            {QStringLiteral("Affidavit of Executor.docx"), "x"},
            {QStringLiteral("Letters/Grant Letter - Coastal Super.docx"), "x"},
            {QStringLiteral("Estate Accounts.xlsx"), "x"},
            {QStringLiteral("File Note.rtf"), "x"},
        };
        if (withDocuments) {
            const QDateTime newest(QDate(2026, 4, 30), QTime(4, 30), QTimeZone::utc());
            for (qsizetype index = 0; index < files.size(); ++index)
                writeWorkingDocument(folder, files.at(index).first, files.at(index).second,
                                     newest.addSecs(-5400 * index));
        }
        return loadedModel(folder);
    }

    std::unique_ptr<MatterDocumentsSection> section(MatterRecordModel &matter)
    {
        return std::make_unique<MatterDocumentsSection>(
            MatterDocumentsViewModel::Services{.matter = matter,
                                               .generation = workspaceOf(matter).generation(),
                                               .actions = workspaceOf(matter).actions(),
                                               .email = email,
                                               .urls = opener,
                                               .folders = folders,
                                               .regenerate = {},
                                               .generateMirrorWills = {}},
            thumbnails, context());
    }

    // Shows the view at `size` until every listed document's thumbnail is made.
    void show(QWidget &view, QSize size, MatterRecordModel &matter)
    {
        view.setFixedSize(size);
        view.show();
        settle();
        for (const MatterDocument &document : matter.generatedDocuments()) {
            const auto slot = thumbnails.slot(QUrl::fromLocalFile(document.path));
            slot->load();
            EXPECT_TRUE(QTest::qWaitFor([&] { return !slot->image().isNull(); }, 30000));
        }
        settle();
        if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus();
    }

    void expectPictures(QWidget &view, const QString &name)
    {
        EXPECT_TRUE(
            matchesReference(renderInAppearance(view, name, RenderAppearance::light), name + QStringLiteral("-light")));
        EXPECT_TRUE(
            matchesReference(renderInAppearance(view, name, RenderAppearance::dark), name + QStringLiteral("-dark")));
    }

    NoUrlOpener opener;
    FolderRevealer folders{[](const QUrl &) { return true; },
                           [](const QStringList &, QObject *, std::function<void(bool)> done) { done(true); }};
    NoProcesses runner;
    EmailService email{[](const QUrl &) { return true; }, runner, nullptr, QStringLiteral("/nonexistent/xdg-email")};
    ThumbnailService thumbnails;
};

} // namespace

TEST_F(DocumentsTabPictureTest, TheListWithOneRowHovered)
{
    MatterRecordModel &matter = probate();
    const auto tab = section(matter);
    show(*tab, {760, 420}, matter);
    tab->rowDelegate()->setHoveredPath(tab->listModel()->documentAt(1).path);
    expectPictures(*tab, QStringLiteral("documents-list"));
}

TEST_F(DocumentsTabPictureTest, SelectionMode)
{
    MatterRecordModel &matter = probate();
    const auto tab = section(matter);
    show(*tab, {760, 420}, matter);
    tab->model().setSelectionMode(true);
    tab->model().toggleSelection(tab->listModel()->documentAt(0));
    tab->model().toggleSelection(tab->listModel()->documentAt(2));
    settle();
    expectPictures(*tab, QStringLiteral("documents-selection"));
}

TEST_F(DocumentsTabPictureTest, SelectionModeOnANarrowTabPutsTheBulkActionsOnALineOfTheirOwn)
{
    MatterRecordModel &matter = probate();
    const auto tab = section(matter);
    show(*tab, {480, 320}, matter);
    tab->model().setSelectionMode(true);
    tab->model().toggleSelection(tab->listModel()->documentAt(0));
    settle();
    expectPictures(*tab, QStringLiteral("documents-selection-narrow"));
}

TEST_F(DocumentsTabPictureTest, ThePreview)
{
    MatterRecordModel &matter = probate();
    DocumentPreviewDialog preview(matter.generatedDocuments().constFirst().path, opener, controls);
    show(preview, {650, 550}, matter);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !preview.preview()->isLoading(); }, 30'000));
    QTest::qWait(200);
    expectPictures(preview, QStringLiteral("documents-preview"));
}

TEST_F(DocumentsTabPictureTest, TheThreeStates)
{
    MatterRecordModel &empty = probate(false);
    const auto none = section(empty);
    show(*none, {560, 320}, empty);
    expectPictures(*none, QStringLiteral("documents-empty"));

    MatterRecordModel &matter = probate();
    const auto tab = section(matter);
    show(*tab, {560, 320}, matter);
    tab->searchField()->lineEdit()->setText(QStringLiteral("xyz"));
    settle();
    expectPictures(*tab, QStringLiteral("documents-no-match"));

    // A file where the folder should be cannot be listed.
    QDir matterFolder(matter.matterFolder());
    ASSERT_TRUE(matterFolder.rename(QStringLiteral("Working Documents"), QStringLiteral("Moved")));
    writeFile(matterFolder.filePath(QStringLiteral("Working Documents")), "x");
    await(matter.refreshGeneratedDocuments());
    settle();
    expectPictures(*tab, QStringLiteral("documents-load-failed"));
}

TEST_F(DocumentsTabPictureTest, TheRecentDocumentsCard)
{
    MatterRecordModel &matter = probate();
    QWidget page;
    auto *layout = new QVBoxLayout(&page);
    layout->addWidget(RecentDocumentsCard::quickActionsRow(workspaceOf(matter).actions(), context(), &page));
    layout->addWidget(RecentDocumentsCard::card(matter, navigationOf(matter), context(), &page));
    layout->addStretch();
    show(page, {420, 260}, matter);
    expectPictures(page, QStringLiteral("documents-recent-card"));
}
