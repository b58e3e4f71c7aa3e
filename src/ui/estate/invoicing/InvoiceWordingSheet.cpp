/*
 * Lays out a window-modal sheet: a title bar with Done on top, and below it a scroll area holding
 * the invoice wording editor. The model, folders and screen context are handed on to that editor,
 * and the sheet itself reads no entries. Done, its test control and Escape all end in reject(), so
 * the dialog's result says nothing about whether the wording was changed or saved.
 */
#include "ui/estate/invoicing/InvoiceWordingSheet.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/Divider.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/estate/invoicing/InvoiceScreedsEditorView.h"
#include "ui/screen/ScreenContext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

InvoiceWordingSheet::InvoiceWordingSheet(InvoiceScreedEditorViewModel &model, FolderRevealer &folders,
                                         const ScreenContext &screen, QWidget *parent)
    : QDialog(parent), m_editor(nullptr), m_done(new QPushButton(QStringLiteral("Done"), this))
{
    setObjectName(QStringLiteral("invoice_screeds.sheet"));
    setWindowTitle(QStringLiteral("Invoice Wording"));
    setWindowModality(Qt::WindowModal);
    setMinimumSize(DesignTokens::sheetSize(SheetSizeToken::invoiceWording));
    resize(DesignTokens::sheetSize(SheetSizeToken::invoiceWordingOpening));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The title bar sits outside the scroll area, so Done stays in reach however far the editor is
    // scrolled.
    auto *titleBar = new QHBoxLayout;
    titleBar->setContentsMargins(DesignTokens::margins(SpaceToken::space200));
    auto *title = new QLabel(QStringLiteral("Invoice Wording"), this);
    title->setFont(DesignTokens::font(TypeToken::headline, title->font(), QFont::DemiBold));
    titleBar->addWidget(title);
    titleBar->addStretch();
    // Escape closes the sheet as Done does; Return belongs to the editor's fields.
    m_done->setAutoDefault(false);
    TestRegisteredModifier::attach(
        m_done, QStringLiteral("invoice_screeds.done"), TestControlKind::button, [this] { reject(); },
        &screen.controls);
    m_done->setAccessibleName(QStringLiteral("Done"));
    connect(m_done, &QPushButton::clicked, this, &QDialog::reject);
    titleBar->addWidget(m_done);
    column->addLayout(titleBar);
    column->addWidget(horizontalDivider(this));

    auto *scroll = new QScrollArea(this);
    // Keeps the content as wide as the viewport, so the editor lays itself out afresh when the
    // sheet is resized; scroll bars come only when its minimum size no longer fits.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(scroll);
    auto *padded = new QVBoxLayout(content);
    padded->setContentsMargins(DesignTokens::margins(SpaceToken::space250));
    m_editor = new InvoiceScreedsEditorView(model, folders, screen, content);
    padded->addWidget(m_editor);
    scroll->setWidget(content);
    column->addWidget(scroll, 1);
}
