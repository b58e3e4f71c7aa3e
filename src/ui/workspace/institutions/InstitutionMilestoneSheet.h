#pragma once

#include <QDialog>

class CalendarDateChip;
class InstitutionsTabModel;
class QLabel;
class QPushButton;
struct ScreenContext;

// The sheet that stamps one milestone with a day the user picks: a letter marked sent to the
// selected institution, its funds received, or the notice marked sent to every institution still to
// notify, as the tab's model has it open. Its buttons act through the model, which closes it.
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
};
