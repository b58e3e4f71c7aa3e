#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

#include <functional>

class BulkDeclineProgressSheet;
class FoldersWithoutLeadsViewModel;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class QWidget;
struct OrphanRow;
struct ScreenContext;

// The window-modal sheet of the dated lead folders that have no lead: a row per folder (its date and
// when it was last modified) to create its lead, hide it (with an undo) or open it, and the
// selection that is marked declined in bulk, over the progress sheet of that run.
// Scans when shown. Deletes itself once closed.
class FoldersWithoutLeadsSheet final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FoldersWithoutLeadsSheet)

public:
    struct Seams
    {
        // Presents the New Lead sheet for `folder` over `sheet`; `saved` is for its saved lead.
        std::function<void(const QString &folder, const QString &initialInquiry, QWidget *sheet,
                           std::function<void()> saved)>
            createLead;
        std::function<void(const QString &folder)> reveal; // shows the folder in the file manager
    };

    // Takes `model` over.
    FoldersWithoutLeadsSheet(FoldersWithoutLeadsViewModel *model, Seams seams, const ScreenContext &screens,
                             QWidget *parent = nullptr);
    ~FoldersWithoutLeadsSheet() override;

    FoldersWithoutLeadsViewModel &model() const { return *m_model; }
    QLabel *summary() const { return m_summary; }
    // The sheet of the bulk decline under way or just ended; null otherwise.
    BulkDeclineProgressSheet *progressSheet() const;
    // The shown form: "rows", "loading", "failure" or "empty".
    QString shownForm() const;

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    QWidget *stateForm(const QString &name, const QString &symbol, const QString &title, const QString &text);
    QWidget *normalRow(const OrphanRow &row);
    QWidget *ignoredRow(const OrphanRow &row);
    QPushButton *rowButton(const QString &text, const QString &id, QWidget *parent);
    void rebuildRows();
    void refresh();
    void confirmDecline();
    void showProgress();
    void showFailure(const QString &title, const QString &message);

    FoldersWithoutLeadsViewModel *m_model;
    Seams m_seams;
    const ScreenContext &m_screens;
    QToolButton *m_rescan = nullptr;
    QStackedWidget *m_forms = nullptr;
    QWidget *m_rowsPage = nullptr;
    QVBoxLayout *m_rows = nullptr;
    QWidget *m_loading = nullptr;
    QWidget *m_failure = nullptr;
    QWidget *m_empty = nullptr;
    QLabel *m_summary = nullptr;
    QPushButton *m_clear = nullptr;
    QPushButton *m_selectAll = nullptr;
    QPushButton *m_decline = nullptr;
    QPushButton *m_done = nullptr;
    QPointer<BulkDeclineProgressSheet> m_progress;
};
