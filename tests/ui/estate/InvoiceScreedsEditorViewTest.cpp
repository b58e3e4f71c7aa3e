#include "ScreedsEditorFixture.h"

#include "ui/estate/invoicing/ScreedEntryEditor.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

TEST_F(InvoiceScreedsEditorViewTest, TheEditorShowsItsStatesMarksAndTheFirmAsStored)
{
    EXPECT_EQ(open(std::nullopt).state(), InvoiceScreedsEditorView::State::templatesRootMissing);
    EXPECT_EQ(open(path(QStringLiteral("elsewhere"))).state(), InvoiceScreedsEditorView::State::failed);
    EXPECT_FALSE(view->errorLabel()->isVisible());

    InvoiceScreedsEditorView &editor = open(path(QStringLiteral("templates")));
    EXPECT_EQ(editor.state(), InvoiceScreedsEditorView::State::editing);
    ASSERT_EQ(editor.rows().size(), 2);
    EXPECT_EQ(selected().name, QStringLiteral("Probate"));
    ASSERT_NE(editor.entryEditor(), nullptr);
    EXPECT_EQ(mark(0), std::nullopt);

    // The firm block opens collapsed; the default account says so.
    EXPECT_FALSE(editor.firmAccounts()->isVisible());
    editor.firmToggle()->click();
    EXPECT_TRUE(editor.firmAccounts()->isVisible());
    EXPECT_EQ(
        editor.firmAccounts()->text(),
        QStringLiteral("Office: Firm Office — BSB 062-000, Acct 1234\nTrust: Firm Trust — BSB 062-000, Acct 1234  "
                       "(default)"));

    // An entry every word of which an entry above matches is never used; a new one has no word yet.
    QList<EditableScreed> entries = model->entries();
    EditableScreed estate;
    estate.matchKeywords = {QStringLiteral("probate estate")};
    estate.narrativeFee = QStringLiteral("Fee");
    entries.append(estate);
    model->setEntries(entries);
    invoke(QStringLiteral("invoice_screeds.add"));
    ASSERT_EQ(editor.rows().size(), 4);
    EXPECT_EQ(mark(2),
              std::pair(QStringLiteral("eye.slash"),
                        QStringLiteral("Never used — \u201cProbate\u201d sits above it and already matches "
                                       "everything this entry would.")));
    EXPECT_EQ(mark(3),
              std::pair(QStringLiteral("exclamationmark.circle.fill"), QStringLiteral("Add at least one match word.")));
    EXPECT_EQ(editor.entryEditor()->validationLine()->text(), QStringLiteral("Add at least one match word."));
    EXPECT_FALSE(editor.saveButton()->isEnabled());

    // Deleting the selected entry, once confirmed, selects the first.
    editor.entryEditor()->deleteButton()->click();
    ASSERT_EQ(dialogs.alerts().size(), 1);
    EXPECT_EQ(dialogs.alerts().last().title, QStringLiteral("Delete \u201cUntitled\u201d?"));
    ASSERT_TRUE(dialogs.answerAlert(0));
    EXPECT_EQ(editor.rows().size(), 3);
    EXPECT_EQ(selected().name, QStringLiteral("Probate"));

    // Discarding, once confirmed, goes back to the file's entries.
    invoke(QStringLiteral("invoice_screeds.discard"));
    ASSERT_TRUE(dialogs.answerAlert(0));
    EXPECT_EQ(editor.rows().size(), 2);
    EXPECT_FALSE(editor.unsavedMark()->isVisible());
}

TEST_F(InvoiceScreedsEditorViewTest, TheEntryEditorWritesIntoTheEntryAndSavingAsksWhenTheFileChanged)
{
    InvoiceScreedsEditorView &editor = open(path(QStringLiteral("templates")));
    ScreedEntryEditor *entry = editor.entryEditor();
    ASSERT_NE(entry, nullptr);

    const QStringList added{QStringLiteral("Probate"), QStringLiteral("Estate"),
                            QStringLiteral("conveyancing purchase")};
    const struct
    {
        const char *typed;
        bool cleared; // a blank word stays in the field
    } words[] = {
        {" Conveyancing Purchase \t", true},
        {"conveyancing purchase", true},
        {"   ", false},
    };
    for (const auto &word : words) {
        SCOPED_TRACE(word.typed);
        entry->newWordField()->setText(QString::fromUtf8(word.typed));
        invoke(QStringLiteral("invoice_screeds.add_word"));
        EXPECT_EQ(selected().matchKeywords, added);
        EXPECT_EQ(entry->chipWords(), added);
        EXPECT_EQ(entry->newWordField()->text().isEmpty(), word.cleared);
    }
    EXPECT_TRUE(editor.unsavedMark()->isVisible());

    // The order is the entries' own; the selection follows the entry.
    const QUuid probate = selected().id;
    invoke(QStringLiteral("invoice_screeds.move_down"));
    EXPECT_EQ(model->entries().at(1).id, probate);
    EXPECT_EQ(model->selectedId(), probate);
    invoke(QStringLiteral("invoice_screeds.move_up"));

    // A change typed back is no change.
    QTest::keyClicks(entry->nameField(), QStringLiteral("x"));
    EXPECT_EQ(selected().name, QStringLiteral("Probatex"));
    QTest::keyClick(entry->nameField(), Qt::Key_Backspace);
    QToolButton *remove = nullptr;
    for (QToolButton *button : entry->findChildren<QToolButton *>()) {
        if (button->accessibleName() == QStringLiteral("Remove conveyancing purchase"))
            remove = button;
    }
    ASSERT_NE(remove, nullptr);
    remove->click();
    EXPECT_FALSE(editor.unsavedMark()->isVisible());
    EXPECT_FALSE(editor.discardButton()->isVisible());

    // Saved over a file changed since it was read: asked first, then written and announced.
    entry->newWordField()->setText(QStringLiteral("estate administration"));
    invoke(QStringLiteral("invoice_screeds.add_word"));
    QFile file(path(QStringLiteral("templates/_Invoicing/invoice_screeds.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(60), QFileDevice::FileModificationTime));
    file.close();
    QSignalSpy announced(&hub, &NotificationHub::invoiceScreedsChanged);
    invoke(QStringLiteral("invoice_screeds.save"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.alerts().isEmpty(); }, 30'000));
    EXPECT_EQ(dialogs.alerts().last().title, QStringLiteral("The wording file changed since you opened this editor"));
    EXPECT_TRUE(editor.unsavedMark()->isVisible());
    ASSERT_TRUE(dialogs.answerAlert(0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !announced.isEmpty(); }, 30'000));
    EXPECT_FALSE(editor.unsavedMark()->isVisible());
    EXPECT_TRUE(
        readFile(QStringLiteral("templates/_Invoicing/invoice_screeds.json")).contains("estate administration"));
}

TEST_F(InvoiceScreedsEditorViewTest, NarrowTheEntriesGoAboveTheEditorAndEveryControlIsWholeAndTabbedInReadingOrder)
{
    open(path(QStringLiteral("templates")));
    // Controls made after the page: a chip, a fee line and a disbursement, rows and an editor made anew.
    ScreedEntryEditor *entry = view->entryEditor();
    ASSERT_NE(entry, nullptr);
    entry->newWordField()->setText(QStringLiteral("deceased estate"));
    entry->addWord();
    for (const QString &add : {QStringLiteral("Add line"), QStringLiteral("Add disbursement")}) {
        for (QPushButton *button : entry->findChildren<QPushButton *>()) {
            if (button->text() == add)
                button->click();
        }
    }
    const QUuid probate = selected().id;
    invoke(QStringLiteral("invoice_screeds.add"));
    model->setSelectedId(probate);
    ASSERT_EQ(view->rows().size(), 3);

    // In a pane that scrolls as the Reference page's does.
    QScrollArea pane;
    pane.setWidgetResizable(true);
    pane.setFrameShape(QFrame::NoFrame);
    pane.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    InvoiceScreedsEditorView *page = view.release();
    pane.setWidget(page);
    pane.show();
    // Once laid out anew, the pane gives the page the height it needs at its width.
    const auto settle = [page] {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return QTest::qWaitFor([page] { return page->height() >= page->heightForWidth(page->width()); }, 5'000);
    };
    const auto inPage = [page](const QWidget *widget) { return QRect(widget->mapTo(page, QPoint()), widget->size()); };

    struct Case
    {
        const char *what;
        int width;
        bool beside;
    };
    const Case cases[] = {
        // The width the Reference page gives its tool at the main window's smallest (944 wide).
        {"narrow", 465, false},
        {"as wide as the page asks", page->sizeHint().width(), true},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.what);
        pane.resize(test.width + pane.verticalScrollBar()->sizeHint().width(), 700);
        ASSERT_TRUE(settle());
        ASSERT_EQ(pane.viewport()->width(), test.width);
        EXPECT_EQ(pane.horizontalScrollBar()->maximum(), 0);
        ScreedEntryEditor *editor = page->entryEditor();
        ASSERT_NE(editor, nullptr);
        const QRect list = inPage(page->rows().first()->parentWidget());
        const QRect editing = inPage(editor);
        if (test.beside) {
            EXPECT_EQ(editing.top(), list.top());
            EXPECT_GT(editing.left(), list.right());
        } else {
            EXPECT_GT(editing.top(), list.bottom());
        }

        // Every control shown is whole within the page's width, and registered.
        QList<QWidget *> shown;
        for (QWidget *control : page->findChildren<QWidget *>()) {
            if (control->isVisibleTo(page)
                && (qobject_cast<QAbstractButton *>(control) || qobject_cast<QLineEdit *>(control)
                    || qobject_cast<QPlainTextEdit *>(control)))
                shown.append(control);
        }
        // The three rows and Add, the name and its arrows, four chips, the word and Add, the narrative, a fee
        // line and Add, two disbursements and Add, Delete, the firm's details, Save and Discard.
        EXPECT_EQ(shown.size(), 29);
        for (const QWidget *control : std::as_const(shown)) {
            const QRect at = inPage(control);
            EXPECT_GE(at.left(), 0) << control->accessibleName().toStdString();
            EXPECT_LE(at.right(), test.width - 1) << control->accessibleName().toStdString();
            EXPECT_TRUE(controls.entry(control->objectName())) << control->accessibleName().toStdString();
        }

        // Tab from the first row reaches each of them, in the order they read where they are one column.
        QList<QWidget *> reached;
        QWidget *first = page->rows().first();
        QWidget *at = first;
        do {
            if (page->isAncestorOf(at) && at->isVisibleTo(page) && at->isEnabled()
                && (at->focusPolicy() & Qt::TabFocus))
                reached.append(at);
            at = at->nextInFocusChain();
        } while (at != first);
        for (QWidget *control : std::as_const(shown)) {
            if (control->isEnabled() && (control->focusPolicy() & Qt::TabFocus)) {
                EXPECT_TRUE(reached.contains(control)) << control->accessibleName().toStdString();
            }
        }
        for (qsizetype index = 1; !test.beside && index < reached.size(); ++index) {
            const QRect before = inPage(reached.at(index - 1));
            const QRect next = inPage(reached.at(index));
            const bool below = next.top() >= before.center().y();
            const bool rightOnItsLine =
                next.top() < before.bottom() && before.top() < next.bottom() && next.left() > before.right();
            EXPECT_TRUE(below || rightOnItsLine) << reached.at(index - 1)->accessibleName().toStdString() << " then "
                                                 << reached.at(index)->accessibleName().toStdString();
        }
    }

    // With no entry, the words say where the list is.
    model->setEntries({});
    const auto placeholderSays = [&](int width) {
        pane.resize(width + pane.verticalScrollBar()->sizeHint().width(), 700);
        EXPECT_TRUE(settle());
        QStringList said;
        for (const QLabel *label : page->placeholder()->parentWidget()->findChildren<QLabel *>())
            said.append(label->text());
        return said;
    };
    EXPECT_TRUE(placeholderSays(cases[1].width).contains(QStringLiteral("Select an entry on the left, or add one.")));
    EXPECT_TRUE(placeholderSays(cases[0].width).contains(QStringLiteral("Select an entry above, or add one.")));
}

} // namespace
