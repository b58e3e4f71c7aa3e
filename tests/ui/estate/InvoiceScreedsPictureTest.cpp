// Reference pictures of the invoice wording editor, light and dark: an entry with the marks of the
// list, and the firm's details opened.

#include "ReferencePicture.h"
#include "RenderCheck.h"
#include "ScreedsEditorFixture.h"

#include <QApplication>
#include <QToolButton>

#include <gtest/gtest.h>

using ReferencePictures::matchesReference;

namespace {

TEST_F(InvoiceScreedsEditorViewTest, TheEntriesWithTheirMarksAndTheFirm)
{
    InvoiceScreedsEditorView &editor = open(path(QStringLiteral("templates")));
    QList<EditableScreed> entries = model->entries();
    EditableScreed estate;
    estate.name = QStringLiteral("Estate administration");
    estate.matchKeywords = {QStringLiteral("probate estate")};
    estate.narrativeFee = QStringLiteral("Administering the estate");
    entries.append(estate);
    entries.append(EditableScreed{});
    model->setEntries(entries);
    editor.firmToggle()->click();
    editor.setFixedSize(860, 1200);
    QCoreApplication::sendPostedEvents(); // the rows added are shown
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    const QString name = QStringLiteral("invoice-wording");
    EXPECT_TRUE(
        matchesReference(renderInAppearance(editor, name, RenderAppearance::light), name + QStringLiteral("-light")));
    EXPECT_TRUE(
        matchesReference(renderInAppearance(editor, name, RenderAppearance::dark), name + QStringLiteral("-dark")));
}

} // namespace
