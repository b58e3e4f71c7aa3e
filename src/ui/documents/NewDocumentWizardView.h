#pragma once

#include "ui/documents/model/NewDocumentViewModel.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class CrossPackFieldsSheet;
class MissingFieldsSummarySheet;
class QLabel;
class QPushButton;
class QVBoxLayout;
class WizardBreadcrumb;
struct ScreenContext;

// The New Document sheet: a header with the trail, the title, the step's description and a busy
// spinner; a thin progress bar; the error banner, the cancellation notice and the step's screen; and
// a footer with Cancel, Back and the step's primary button. It owns its model for exactly one
// presentation, loads the model's folder when it first comes on screen (taking the precedent a
// regenerate request left waiting) and tears the model down however it closes. Escape asks as Cancel
// does (nothing while processing); Return presses the step's primary button.
class NewDocumentWizardView final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NewDocumentWizardView)

public:
    // What the sheet asks of its presenter.
    struct Actions
    {
        // Takes the precedent a regenerate request left for the next wizard (none when nothing waits).
        std::function<std::optional<QString>()> takePendingPrecedent;
        // Opens the edit-details sheet for the folder: now (automation) or once this sheet has gone.
        std::function<void(const QString &folder)> editMatterDetails;
        std::function<void(const QString &folder)> editMatterDetailsAfterClosing;
        // Shows a file in the desktop's file manager.
        std::function<void(const QString &file)> reveal;
    };

    // Takes ownership of `model`.
    NewDocumentWizardView(NewDocumentViewModel *model, Actions actions, const ScreenContext &screen,
                          QWidget *parent = nullptr);
    ~NewDocumentWizardView() override;

    NewDocumentViewModel &model() const { return *m_model; }

    // What the header and footer show now (for tests and the picture tour).
    QString trailStep() const;
    QString description() const;
    // "17 percent complete"; empty in the complete step, which has no bar.
    QString progressText() const;
    bool showsBreadcrumbExit() const;
    QWidget *stepView() const { return m_stepView; }
    QWidget *banner() const { return m_banner; }
    QWidget *cancellationNotice() const { return m_notice; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *backButton() const { return m_back; }
    QPushButton *nextButton() const { return m_next; }
    QPushButton *generateButton() const { return m_generate; }
    QPushButton *doneButton() const { return m_done; }
    QLabel *selectionSummary() const { return m_selectionSummary; }
    // The fields another pack's precedent needs, while the model asks for them.
    CrossPackFieldsSheet *crossPackFields() const;

    // Cancel: closes at once when nothing the user chose or typed would be lost, otherwise asks.
    void requestCancel();

    void done(int result) override;
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void start();
    void buildStep();
    void refresh();
    void refreshBanner();
    void refreshNotice();
    void refreshMissingFieldsSheet();
    void refreshCrossPackSheet();
    void leave();
    void applyCanvas();

    QPointer<NewDocumentViewModel> m_model;
    Actions m_actions;
    const ScreenContext &m_screen;
    QVBoxLayout *m_trailSlot = nullptr;
    WizardBreadcrumb *m_breadcrumb = nullptr;
    QLabel *m_description = nullptr;
    QWidget *m_spinner = nullptr;
    QWidget *m_progressBand = nullptr;
    QWidget *m_progress = nullptr;
    QVBoxLayout *m_bannerSlot = nullptr;
    QWidget *m_banner = nullptr;
    QWidget *m_notice = nullptr;
    QLabel *m_noticeText = nullptr;
    QVBoxLayout *m_stepSlot = nullptr;
    QWidget *m_stepView = nullptr;
    std::optional<NewDocumentState::WizardStep> m_builtStep;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_back = nullptr;
    QLabel *m_selectionSummary = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_generate = nullptr;
    QPushButton *m_done = nullptr;
    QPointer<MissingFieldsSummarySheet> m_missingFields;
    QPointer<CrossPackFieldsSheet> m_crossPackFields;
    bool m_started = false;
    bool m_tornDown = false;
    bool m_leaving = false;
};
