// The review sheet of document intake: its field rows (current value, date line, the three ways to
// toggle a tick), the document preview (PDF, picture, placeholder, a reading that finishes after
// the preview moved on), the keys and confirmations of the sheet, and pictures of the sheet and of
// its confirmation before current values are replaced.

#include "FakeClock.h"
#include "FakeDialogService.h"
#include "ReferencePicture.h"
#include "RenderCheck.h"
#include "TestEnvironment.h"

#include "foundation/concurrency/WorkerPool.h"
#include "foundation/testcontrol/TestControlRegistry.h"
#include "intake/coordinator/IntakeReviewSheetModel.h"
#include "platform/UrlOpener.h"
#include "ui/design/MotionPreference.h"
#include "ui/screen/ScreenContext.h"
#include "ui/screen/WindowScreenContext.h"
#include "ui/workspace/intake/IntakeDocumentPreview.h"
#include "ui/workspace/intake/IntakeFieldRow.h"
#include "ui/workspace/intake/IntakeReviewSheet.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfPageRenderer>
#include <QPdfView>
#include <QPdfWriter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Reports failure for every address and starts nothing, so a test that comes upon a link can't
// launch a program on the machine it runs on.
class NoOpener final : public UrlOpener
{
public:
    bool openUrl(const QUrl &) override { return false; }
};

// Makes a field under a fresh id whose tick starts as the opposite of isConflict(). Proposing 81
// where nothing is held starts ticked, and proposing 81 over a current 80 starts unticked. The
// tests below count on this when they say how many clicks a row needs.
IntakeField field(const QString &key, const QString &label, const QString &proposed, const QString &existing = {},
                  const std::optional<QString> &warning = std::nullopt)
{
    // The members are filled by position, so a change to their order in IntakeField must be
    // followed here. The tick is set only afterwards because isConflict() has to be asked of the
    // finished field.
    IntakeField made{QUuid::createUuid(), key, label, proposed, existing, false, warning};
    made.apply = !made.isConflict();
    return made;
}

// Writes a single page, one line of text under another, and never starts a second page, so a long
// list would run off the bottom. The painter is declared after the writer and so ends first; the
// file is complete once the function returns.
void writePdf(const QString &path, const QStringList &lines)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    // At 72 dots to the inch one painter unit is one point, so the text starts 60 points in and
    // the baselines lie at 60, 80, 100 and so on.
    writer.setResolution(72);
    QPainter painter(&writer);
    QFont font = painter.font();
    font.setPointSize(12);
    painter.setFont(font);
    int y = 60;
    for (const QString &line : lines) {
        painter.drawText(60, y, line);
        y += 20;
    }
}

// Sheets made by sheetOf() report into `applied`, `kinds` and `cancels` through callbacks that
// hold `this`. A sheet must therefore not outlive the fixture; the tests keep theirs in local
// variables, which are gone before TearDown() runs.
class IntakeReviewSheetTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        // Set before any sheet is built, so that a check made straight after a key or a click,
        // such as isVisible() after Escape, need not wait for an animation.
        motion.setReduceMotion(true);
        // Comes first because the context below borrows its sheets. It also serves on its own in
        // the test that needs the window's real alert.
        screens = std::make_unique<WindowScreenContext>(
            WindowScreenContext::Shared{.controls = controls, .motion = motion, .clock = clock, .urlOpener = opener});
        // The same shared objects as above, but with the fake dialogs, so that a test can read
        // each question and answer it by index.
        screen = std::make_unique<ScreenContext>(
            ScreenContext{controls, motion, clock, dialogs, opener, screens->context().sheets});
        certificate = path(u"certificate.pdf"_s);
        writePdf(certificate, {u"DEATH CERTIFICATE"_s, u"Full name Olivia Jane HARPER"_s});
    }

    void TearDown() override
    {
        // `screen` refers to the sheets of `screens`, so it goes first. Both go before the base
        // class ends the test's folder.
        screen.reset();
        screens.reset();
        TempFolderTest::TearDown();
    }

    // The defaults describe a death certificate lying in the test's folder. Tests that need
    // another source, name or folder overwrite those members afterwards.
    IntakeReview reviewOf(const QList<IntakeField> &fields, DocumentKind kind = DocumentKind::deathCertificate)
    {
        IntakeReview review;
        review.id = QUuid::createUuid();
        review.sourceURL = QUrl::fromLocalFile(certificate);
        review.kind = kind;
        review.fields = fields;
        review.filename = u"Death Certificate - 1028453-2025"_s;
        review.folderName = u"Important Documents"_s;
        return review;
    }

    // The sheet of `review` in `context`, or in the fixture's, whose dialogs are answered by the test.
    std::unique_ptr<IntakeReviewSheet> sheetOf(const IntakeReview &review, const ScreenContext *context = nullptr)
    {
        return std::make_unique<IntakeReviewSheet>(
            new IntakeReviewSheetModel(
                review,
                {.apply =
                     [this](const QList<IntakeField> &fields, bool, const QString &filename, const QString &) {
                         // Only the fields and the file name are kept. The flag and the last
                         // string are dropped, so a test can't check them through `applied`.
                         applied.append({fields, filename});
                     },
                 .cancel = [this] { ++cancels; },
                 .stopReviewing = [] {},
                 .kind = [this](DocumentKind kind) { kinds.append(kind); }}),
            context ? *context : *screen);
    }

    // The preview of `file` once it has settled.
    std::unique_ptr<IntakeDocumentPreview> settledPreview(const QString &file)
    {
        // The preview reads its file after the constructor returns, and the wait runs the event
        // loop until the state leaves loading. The check is an EXPECT because an ASSERT can't be
        // used in a function that returns a value; after a timeout the caller gets a preview that
        // is still loading.
        auto preview = std::make_unique<IntakeDocumentPreview>(QUrl::fromLocalFile(file));
        EXPECT_TRUE(QTest::qWaitFor([&] { return preview->state() != IntakeDocumentPreview::State::loading; }));
        return preview;
    }

    FakeClock clock;
    // Built from `clock`, so it has to stay below it: members are initialised in the order in
    // which they are declared.
    TestControlRegistry controls{true, clock};
    MotionPreference motion;
    NoOpener opener;
    FakeDialogService dialogs;
    std::unique_ptr<WindowScreenContext> screens;
    std::unique_ptr<ScreenContext> screen;
    QString certificate;
    // One entry for each Apply that went through, with the fields and the file name handed over.
    // It stays empty while a confirmation is open or after it was cancelled.
    QList<std::pair<QList<IntakeField>, QString>> applied;
    QList<DocumentKind> kinds;
    int cancels = 0;
};

TEST_F(IntakeReviewSheetTest, ARowShowsTheCurrentValueAndHowAProposedDateReads)
{
    // The rows are built straight on a model, without a sheet. The model gets no callbacks, since
    // the test only edits fields and never applies or cancels.
    IntakeReviewSheetModel model(
        reviewOf({field(u"a"_s, u"Age"_s, u"81"_s), field(u"b"_s, u"Suburb"_s, u"Mosman"_s, u"   "_s),
                  field(u"c"_s, u"Date of Death"_s, u"2025-03-03"_s, u"2024-03-05"_s),
                  field(u"d"_s, u"Date of Birth"_s, u"1944-03-03\n"_s, u"2024-3-5"_s)}),
        {});
    const struct
    {
        int index;
        QString current;
        QString spoken;
        // Without a value the date line must be hidden and its text empty. Row 2 reads 2025-03-03
        // as 03/03/2025. Its current value is turned round in the same way, while 2024-3-5 in row
        // 3, lacking the zeros, is shown as it was written.
        std::optional<QString> date;
    } cases[] = {
        {0, u"\u2014"_s, u"Current value: empty"_s, std::nullopt},
        {1, u"\u2014"_s, u"Current value: empty"_s, std::nullopt}, // spaces, though a current value
        {2, u"05/03/2024"_s, u"Current value: 05/03/2024"_s, u"03/03/2025"_s},
        {3, u"2024-3-5"_s, u"Current value: 2024-3-5"_s, std::nullopt}, // a line break: no reading
    };
    for (const auto &c : cases) {
        IntakeFieldRow row(model, c.index, &controls);
        EXPECT_EQ(row.currentValue()->text(), c.current) << c.index;
        EXPECT_EQ(row.currentValue()->accessibleName(), c.spoken) << c.index;
        // The row itself is never shown, so isVisible() would be false in every case. isHidden()
        // tells whether the line has been hidden in its own right.
        EXPECT_EQ(!row.dateLine()->isHidden(), c.date.has_value()) << c.index;
        EXPECT_EQ(row.dateText()->text(), c.date.value_or(QString())) << c.index;
        EXPECT_EQ(row.warningButton(), nullptr);
    }
    // Three spaces look like an empty value in the row, yet they still count as a conflict. What
    // the row displays and what would be overwritten are thus judged separately.
    EXPECT_TRUE(model.fields().at(1).isConflict());

    // Typing: an impossible day has no line; the real one shows it at once.
    IntakeFieldRow typed(model, 0, &controls);
    // The field still holds the proposed 81, which would otherwise stand in front of the typed
    // date.
    typed.valueField()->clear();
    QTest::keyClicks(typed.valueField(), u"2024-02-30"_s);
    EXPECT_EQ(model.fields().at(0).proposedValue, u"2024-02-30"_s);
    EXPECT_TRUE(typed.dateLine()->isHidden());
    // Two steps back leave 2024-02-, and the 28 typed next completes a day that exists. The keys
    // are sent one by one, so the row has to cope with each unfinished text on the way.
    QTest::keyClick(typed.valueField(), Qt::Key_Backspace);
    QTest::keyClick(typed.valueField(), Qt::Key_Backspace);
    QTest::keyClicks(typed.valueField(), u"28"_s);
    EXPECT_FALSE(typed.dateLine()->isHidden());
    EXPECT_EQ(typed.dateText()->text(), u"28/02/2024"_s);
}

TEST_F(IntakeReviewSheetTest, TheLabelTheBoxAndTheWarningToggleTheSameTick)
{
    IntakeReviewSheetModel model(
        reviewOf({field(u"deceased.age"_s, u"Age at Death"_s, u"18"_s, {}, u"Age doesn't match the dates"_s)}), {});
    IntakeFieldRow row(model, 0, &controls);
    row.show();
    ASSERT_NE(row.warningButton(), nullptr);
    // With no current value the tick starts on, so the four steps below take it to off, on, off
    // and on again. Each step is checked in the model, where a control that kept a state of its
    // own would fall out of step.
    const bool start = model.fields().at(0).apply;
    QTest::mouseClick(row.tick(), Qt::LeftButton);
    EXPECT_EQ(model.fields().at(0).apply, !start);
    row.labelButton()->click();
    EXPECT_EQ(model.fields().at(0).apply, start);
    row.warningButton()->click();
    EXPECT_EQ(model.fields().at(0).apply, !start);
    EXPECT_EQ(row.tick()->isChecked(), !start);
    // The row registers its controls under the key of its field, with .tick added for the tick.
    // The ASSERT guards the call below, which reaches into an optional.
    ASSERT_TRUE(controls.entry(u"intake.field.deceased.age.tick"_s));
    controls.entry(u"intake.field.deceased.age.tick"_s)->invoke();
    EXPECT_EQ(model.fields().at(0).apply, start);
    EXPECT_TRUE(controls.entry(u"intake.field.deceased.age"_s).has_value());
}

TEST_F(IntakeReviewSheetTest, APreviewShowsAPdfOrAPictureAndElseThePlaceholder)
{
    // The suffix is in capitals, so a PDF must be recognised whatever the case of its ending.
    QFile::copy(certificate, path(u"statement.PDF"_s));
    // A PDF whose page tree holds no page. There is nothing to draw, so the placeholder is
    // expected and not an empty page view.
    writeFile(u"empty.pdf"_s,
              "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
              "2 0 obj << /Type /Pages /Kids [] /Count 0 >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n");
    // Neither the suffix nor a proper first line is enough: the reading has to succeed before the
    // preview counts as a PDF.
    writeFile(u"damaged.pdf"_s, "%PDF-1.7\nthis is no document at all");
    // The space after \x04 is needed. A hex escape takes in every hex digit that follows, and the
    // letter a is one.
    writeFile(u"letter.docx"_s, "PK\x03\x04 a word-processing document");
    QImage large(2400, 3000, QImage::Format_RGB32);
    large.fill(Qt::darkCyan);
    ASSERT_TRUE(large.save(path(u"scan.png"_s)));

    const struct
    {
        QString file;
        IntakeDocumentPreview::State state;
    } cases[] = {
        {u"statement.PDF"_s, IntakeDocumentPreview::State::pdf},
        {u"scan.png"_s, IntakeDocumentPreview::State::image},
        {u"empty.pdf"_s, IntakeDocumentPreview::State::failed},
        {u"damaged.pdf"_s, IntakeDocumentPreview::State::failed},
        {u"letter.docx"_s, IntakeDocumentPreview::State::failed},
        {u"deleted.pdf"_s, IntakeDocumentPreview::State::failed},
    };
    // The file deleted.pdf is never written, so its case stands for a source that has vanished by
    // the time the sheet opens.
    for (const auto &c : cases) {
        const auto preview = settledPreview(path(c.file));
        EXPECT_EQ(preview->state(), c.state) << c.file.toStdString();
    }
}

TEST_F(IntakeReviewSheetTest, APictureIsShownUprightAndWholeInThePane)
{
    // A scan larger than the pane, and a photograph stored on its side with the camera's tag saying
    // it is turned a quarter.
    QImage scan(2400, 3000, QImage::Format_RGB32);
    scan.fill(Qt::darkCyan);
    ASSERT_TRUE(scan.save(path(u"scan.png"_s)));
    // Stored 600 wide and 200 high. After the quarter turn it must come out 200 wide and 600 high,
    // which is the size expected below.
    QImage sideways(600, 200, QImage::Format_RGB32);
    sideways.fill(Qt::darkRed);
    QByteArray jpeg;
    {
        // The buffer writes into `jpeg`, so its scope ends before bytes are inserted into that
        // array.
        QBuffer buffer(&jpeg);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(sideways.save(&buffer, "JPEG"));
    }
    // Right after the start marker, an Exif segment whose one tag, orientation, says 6: turn a
    // quarter clockwise to show.
    const QByteArray exif = QByteArray::fromHex("ffe10022"
                                                "457869660000"
                                                "4d4d002a00000008"
                                                "0001"
                                                "011200030000000100060000"
                                                "00000000");
    // Position 2 lies just behind the two bytes of the start marker. Saving a plain QImage has no
    // turn to record, so the tag is put in by hand.
    jpeg.insert(2, exif);
    writeFile(u"photo.jpg"_s, jpeg);
    // Makes sure that Qt reads the hand-made tag. Without this check a mistake in those bytes
    // would look like a fault of the preview.
    ASSERT_EQ(QImageReader(path(u"photo.jpg"_s)).transformation(), QImageIOHandler::TransformationRotate90);

    const struct
    {
        QString file;
        QSize upright;
    } cases[] = {{u"scan.png"_s, {2400, 3000}}, {u"photo.jpg"_s, {200, 600}}};
    for (const auto &c : cases) {
        const auto preview = settledPreview(path(c.file));
        ASSERT_EQ(preview->state(), IntakeDocumentPreview::State::image) << c.file.toStdString();
        EXPECT_EQ(preview->image().size(), c.upright) << c.file.toStdString();
        // Both pictures are bound by the height. In a pane of the full 400 by 300 the scan would
        // be 240 wide and the photograph 100 wide.
        preview->resize(400, 300);
        preview->show();
        // Lets the resize and the layout take effect before any rectangle is read.
        QCoreApplication::processEvents();
        // Fitted: all of it in the pane, touching two of its edges, in its own proportions, and
        // nothing to scroll.
        const QRect pane = preview->imageArea()->viewport()->rect();
        const QRect shown = preview->imageRect();
        EXPECT_TRUE(pane.contains(shown)) << c.file.toStdString();
        EXPECT_TRUE(shown.height() == pane.height() || shown.width() == pane.width()) << c.file.toStdString();
        // Both sides are whole pixels, so the proportions can't match exactly. At a height of 300
        // one pixel of width shifts the ratio by about 0.003, well within the allowance.
        EXPECT_NEAR(double(shown.width()) / shown.height(), double(c.upright.width()) / c.upright.height(), 0.02);
        EXPECT_EQ(preview->imageArea()->horizontalScrollBar()->maximum(), 0);
        EXPECT_EQ(preview->imageArea()->verticalScrollBar()->maximum(), 0);
    }
}

TEST_F(IntakeReviewSheetTest, APageFittedToTheWidthSettlesAtEveryHeight)
{
    // Fitted to the width, a page is shorter beside a scroll bar than without one: a bar shown only
    // when needed came and went without end at some heights, and the window stopped answering.
    const auto preview = settledPreview(certificate);
    ASSERT_EQ(preview->state(), IntakeDocumentPreview::State::pdf);
    preview->show();
    const QScrollBar *bar = preview->pdfView()->verticalScrollBar();
    // An A4 page fitted to a width of 440 is roughly 620 high, so this range passes through the
    // heights at which the page only just fits, where a bar is hardest to decide on.
    for (int height = 480; height <= 760; height += 4) {
        preview->resize(440, height);
        // The bar may rightly appear or go while this resize is handled. Only what happens after
        // it counts.
        QCoreApplication::processEvents();
        bool shown = bar->isVisible();
        int changes = 0;
        for (int pass = 0; pass < 6; ++pass) {
            QCoreApplication::processEvents();
            // Each pass is compared with the one before, not with the first. A bar that came and
            // went would end as it began, and comparing only the two ends could miss it.
            changes += bar->isVisible() != shown;
            shown = bar->isVisible();
        }
        EXPECT_EQ(changes, 0) << "height " << height;
    }
}

TEST_F(IntakeReviewSheetTest, AReadingThatFinishesAfterThePreviewMovedOnIsDropped)
{
    // The first file is a pipe: its reading waits until the test writes it, after the second file
    // has been shown.
    const QString slow = path(u"slow.pdf"_s);
    // Makes a named pipe that its owner may read and write. A reader that opens it is held there
    // until somebody opens it for writing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(slow).constData(), 0600), 0);
    IntakeDocumentPreview preview(QUrl::fromLocalFile(slow));
    preview.setUrl(QUrl::fromLocalFile(path(u"missing.png"_s)));
    // Waiting here fixes the order: the second file has its result before the first one's reading
    // is allowed to go on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview.state() == IntakeDocumentPreview::State::failed; }));

    // A readable PDF goes through the pipe, so the late reading has a real document to offer and
    // can't be dropped merely for being damaged.
    QFile source(certificate);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QFile pipe(slow);
    // Opening a pipe for writing waits for a reader in turn, so this line meets the reading
    // started by the preview's constructor.
    ASSERT_TRUE(pipe.open(QIODevice::WriteOnly));
    pipe.write(source.readAll());
    // Closing gives the reader its end of file; until then it would go on waiting for more.
    pipe.close();
    // The worker has to finish, and then the event loop has to deliver what it sent. If either
    // step were left out, the checks below could pass before the late result had arrived.
    workerPool().waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(preview.state(), IntakeDocumentPreview::State::failed);
    // The state alone could still say failed with the late document loaded behind it. The
    // certificate has one page, so a count of 0 shows that it was not taken in.
    EXPECT_EQ(preview.pdfDocument()->pageCount(), 0);
}

TEST_F(IntakeReviewSheetTest, ReturnAppliesEscapeCancelsAndTheConfirmationsGoThroughTheDialogs)
{
    const IntakeReview review = reviewOf({field(u"deceased.full_name"_s, u"Full Name"_s, u"Olivia Jane HARPER"_s),
                                          field(u"deceased.age"_s, u"Age at Death"_s, u"81"_s, u"80"_s)});
    const auto escaped = sheetOf(review);
    escaped->show();
    QTest::keyClick(escaped.get(), Qt::Key_Escape);
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(escaped->isVisible());

    // A conflicting row ticked: Apply asks first, Cancel there changes nothing.
    const auto sheet = sheetOf(review);
    sheet->show();
    EXPECT_EQ(sheet->rows().size(), 2);
    ASSERT_NE(sheet->safeGroup(), nullptr);
    ASSERT_NE(sheet->conflictGroup(), nullptr);
    // The age conflicts with the current 80 and so starts unticked, while the name starts ticked.
    // This one click brings the button to 2 values.
    sheet->rows().at(1)->tick()->click();
    EXPECT_EQ(sheet->applyButton()->text(), u"Apply 2 values"_s);
    // Return is pressed in the file name's text field, so it has to apply the sheet from there as
    // well as from the button.
    QTest::keyClick(sheet->filenameField(), Qt::Key_Return);
    ASSERT_EQ(dialogs.openAlertCount(), 1);
    EXPECT_EQ(dialogs.alerts().back().title, u"Overwrite 1 existing value?"_s);
    EXPECT_EQ(dialogs.alerts().back().message, u"Overwrite 1 existing value?\n\nAge at Death: '80' \u2192 '81'"_s);
    EXPECT_EQ(dialogs.alerts().back().buttons.front().role, AlertButton::Role::destructive);
    // Answers go by position. The destructive button, checked just above, is at 0, so 1 is Cancel.
    dialogs.answerAlert(1);
    EXPECT_TRUE(applied.isEmpty());
    EXPECT_TRUE(sheet->isVisible());
    // This time the answer is set before the question is asked, so the click on Apply goes through
    // without the test stepping in. The result may still arrive by way of the event loop, hence
    // the wait.
    dialogs.setNextAlertAnswer(0);
    // With the proposed name selected, the typed text replaces it and is not added to it.
    sheet->filenameField()->selectAll();
    QTest::keyClicks(sheet->filenameField(), u"Harper death certificate"_s);
    sheet->applyButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !applied.isEmpty(); }));
    EXPECT_EQ(applied.front().second, u"Harper death certificate"_s);
    EXPECT_FALSE(sheet->isVisible());

    // An edit, then another kind: the confirmation's Cancel puts the picker back.
    const auto kind = sheetOf(review);
    kind->show();
    // The sheet asks about another kind when there are edits to lose, and this is the edit.
    QTest::keyClicks(kind->filenameField(), u" (copy)"_s);
    kind->kindPicker()->setCurrentIndex(1);
    // QComboBox sends activated() only when a user picks an entry, not from setCurrentIndex(), so
    // the test has to send it for the picker to react.
    emit kind->kindPicker()->activated(1);
    ASSERT_EQ(dialogs.openAlertCount(), 1);
    EXPECT_EQ(dialogs.alerts().back().title, u"Re-classifying resets your edits"_s);
    dialogs.answerAlert(1);
    // Cancel has to undo the choice in the picker and also keep the kind callback from being
    // called, which the next check covers.
    EXPECT_EQ(kind->kindPicker()->currentText(), u"Death Certificate"_s);
    EXPECT_TRUE(kinds.isEmpty());
}

TEST_F(IntakeReviewSheetTest, TheFolderMenuMarksOnlyAnOfferedFolder)
{
    IntakeReview review = reviewOf({});
    // A folder that is not among the two on offer. The button must still name it, but no entry of
    // the menu may carry the mark.
    review.folderName = u"Estate Papers"_s;
    const auto sheet = sheetOf(review);
    EXPECT_EQ(sheet->folderButton()->text(), u"\u2192 Estate Papers"_s);
    // The list is read again after an entry has been triggered, so the menu has to keep these
    // actions and only change their icons. Rebuilding it would leave the pointers dangling.
    const QList<QAction *> entries = sheet->folderButton()->menu()->actions();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_TRUE(entries.at(0)->icon().isNull());
    EXPECT_TRUE(entries.at(1)->icon().isNull());
    entries.at(1)->trigger();
    EXPECT_EQ(sheet->model()->folderName(), u"Correspondence"_s);
    EXPECT_EQ(sheet->folderButton()->text(), u"\u2192 Correspondence"_s);
    EXPECT_FALSE(entries.at(1)->icon().isNull());
}

TEST_F(IntakeReviewSheetTest, ReferencePicturesOfAPdfAPictureAndADocumentThatCannotBeShown)
{
    // A photographed statement.
    QImage page(520, 640, QImage::Format_RGB32);
    page.fill(QColor(250, 249, 245));
    {
        // The painter lives in a block of its own so that it has finished with the picture before
        // it is saved.
        QPainter painter(&page);
        painter.setPen(QColor(30, 30, 30));
        QFont font = painter.font();
        font.setPixelSize(22);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(40, 60, u"Harbourline Credit Union"_s);
        font.setPixelSize(15);
        font.setBold(false);
        painter.setFont(font);
        int y = 110;
        for (const QString &line : {u"Statement of account"_s, u"Account number 0123 4567"_s,
                                    u"Account holder Margaret Anne Ellis"_s, u"Closing balance $12,480.55"_s}) {
            painter.drawText(40, y, line);
            y += 28;
        }
    }
    const QString scan = path(u"statement.png"_s);
    ASSERT_TRUE(page.save(scan));
    writeFile(u"letter.docx"_s, "PK\x03\x04 a word-processing document");

    // Three fields without a current value, one of them with a warning, and two that differ from
    // what is held, so that both groups and the warning appear in one picture.
    IntakeReview pdf = reviewOf({
        field(u"deceased.date_of_death"_s, u"Date of Death"_s, u"2025-03-01"_s),
        field(u"deceased.place_of_death"_s, u"Place of Death"_s, u"Royal North Shore Hospital, St Leonards"_s),
        field(u"deceased.age"_s, u"Age at Death"_s, u"83"_s, {}, u"Age doesn't match the dates"_s),
        field(u"deceased.full_name"_s, u"Full Name"_s, u"Margaret Anne ELLIS"_s, u"Margaret Anne Ellis"_s),
        field(u"deceased.usual_residence"_s, u"Usual Residence"_s, u"12 Kareela Road, Cremorne Point NSW 2090"_s,
              u"12 Kareela Rd, Cremorne Point"_s),
    });
    pdf.sourceURL = QUrl::fromLocalFile(fixturePath(u"intake/death-certificate.pdf"_s));
    pdf.queuePosition = std::pair(3, 5);

    IntakeReview picture = reviewOf({field(u"institution.balance"_s, u"Balance at Date of Death"_s, u"12480.55"_s)},
                                    DocumentKind::bankStatement);
    picture.sourceURL = QUrl::fromLocalFile(scan);
    picture.filename = u"Harbourline Credit Union - Statement"_s;
    picture.institution = IntakeInstitutionProposal{QUuid::createUuid(),
                                                    u"Harbourline Credit Union"_s,
                                                    InstitutionType::bank,
                                                    InstitutionIdentifier::Kind::accountNumber,
                                                    u"0123 4567"_s,
                                                    QUuid::createUuid(),
                                                    u"Harbourline Credit Union"_s,
                                                    false};

    // No fields at all, so this picture shows a sheet without rows beside the placeholder.
    IntakeReview failed = reviewOf({}, DocumentKind::other);
    failed.sourceURL = QUrl::fromLocalFile(path(u"letter.docx"_s));
    failed.filename = u"letter"_s;
    failed.folderName = u"Correspondence"_s;

    const struct Case
    {
        QString name;
        IntakeReview review;
        IntakeDocumentPreview::State state;
    } cases[] = {
        {u"intake-review-pdf"_s, pdf, IntakeDocumentPreview::State::pdf},
        {u"intake-review-image"_s, picture, IntakeDocumentPreview::State::image},
        {u"intake-review-failed"_s, failed, IntakeDocumentPreview::State::failed},
    };
    // The palette belongs to the whole application, so the earlier one is kept and put back after
    // each picture.
    const QPalette before = QApplication::palette();
    for (const Case &c : cases) {
        for (const RenderAppearance appearance : {RenderAppearance::light, RenderAppearance::dark}) {
            // The sheet takes its colours when it is built: build it in the appearance it is drawn in.
            const bool dark = appearance == RenderAppearance::dark;
            QApplication::setPalette(dark ? ReferencePictures::darkPalette() : ReferencePictures::lightPalette());
            const auto sheet = sheetOf(c.review);
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return sheet->preview()->state() != IntakeDocumentPreview::State::loading; }));
            ASSERT_EQ(sheet->preview()->state(), c.state) << c.name.toStdString();
            // The PDF view draws its pages on a worker: draw the sheet again until no page is still
            // being drawn.
            int pagesDrawn = 0;
            // Connected before the first drawing, because that drawing asks for the pages and a
            // page finished earlier would not be counted. The signal ends with the sheet, whose
            // pointer is the context.
            if (auto *renderer = sheet->preview()->findChild<QPdfPageRenderer *>())
                QObject::connect(renderer, &QPdfPageRenderer::pageRendered, sheet.get(), [&] { ++pagesDrawn; });
            QImage image = renderInAppearance(*sheet, c.name, appearance);
            if (c.state == IntakeDocumentPreview::State::pdf) {
                EXPECT_TRUE(QTest::qWaitFor([&] { return pagesDrawn > 0; }));
                // Goes on until 300 milliseconds pass without a new page. If one page is drawn at
                // first and a second during the wait, `seen` runs from -1 to 1 to 2 and the loop
                // ends once the count stays at 2. Starting from -1 ensures at least one wait.
                for (int seen = -1; seen != pagesDrawn;) {
                    seen = pagesDrawn;
                    QTest::qWait(300);
                }
                // The first drawing may have been made before the pages were ready, so it is
                // replaced by one made after they are.
                image = renderInAppearance(*sheet, c.name, appearance);
            }
            EXPECT_TRUE(ReferencePictures::matchesReference(image, c.name + (dark ? u"-dark"_s : u"-light"_s)))
                << c.name.toStdString();
            QApplication::setPalette(before);
        }
    }
}

TEST_F(IntakeReviewSheetTest, ReferencePicturesOfTheConfirmationBeforeValuesAreReplaced)
{
    // Three current values the document reads differently, all ticked: Apply asks first, in the
    // window's own alert.
    const IntakeReview review = reviewOf({
        field(u"deceased.full_name"_s, u"Full Name"_s, u"Margaret Anne ELLIS"_s, u"Margaret Anne Ellis"_s),
        field(u"deceased.usual_residence"_s, u"Usual Residence"_s, u"12 Kareela Road, Cremorne Point NSW 2090"_s,
              u"12 Kareela Rd, Cremorne Point"_s),
        field(u"deceased.occupation"_s, u"Occupation"_s, u"Retired schoolteacher"_s, u"Teacher"_s),
    });
    const QPalette before = QApplication::palette();
    for (const RenderAppearance appearance : {RenderAppearance::light, RenderAppearance::dark}) {
        const bool dark = appearance == RenderAppearance::dark;
        QApplication::setPalette(dark ? ReferencePictures::darkPalette() : ReferencePictures::lightPalette());
        // Uses the window's context in place of the fake dialogs, so the question comes up as a
        // real message box that can be drawn.
        const auto sheet = sheetOf(review, &screens->context());
        sheet->show();
        // Every field here differs from a current value and so starts unticked; one click each
        // ticks all three.
        for (IntakeFieldRow *row : sheet->rows())
            row->tick()->click();
        sheet->applyButton()->click();
        // The box is found by its object name among the children of the sheet. The guarded pointer
        // turns null when the box is deleted, which the wait below relies on.
        const QPointer<QMessageBox> box = sheet->findChild<QMessageBox *>(u"intake.review.overwrite"_s);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->text(), u"Overwrite 3 existing values?"_s);
        // The message given to the fake dialogs repeats the title before the list. In the box the
        // title is the main text, and the list starts at once with the first field.
        EXPECT_TRUE(box->informativeText().startsWith(u"Full Name: "_s)) << box->informativeText().toStdString();
        // The size a desktop's window manager gives it, whatever the tests before it left behind.
        box->adjustSize();
        const QString name = u"intake-review-overwrite"_s;
        EXPECT_TRUE(ReferencePictures::matchesReference(renderInAppearance(*box, name, appearance),
                                                        name + (dark ? u"-dark"_s : u"-light"_s)));
        // Closes the question without agreeing to it. Waiting until the box is gone gives the
        // refusal time to be handled, so the checks that nothing was applied and that the sheet is
        // still open come after it.
        box->reject();
        ASSERT_TRUE(QTest::qWaitFor([&] { return box.isNull(); }));
        EXPECT_TRUE(applied.isEmpty());
        EXPECT_TRUE(sheet->isVisible());
        QApplication::setPalette(before);
    }
}

} // namespace
