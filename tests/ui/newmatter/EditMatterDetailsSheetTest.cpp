#include "ui/newmatter/EditMatterDetailsSheet.h"

#include "FakeDialogService.h"
#include "NewMatterTestSupport.h"
#include "ReferencePicture.h"
#include "RenderCheck.h"

#include "foundation/events/NotificationHub.h"
#include "foundation/testcontrol/TestControlRegistry.h"
#include "platform/UrlOpener.h"
#include "records/MatterMetadata.h"
#include "ui/design/MotionPreference.h"
#include "ui/screen/ScreenContext.h"
#include "ui/screen/SheetHost.h"
#include "ui/workspace/forms/FormSectionView.h"
#include "ui/workspace/forms/MatterFormView.h"
#include "ui/workspace/forms/StandaloneFormView.h"
#include "ui/workspace/forms/WorkflowTabButton.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>

using ReferencePictures::matchesReference;

namespace {

class AcceptingUrlOpener final : public UrlOpener
{
public:
    bool openUrl(const QUrl &) override { return true; }
};

const QString kExecutor = QStringLiteral("edit_matter.field.will.executor_name");

// A Wills matter on the practice's matters root and the sheet over it, in a screen context of fakes.
class EditMatterDetailsSheetTest : public NewMatterTest
{
protected:
    void SetUp() override
    {
        NewMatterTest::SetUp();
        installPack(QStringLiteral("Wills"));
        m_folder =
            writeMatter(QStringLiteral("Wills"), {{QStringLiteral("will.executor_name"), QStringLiteral("Bea")}});
    }

    QString writeMatter(const QString &type, const QHash<QString, QString> &values) const
    {
        const QString folder = QDir(mattersRoot()).filePath(QStringLiteral("2026-00007 - LEE Ann - ") + type);
        QDir().mkpath(folder);
        MatterMetadata record;
        record.version = QStringLiteral("1.0");
        record.matterNumber = QStringLiteral("2026-00007");
        record.matterTitle = QStringLiteral("2026-00007 - LEE Ann - Will");
        record.matterType = type;
        record.createdDate = m_clock.now();
        record.customData = values;
        EXPECT_TRUE(record.save(folder, mattersRoot()).has_value());
        return folder;
    }

    MatterMetadata onDisk() const { return *MatterMetadata::load(m_folder); }

    std::unique_ptr<EditMatterDetailsSheet> open(const QString &folder)
    {
        auto *model = new EditMatterDetailsViewModel({*m_templates, *m_locks, m_clock, m_hub, {}});
        auto sheet = std::make_unique<EditMatterDetailsSheet>(model, folder, m_context);
        sheet->show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return model->metadata() && !model->isLoading(); }));
        QTest::qWait(1);
        return sheet;
    }

    // The entry of a control once it is on screen (a widget added to a shown one shows a moment later).
    TestControlEntry control(const QString &id)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_controls.entry(id).has_value(); })) << id.toStdString();
        return m_controls.entry(id).value_or(TestControlEntry{});
    }

    void type(const QString &id, const QString &text) { control(id).access.type(text); }

    QString m_folder;
    NotificationHub m_hub;
    FakeDialogService m_dialogs;
    TestControlRegistry m_controls{true, m_clock};
    MotionPreference m_motion;
    AcceptingUrlOpener m_opener;
    SheetHost m_sheets;
    ScreenContext m_context{m_controls, m_motion, m_clock, m_dialogs, m_opener, m_sheets};
};

} // namespace

TEST_F(EditMatterDetailsSheetTest, DiscardingRevertsTheFormAndCancellingAsksWhileThereAreChanges)
{
    auto sheet = open(m_folder);
    ASSERT_NE(sheet->form(), nullptr);
    EXPECT_TRUE(sheet->discardButton()->isHidden());
    EXPECT_FALSE(sheet->saveButton()->isEnabled());

    type(kExecutor, QStringLiteral(" and Cy"));
    EXPECT_TRUE(sheet->model().hasUnsavedChanges());
    EXPECT_FALSE(sheet->discardButton()->isHidden());
    control(QStringLiteral("edit_matter.discard")).invoke();
    EXPECT_EQ(m_dialogs.alerts().constLast().title, QStringLiteral("Discard your changes?"));
    m_dialogs.answerAlert(0);
    EXPECT_FALSE(sheet->model().hasUnsavedChanges());
    EXPECT_EQ(sheet->model().formData().value(QStringLiteral("will.executor_name")), QStringLiteral("Bea"));
    EXPECT_EQ(sheet->form()->formData().value(QStringLiteral("will.executor_name")), QStringLiteral("Bea"));
    EXPECT_TRUE(sheet->isVisible());

    type(kExecutor, QStringLiteral("!"));
    sheet->reject(); // Escape
    EXPECT_EQ(m_dialogs.alerts().constLast().title, QStringLiteral("Discard Changes?"));
    m_dialogs.answerAlert(1);
    EXPECT_TRUE(sheet->isVisible());
    sheet->reject();
    m_dialogs.answerAlert(0);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(onDisk().customData.value(QStringLiteral("will.executor_name")), QStringLiteral("Bea"));
}

TEST_F(EditMatterDetailsSheetTest, TheAutomationSaveKeepsTheSheetOpenAndAnotherWritersChangeIsRefused)
{
    auto sheet = open(m_folder);
    type(kExecutor, QStringLiteral(" Example"));
    control(QStringLiteral("edit_matter.save")).invoke();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->model().saveSucceeded(); }));
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_FALSE(sheet->model().hasUnsavedChanges());
    EXPECT_EQ(onDisk().customData.value(QStringLiteral("will.executor_name")), QStringLiteral("Bea Example"));

    // Another writer: the file's time moves on.
    QFile file(*MatterMetadata::metadataFileURL(m_folder));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    file.close();
    type(kExecutor, QStringLiteral("!"));
    sheet->saveButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->errorBannerText().isEmpty(); }));
    EXPECT_EQ(sheet->errorBannerText(),
              QStringLiteral("This matter was changed by someone else (or another window) since you opened Edit "
                             "Details. Your changes were NOT saved."));
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(sheet->model().hasUnsavedChanges());
}

TEST_F(EditMatterDetailsSheetTest, AnotherUsersLockIsReportedAndAMatterWithoutATemplateShowsItsStoredValues)
{
    const QString folder = writeMatter(
        QStringLiteral("Family Law"),
        {{QStringLiteral("b.second"), QStringLiteral("2")}, {QStringLiteral("a.first"), QStringLiteral("1")}});
    MatterLockManager::LockInfo lock;
    lock.username = QStringLiteral("sam");
    lock.hostname = QStringLiteral("front-desk");
    lock.timestamp = m_clock.now();
    lock.pid = 1;
    QFile lockFile(QDir(folder).filePath(MatterLockManager::lockFileName(QStringLiteral("sam"))));
    ASSERT_TRUE(lockFile.open(QIODevice::WriteOnly));
    lockFile.write(lock.encoded());
    lockFile.close();

    auto sheet = open(folder);
    EXPECT_EQ(sheet->lockBannerText(),
              QStringLiteral("sam on front-desk is currently editing this matter — saving "
                             "here may overwrite their changes."));
    EXPECT_EQ(sheet->form(), nullptr);
    EXPECT_EQ(sheet->rawDataLines(), (QStringList{QStringLiteral("a.first: 1"), QStringLiteral("b.second: 2")}));
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
}

TEST_F(EditMatterDetailsSheetTest, TheCardTheStageBarAndTheFieldsScrollAsOne)
{
    auto sheet = open(m_folder);
    ASSERT_NE(sheet->form(), nullptr);
    auto *scroll = sheet->findChild<QScrollArea *>(QStringLiteral("edit_matter.scroll"));
    ASSERT_NE(scroll, nullptr);
    // The fields scroll in the sheet's scroll view, not in a pane of their own under the card.
    MatterFormView *form = sheet->form()->form();
    EXPECT_EQ(form->scrollArea(), scroll);
    EXPECT_EQ(sheet->findChild<QScrollArea *>(QStringLiteral("matter.form.scroll")), nullptr);
    auto *card = sheet->findChild<QWidget *>(QStringLiteral("edit_matter.information"));
    ASSERT_NE(card, nullptr);
    ASSERT_FALSE(form->tabs().isEmpty());
    for (QWidget *part :
         {card, static_cast<QWidget *>(form->tabs().first()), static_cast<QWidget *>(form->sectionViews().constLast())})
        EXPECT_TRUE(scroll->widget()->isAncestorOf(part)) << part->objectName().toStdString();

    // At the sheet's own size the fields take the view once the card has scrolled away.
    QScrollBar *bar = scroll->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    EXPECT_LT(card->mapTo(scroll->viewport(), QPoint(0, card->height())).y(), 0);
    const QWidget *last = form->sectionViews().constLast();
    EXPECT_LE(last->mapTo(scroll->viewport(), QPoint(0, 0)).y(), scroll->viewport()->height());
}

TEST_F(EditMatterDetailsSheetTest, ReferencePictures)
{
    const QPalette before = QApplication::palette();
    for (const bool dark : {false, true}) {
        // Built in the appearance it is drawn in.
        const QPalette palette = dark ? ReferencePictures::darkPalette() : ReferencePictures::lightPalette();
        QApplication::setPalette(palette);
        auto sheet = open(m_folder);
        sheet->setPalette(palette);
        sheet->resize(820, 640);
        type(kExecutor, QStringLiteral(" Example"));
        const QString name =
            QStringLiteral("edit-matter-details") + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
        EXPECT_TRUE(matchesReference(renderForCheck(*sheet, name), name));
    }
    QApplication::setPalette(before);
}
