/*
 * Tests the preview of documents that lack values and the sheet that lists missing fields. The
 * fixture scripts a scan that finds five missing fields in two of three documents, so
 * startGeneration() stops at the preview step. The preview tests build a DocumentPreviewView over
 * that model, open cards, edit rows and read the values back from the model. Controls are also
 * reached through the registry in m_controls, which the screen context and the sheets share. The
 * sheet's own tests give it made-up keys, while its pictures use the model's empty fields.
 */
#include "FakeDocumentEngine.h"
#include "NewDocumentTestSupport.h"
#include "ReferencePicture.h"
#include "RegisteredControls.h"
#include "RenderCheck.h"
#include "TemplateFields.h"

#include "foundation/testcontrol/TestControlRegistry.h"
#include "platform/UrlOpener.h"
#include "ui/design/MotionPreference.h"
#include "ui/design/SheetFitter.h"
#include "ui/documents/DocumentPreviewCard.h"
#include "ui/documents/DocumentPreviewView.h"
#include "ui/documents/MissingFieldsSummarySheet.h"
#include "ui/documents/PlaceholderRow.h"
#include "ui/screen/WindowScreenContext.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>

using ReferencePictures::matchesReference;

namespace {

// Opens nothing and reports each URL as not opened; it is there because the screen context takes
// an opener.
class NoUrlOpener final : public UrlOpener
{
public:
    bool openUrl(const QUrl &) override { return false; }
};

// The preview of an estate matter: a letter and a notice that both lack values and a receipt that
// lacks none, in a window with its screen context.
class DocumentScreensTest : public NewDocumentTest
{
protected:
    void SetUp() override
    {
        // The engine, the matter and the services below rest on what the base fixture sets up.
        NewDocumentTest::SetUp();
        m_fakeEngine = std::make_unique<FakeDocumentEngine>(m_runner, *m_config);
        // Defined in the matter itself, with a label of its own. The rows test types "abc" into
        // this field and expects the model to hold "ABC".
        TemplateField caps = field(QStringLiteral("deceased.surname_caps"));
        caps.label = QStringLiteral("Surname in capitals");
        const MatterMetadata metadata = estateMatter({caps});
        m_folder = writeMatter(QStringLiteral("2025-00042 Estate"), metadata);
        // Three fields for the letter and two for the notice give the five issues the summary
        // counts. The last argument, where given, names the value's type, by which a row chooses
        // its editor: yes and no buttons for "bool", a date chip for "date".
        m_fakeEngine->scanAnswer = {
            missingField("deceased.full_name", {QStringLiteral("Letter to Institution.docx")}),
            missingField("deceased.surname_caps", {QStringLiteral("Letter to Institution.docx")}),
            missingField("institution.estates_email", {QStringLiteral("Letter to Institution.docx")}, "email"),
            missingField("estate.is_insolvent", {QStringLiteral("Notice of Probate.docx")}, "bool"),
            missingField("probate.notice_date", {QStringLiteral("Notice of Probate.docx")}, "date"),
        };
        m_model = std::make_unique<NewDocumentViewModel>(services(*m_fakeEngine), std::nullopt, std::nullopt);
        load(*m_model, m_folder);
        // The file names are those in scanAnswer plus Receipt.xlsx, which no entry names and which
        // therefore has no issues.
        m_model->state().setSelectedPrecedents({QStringLiteral("/packs/Letter to Institution.docx"),
                                                QStringLiteral("/packs/Notice of Probate.docx"),
                                                QStringLiteral("/packs/Receipt.xlsx")});
        // Has to come after the matter is loaded and the documents are selected. The missing
        // fields are what hold it at the preview.
        await(m_model->startGeneration());
        ASSERT_EQ(m_model->state().currentStep(), NewDocumentState::WizardStep::previewDocuments);
    }

    void TearDown() override
    {
        // Goes before the engine and the base fixture's services, which the model works with.
        m_model.reset();
        NewDocumentTest::TearDown();
    }

    // Searches the rows of all cards below the view and gives the first with this key, or null,
    // which the callers check for before using it.
    PlaceholderRow *row(DocumentPreviewView &view, const char *key) const
    {
        for (PlaceholderRow *found : view.findChildren<PlaceholderRow *>()) {
            if (found->mapping().placeholder == QLatin1String(key))
                return found;
        }
        return nullptr;
    }

    std::unique_ptr<FakeDocumentEngine> m_fakeEngine;
    std::unique_ptr<NewDocumentViewModel> m_model;
    QString m_folder;
    TestControlRegistry m_controls{true, m_clock};
    MotionPreference m_motion;
    NoUrlOpener m_urlOpener;
    // Built from references to the registry, the motion preference, the clock and the opener, so
    // it is declared after them; members are destroyed in reverse order, which takes it away
    // first.
    WindowScreenContext m_window{WindowScreenContext::Shared{m_controls, m_motion, m_clock, m_urlOpener}};
};

} // namespace

TEST_F(DocumentScreensTest, TheFirstDocumentWithIssuesOpensAloneAndAHeaderOpensOnlyItsCard)
{
    DocumentPreviewView view(*m_model, m_window.context());
    ASSERT_EQ(view.cards().size(), 3);
    // The letter is the first document with missing fields. The notice has some too but starts
    // folded.
    EXPECT_EQ(view.expandedDocuments(), QSet<QString>{QStringLiteral("Letter to Institution.docx")});
    EXPECT_TRUE(view.cards().at(0)->isExpanded());
    EXPECT_FALSE(view.cards().at(1)->isExpanded());
    // Five fields, each missing from one document, make five issues.
    EXPECT_EQ(view.summaryItems(),
              (QStringList{QStringLiteral("Documents: 3"), QStringLiteral("Missing fields: 5"),
                           QStringLiteral("Issues: 5")}));
    EXPECT_EQ(DocumentPreviewCard::fileSymbol(QStringLiteral("Receipt.xlsx")), QStringLiteral("tablecells.fill"));
    // The extension decides, whatever its case: .DOCX gets the document symbol.
    EXPECT_EQ(DocumentPreviewCard::fileSymbol(QStringLiteral("Letter.DOCX")), QStringLiteral("doc.fill"));

    // Opening one card leaves the other as it was, so two can be open at once.
    view.cards().at(1)->header()->click();
    EXPECT_TRUE(view.cards().at(0)->isExpanded());
    EXPECT_TRUE(view.cards().at(1)->isExpanded());
    view.cards().at(0)->header()->click();
    EXPECT_FALSE(view.cards().at(0)->isExpanded());
}

TEST_F(DocumentScreensTest, ACardsHeaderIsRegisteredAndInvokingItFoldsTheCardAsAClickDoes)
{
    DocumentPreviewView view(*m_model, m_window.context());
    // The header is looked up in the registry below, and controls are found there once they are on
    // screen.
    view.show();
    // The id ends in the header's accessible name, so the test follows whatever name the card
    // gives it.
    const QString id = QStringLiteral("new_document.preview_card.") + view.cards().at(1)->header()->accessibleName();
    // The notice's card starts folded, so the first round opens it and the second folds it again.
    for (const bool expanded : {true, false}) {
        // Looked up anew in each round, which also checks that the header is still registered
        // after its first use.
        const std::optional<TestControlEntry> header = m_controls.entry(id);
        ASSERT_TRUE(header) << expanded;
        header->invoke();
        // Carries out pending deleteLater() calls now, which would otherwise wait for the event
        // loop, so widgets given up by the change are gone before the checks and the next lookup.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(view.cards().at(1)->isExpanded(), expanded);
        EXPECT_TRUE(view.cards().at(0)->isExpanded()) << "the other card stays open";
    }
}

TEST_F(DocumentScreensTest, RowsOfferTheirEditorAndHandEveryChangeToTheModel)
{
    DocumentPreviewView view(*m_model, m_window.context());
    view.show();
    // The insolvency question and the notice date used below belong to the notice's card, which
    // starts folded.
    view.cards().at(1)->header()->click();

    PlaceholderRow *caps = row(view, "deceased.surname_caps");
    ASSERT_NE(caps, nullptr);
    ASSERT_NE(caps->textField(), nullptr);
    EXPECT_EQ(caps->textField()->objectName(), QStringLiteral("new_document.preview.deceased.surname_caps"));
    EXPECT_TRUE(m_controls.entry(QStringLiteral("new_document.preview.deceased.surname_caps")).has_value());
    // What is typed goes to the model, and its capitals come back into the field, so both read
    // "ABC" after "abc".
    QTest::keyClicks(caps->textField(), QStringLiteral("abc"));
    EXPECT_EQ(m_model->preview().currentDisplayValue(QStringLiteral("deceased.surname_caps")), QStringLiteral("ABC"));
    EXPECT_EQ(caps->textField()->text(), QStringLiteral("ABC"));
    EXPECT_EQ(caps->statusSymbol(), QStringLiteral("checkmark.circle.fill"));

    // A value the preview recorded is shown as it stands, with its type's message.
    PlaceholderRow *email = row(view, "institution.estates_email");
    ASSERT_NE(email, nullptr);
    EXPECT_EQ(email->textField(), nullptr);
    EXPECT_EQ(email->validationText(), QStringLiteral("Invalid email format"));
    EXPECT_EQ(email->statusSymbol(), QStringLiteral("questionmark.circle.fill"));

    PlaceholderRow *insolvent = row(view, "estate.is_insolvent");
    ASSERT_NE(insolvent, nullptr);
    ASSERT_NE(insolvent->yesButton(), nullptr);
    EXPECT_FALSE(insolvent->yesButton()->isChecked());
    // The answer is stored as text, "false" for No.
    insolvent->noButton()->click();
    EXPECT_EQ(m_model->preview().currentDisplayValue(QStringLiteral("estate.is_insolvent")), QStringLiteral("false"));
    EXPECT_TRUE(insolvent->noButton()->isChecked());
    // A second click on the chosen answer must not clear it.
    insolvent->noButton()->click();
    EXPECT_EQ(m_model->preview().currentDisplayValue(QStringLiteral("estate.is_insolvent")), QStringLiteral("false"));

    PlaceholderRow *notice = row(view, "probate.notice_date");
    ASSERT_NE(notice, nullptr);
    EXPECT_NE(notice->dateChip(), nullptr);
    EXPECT_EQ(notice->inputKind(), PlaceholderInput::Kind::date);
}

TEST_F(DocumentScreensTest, TheSheetListsTenKeysOffersTheRestAndItsButtonsAreTheDialogsOwn)
{
    // Eleven keys, one more than the ten listed at first, so the button must read "Show 1
    // more...".
    QStringList keys;
    for (int i = 1; i <= 11; ++i)
        keys.append(QStringLiteral("estate.asset_") + QString::number(i));
    int proceeded = 0;
    int cancelled = 0;
    // The label function returns the key itself, so the sheet makes the label out of the key:
    // estate.asset_1 reads "Estate — Asset 1".
    MissingFieldsSummarySheet sheet(
        keys, [&] { ++proceeded; }, [&] { ++cancelled; }, [](const QString &key) { return key; }, m_controls);
    EXPECT_EQ(sheet.listedLabels().size(), 10);
    EXPECT_EQ(sheet.listedLabels().first(), QStringLiteral("Estate — Asset 1"));
    // isHidden() and not isVisible(): the sheet is not open yet, and a child of a hidden window is
    // never visible.
    ASSERT_FALSE(sheet.showMoreButton()->isHidden());
    EXPECT_EQ(sheet.showMoreButton()->text(), QStringLiteral("Show 1 more..."));
    sheet.showMoreButton()->click();
    EXPECT_EQ(sheet.listedLabels().size(), 11);
    EXPECT_TRUE(sheet.showMoreButton()->isHidden());

    sheet.open();
    EXPECT_TRUE(sheet.generateButton()->isDefault());
    // Escape rejects the dialog, which counts as cancelling and closes it, so it is opened again
    // for the next button.
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_EQ(cancelled, 1);
    sheet.open();
    // Generating runs its own action alone: proceeded becomes 1, and cancelled stays at the 1 left
    // by Escape.
    m_controls.entry(QStringLiteral("missing_fields.generate_anyway"))->invoke();
    EXPECT_EQ(proceeded, 1);
    EXPECT_EQ(cancelled, 1);
}

// Nothing of the sheet is cut off: it is as tall as all it holds, its list unscrolled, as far as its
// window lets it; over a window too small for it, its list scrolls between the header and the buttons.
TEST_F(DocumentScreensTest, TheMissingFieldsSheetIsAsTallAsWhatItHoldsWithinItsWindow)
{
    // Filters the events of the whole application, so it is installed before the first sheet opens
    // and stays for all the cases.
    SheetFitter fitter;
    QApplication::instance()->installEventFilter(&fitter);
    // Chosen around the limits: ten keys just fill the first list, eleven bring in the button,
    // forty are too many for a window 800 high, and a window 380 high is too low for even three.
    const struct
    {
        int keys;
        bool showAll; // "Show <M> more..." invoked
        int windowHeight;
        bool scrolls;
    } cases[] = {
        {1, false, 800, false}, {10, false, 800, false}, {11, false, 800, false},
        {11, true, 800, false}, {40, true, 800, true},   {3, false, 380, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::number(c.keys).toStdString() + (c.showAll ? " all at " : " at ")
                     + std::to_string(c.windowHeight));
        QStringList keys;
        for (int i = 1; i <= c.keys; ++i)
            keys.append(QStringLiteral("estate.asset_") + QString::number(i));
        QWidget window;
        window.resize(1280, c.windowHeight);
        window.show();
        auto *sheet = new MissingFieldsSummarySheet(
            keys, [] {}, [] {}, [](const QString &key) { return key; }, m_controls, &window);
        sheet->open();
        if (c.showAll) {
            ASSERT_TRUE(invokeRegistered(m_controls, QStringLiteral("missing_fields.show_more")));
        }
        const QScrollBar *bar = sheet->findChild<QScrollArea *>()->verticalScrollBar();
        // The height may settle only after some turns of the event loop, so three conditions are
        // awaited together: the sheet fits the window, there is something to scroll just when
        // expected, and the bar is shown to match. maximum() is 0 when the whole list fits.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return sheet->height() <= c.windowHeight && (bar->maximum() > 0) == c.scrolls
                    && bar->isVisible() == c.scrolls;
            },
            10'000))
            << sheet->height() << " high, scrolls " << bar->maximum();
        // At most ten are listed until all are asked for: 3 keys give 3, 11 give 10, and 11 after
        // "Show 1 more..." give 11.
        EXPECT_EQ(sheet->listedLabels().size(), c.showAll ? c.keys : std::min(c.keys, 10));
        // One rectangle around both buttons: if either reached beyond the sheet, contains() would
        // fail.
        const QRect buttons = sheet->generateButton()->geometry().united(sheet->goBackButton()->geometry());
        EXPECT_TRUE(sheet->rect().contains(buttons));
        sheet->done(QDialog::Rejected);
        // Deleted ahead of the window, its parent, which thereby drops it from its children and
        // does not delete it a second time.
        delete sheet;
    }
}

namespace {

QImage renderPreview(DocumentScreensTest *, NewDocumentViewModel &model, const ScreenContext &screen,
                     RenderAppearance appearance)
{
    DocumentPreviewView view(model, screen);
    // Fixed, so that the picture's size does not follow the contents of the cards.
    view.setFixedSize(720, 640);
    view.show();
    return renderInAppearance(view, QStringLiteral("document-preview"), appearance);
}

} // namespace

TEST_F(DocumentScreensTest, ReferencePictures)
{
    EXPECT_TRUE(matchesReference(renderPreview(this, *m_model, m_window.context(), RenderAppearance::light),
                                 QStringLiteral("document-preview-light")));
    EXPECT_TRUE(matchesReference(renderPreview(this, *m_model, m_window.context(), RenderAppearance::dark),
                                 QStringLiteral("document-preview-dark")));

    for (const RenderAppearance appearance : {RenderAppearance::light, RenderAppearance::dark}) {
        // Drawn inside a host as it lays itself out, not as a window whose size the screen's bounds.
        QWidget host;
        host.resize(1280, 800);
        // Keys and labels come from the model, so the picture shows the fields the fixture's scan
        // reported.
        MissingFieldsSummarySheet sheet(
            m_model->state().emptyFields(), [] {}, [] {},
            [this](const QString &key) { return m_model->state().displayLabel(key); }, m_controls, &host);
        // Turns the dialog into an ordinary child of the host. Changing the flags hides a widget,
        // so this comes before show().
        sheet.setWindowFlags(Qt::Widget);
        // The host goes first, since a child becomes visible only when its parent is.
        host.show();
        sheet.show();
        // The host has no layout to place the sheet, so the sheet takes its size from its own
        // contents.
        sheet.adjustSize();
        QCoreApplication::processEvents(); // the scroll area settles its bar
        const bool dark = appearance == RenderAppearance::dark;
        EXPECT_TRUE(
            matchesReference(renderInAppearance(sheet, QStringLiteral("missing-fields"), appearance),
                             dark ? QStringLiteral("missing-fields-dark") : QStringLiteral("missing-fields-light")));
    }
}
