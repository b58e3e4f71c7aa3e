#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class FolderRevealer;
class InvoiceScreedEditorViewModel;
class LoadingStateView;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class ScreedEntryEditor;
struct ScreenContext;

// The firm's invoice wording: the matter-type entries on the left (a mark on an entry that cannot
// be saved or can never be chosen), the selected entry's editor on the right (under the entries where
// the page is too narrow for both side by side), the firm's details as
// stored (read-only), and Save with the unsaved mark and Discard. Shows instead the missing
// templates folder, the failure to load, or the load in progress. Deleting, discarding and
// overwriting a file changed elsewhere are confirmed through the dialog seam. Hosted by the
// invoice composer's sheet and by the reference page; the model is the host's, so that unsaved
// edits survive the view. Loads when shown (once per model).
class InvoiceScreedsEditorView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InvoiceScreedsEditorView)

public:
    enum class State {
        templatesRootMissing,
        failed,
        editing,
        loading,
    };

    InvoiceScreedsEditorView(InvoiceScreedEditorViewModel &model, FolderRevealer &folders, const ScreenContext &screen,
                             QWidget *parent = nullptr);
    ~InvoiceScreedsEditorView() override;

    State state() const;
    // "Delete “<name>”?" for the entry, then deletes it on "Delete".
    void confirmDelete(const QUuid &id);
    void confirmDiscard();

    // The rows' buttons, in list order.
    QList<QPushButton *> rows() const { return m_rows; }
    // The selected entry's editor; null while none is selected.
    ScreedEntryEditor *entryEditor() const;
    QLabel *placeholder() const { return m_placeholder; }
    QLabel *errorLabel() const { return m_error; }
    QLabel *noticeLabel() const { return m_notice; }
    QWidget *firmBlock() const { return m_firmBlock; }
    QToolButton *firmToggle() const { return m_firmToggle; }
    QLabel *firmAccounts() const { return m_firmAccounts; }
    QPushButton *saveButton() const { return m_save; }
    QWidget *unsavedMark() const { return m_unsaved; }
    QPushButton *discardButton() const { return m_discard; }
    // The typed match word, shared by every entry shown.
    const QString &newWord() const { return m_newWord; }

    // One line of the accounts: "<label>: <name> — BSB <bsb>, Acct <number>", "  (default)" after
    // the default account.
    static QString accountLine(const QString &label, const QString &name, const QString &bsb, const QString &number,
                               bool isDefault);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *makeEditorPage();
    QWidget *makeListColumn(QWidget *parent);
    QWidget *makeFirmBlock(QWidget *parent);
    QWidget *makeUnsavedBar(QWidget *parent);
    void refresh();
    void refreshRows();
    void refreshDetail();
    void refreshFirm();
    void askOverwrite();
    // Puts the Tab order in reading order: the list's rows and Add, the entry, the firm's details, Save
    // and Discard. Rows and entries are made anew, so each time they are.
    void chainTabOrder();

    InvoiceScreedEditorViewModel &m_model;
    FolderRevealer &m_folders;
    const ScreenContext &m_screen;
    QString m_newWord;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_missingPage = nullptr;
    QWidget *m_failedPage = nullptr;
    QLabel *m_failedText = nullptr;
    QWidget *m_editorPage = nullptr;
    LoadingStateView *m_loadingPage = nullptr;
    QLabel *m_notice = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    QPushButton *m_addEntry = nullptr;
    QList<QPushButton *> m_rows;
    QVBoxLayout *m_detailLayout = nullptr;
    QPointer<ScreedEntryEditor> m_entry;
    QLabel *m_placeholder = nullptr;
    QWidget *m_firmBlock = nullptr;
    QToolButton *m_firmToggle = nullptr;
    QWidget *m_firmContent = nullptr;
    QLabel *m_firmHeader = nullptr;
    QLabel *m_firmAccounts = nullptr;
    QLabel *m_firmDue = nullptr;
    QLabel *m_firmNotice = nullptr;
    QWidget *m_saveBar = nullptr;
    QPushButton *m_save = nullptr;
    QWidget *m_unsaved = nullptr;
    QPushButton *m_discard = nullptr;
    QLabel *m_error = nullptr;
};
