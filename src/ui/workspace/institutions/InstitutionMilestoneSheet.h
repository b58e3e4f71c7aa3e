#pragma once

#include <QDialog>

class CalendarDateChip;
class InstitutionsTabModel;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class StyledRadioGroup;
struct ScreenContext;

// The sheet that stamps one milestone with a day the user picks: a letter marked sent to the
// selected institution, its funds received, the notice marked sent to every institution still to
// notify, the institution's response with its answer on the grant, or the estate's grant date, as
// the tab's model has it open. Its buttons act through the model, which closes it.
class InstitutionMilestoneSheet final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InstitutionMilestoneSheet)

public:
    InstitutionMilestoneSheet(InstitutionsTabModel &model, const ScreenContext &screen, QWidget *parent = nullptr);
    ~InstitutionMilestoneSheet() override;

    // "matter.institutions.mark_sent_sheet", "…funds_sheet", "…bulk_mark_sent_sheet".
    QString identifier() const;
    QLabel *titleLabel() const { return m_title; }
    QLabel *warningLabel() const { return m_warning; }
    QLabel *messageLabel() const { return m_message; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }
    // The grant sheet's Clear, while a grant date is recorded; null otherwise.
    QPushButton *clearButton() const { return m_clear; }
    // The response sheet's answer and notes; null in the other sheets.
    StyledRadioGroup *requirementChoice() const { return m_requirement; }
    QPlainTextEdit *notesEditor() const { return m_notes; }
    CalendarDateChip *dateChip() const { return m_chip; }

protected:
    void reject() override;

private:
    void refresh();

    InstitutionsTabModel &m_model;
    QLabel *m_title = nullptr;
    QWidget *m_warningRow = nullptr;
    QLabel *m_warning = nullptr;
    QLabel *m_message = nullptr;
    CalendarDateChip *m_chip = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_clear = nullptr;
    StyledRadioGroup *m_requirement = nullptr;
    QPlainTextEdit *m_notes = nullptr;
};
