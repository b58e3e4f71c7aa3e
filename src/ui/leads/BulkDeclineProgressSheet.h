#pragma once

#include <QDialog>

class FoldersWithoutLeadsViewModel;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class TestControlRegistry;

// The window-modal sheet of a bulk decline: "Marking folders as declined…" with its progress and
// Cancel while the run goes on, then the outcome with Done. Only the model's state closes it: a
// request to close is refused while a run is active or an outcome shows. Deletes itself once closed.
class BulkDeclineProgressSheet final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BulkDeclineProgressSheet)

public:
    BulkDeclineProgressSheet(FoldersWithoutLeadsViewModel &model, TestControlRegistry &controls,
                             QWidget *parent = nullptr);
    ~BulkDeclineProgressSheet() override;

    // "progress" or "outcome".
    QString shownForm() const;
    QLabel *countLabel() const { return m_count; }
    QLabel *outcomeTitle() const { return m_title; }
    // The declined, failed and skipped lines; each hidden when its count is 0.
    QLabel *declinedLine() const { return m_declined; }
    QLabel *failedLine() const { return m_failed; }
    QLabel *skippedLine() const { return m_skipped; }

public slots:
    void reject() override;

private:
    QWidget *makeProgress();
    QWidget *makeOutcome();
    void refresh();

    FoldersWithoutLeadsViewModel &m_model;
    TestControlRegistry &m_controls;
    QStackedWidget *m_forms;
    QProgressBar *m_bar = nullptr;
    QLabel *m_count = nullptr;
    QPushButton *m_cancel = nullptr;
    QLabel *m_symbol = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_declined = nullptr;
    QLabel *m_failed = nullptr;
    QLabel *m_skipped = nullptr;
    QPushButton *m_done = nullptr;
};
