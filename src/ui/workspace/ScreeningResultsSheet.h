#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QVBoxLayout;
class ScreeningResultsSheetModel;
class TestControlRegistry;

// The sheet in which the operator reviews a screening run and records a decision on it: the
// outcome, list-age and cache banners, one card per party, the operator's name and the decision
// buttons. It records nothing and never closes itself: its owner closes it once the run it shows
// is no longer pending.
class ScreeningResultsSheet final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScreeningResultsSheet)

public:
    // Takes ownership of `model`.
    ScreeningResultsSheet(ScreeningResultsSheetModel *model, TestControlRegistry *registry, QWidget *parent = nullptr);
    ~ScreeningResultsSheet() override;

    ScreeningResultsSheetModel *model() const { return m_model; }
    QLineEdit *operatorField() const { return m_operator; }
    QPushButton *cancelButton() const { return m_cancel; }
    // Null when the run found nothing.
    QPushButton *reviewedButton() const { return m_reviewed; }
    QPushButton *confirmButton() const { return m_confirm; }

protected:
    void reject() override;

private:
    QWidget *makeBody();
    QWidget *makeFooter(TestControlRegistry *registry);
    void refreshButtons();

    ScreeningResultsSheetModel *m_model;
    QLineEdit *m_operator = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_reviewed = nullptr;
    QPushButton *m_confirm = nullptr;
    QWidget *m_confirmSpinner = nullptr;
};
