#pragma once

#include <QDialog>

class FolderRevealer;
class InvoiceScreedEditorViewModel;
class InvoiceScreedsEditorView;
class QPushButton;
struct ScreenContext;

// The window-modal sheet over the invoice composer with the firm's invoice wording editor: the
// title "Invoice Wording" with Done (Escape too), then the editor, scrolling. The editor is made
// anew each time; its model is the host's, so unsaved edits are there again the next time.
class InvoiceWordingSheet final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InvoiceWordingSheet)

public:
    InvoiceWordingSheet(InvoiceScreedEditorViewModel &model, FolderRevealer &folders, const ScreenContext &screen,
                        QWidget *parent = nullptr);

    InvoiceScreedsEditorView *editor() const { return m_editor; }
    QPushButton *doneButton() const { return m_done; }

private:
    InvoiceScreedsEditorView *m_editor;
    QPushButton *m_done;
};
