#pragma once

#include <QDialog>

#include <functional>

class ApplicationQuitWatch;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class ScreeningResultsSheetModel;
class TestControlRegistry;

// The sheet in which the operator reviews a screening run and records a decision on it: the
// outcome, list-age and cache banners, one card per party, the operator's name and the decision
// buttons. It records nothing and never closes itself: its owner closes it once the run it shows
// is no longer pending. A close that comes while the decision is being recorded, its own or the one
// an application quit brings, waits for the record to finish and then goes on, so that the record
// is neither cut short nor the quit dropped.
class ScreeningResultsSheet final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScreeningResultsSheet)

public:
    // Takes ownership of `model`. `quitApplication` quits again after a quit held up by a record;
    // empty: QCoreApplication::quit.
    ScreeningResultsSheet(ScreeningResultsSheetModel *model, TestControlRegistry *registry, QWidget *parent = nullptr,
                          std::function<void()> quitApplication = {});
    ~ScreeningResultsSheet() override;

    ScreeningResultsSheetModel *model() const { return m_model; }
    QLineEdit *operatorField() const { return m_operator; }
    QPushButton *cancelButton() const { return m_cancel; }
    // Null when the run found nothing.
    QPushButton *reviewedButton() const { return m_reviewed; }
    QPushButton *confirmButton() const { return m_confirm; }

protected:
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *makeBody();
    QWidget *makeFooter(TestControlRegistry *registry);
    void refreshButtons();
    // Goes on with the sheet's own close held up while recording, once the record has finished.
    void finishHeldClose();

    ScreeningResultsSheetModel *m_model;
    QLineEdit *m_operator = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_reviewed = nullptr;
    QPushButton *m_confirm = nullptr;
    QWidget *m_confirmSpinner = nullptr;
    ApplicationQuitWatch *m_quitWatch;
    bool m_closeHeld = false;
    bool m_quitHeld = false;
};
