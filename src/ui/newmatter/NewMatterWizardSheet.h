#pragma once

#include "ui/newmatter/model/NewMatterViewModel.h"
#include "ui/screen/ScreenContext.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class ClientSearchModel;
class ConfigurationService;
class CRMClient;
class QBoxLayout;
class QLabel;
class QPushButton;
class QWidget;
class TemplateManager;
class UserDefaults;

// The new-matter wizard: a window-modal sheet (at least 700 by 500) with the breadcrumb, title and
// progress bar over the step on show, and Cancel, Back and the primary button under it. It owns
// its model for its whole life and is never reused for a second matter. The creation's failure and
// a client kept only locally show as a banner at the top; leaving with input asks first.
class NewMatterWizardSheet final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NewMatterWizardSheet)

public:
    using Step = NewMatterViewModel::WizardStep;

    // What the sheet and its steps reach beyond the model.
    struct Services
    {
        TemplateManager &templates;
        ConfigurationService &configuration;
        CRMClient &crm;
        UserDefaults *defaults = nullptr; // the form's remembered stage
    };

    // What the sheet hands on; each may be empty.
    struct Actions
    {
        // Opens the new matter, with the files held for intake (empty when none are handed on).
        std::function<void(const QString &folder, const QStringList &intakeFiles)> openMatter;
        std::function<void(const QString &folder)> showInFiles;
        std::function<void()> openPreferences;
        std::function<void(const QString &matterId, const QString &matterNumber)> onMatterCreated;
        std::function<void()> onCancel;
    };

    NewMatterWizardSheet(NewMatterViewModel *model, const Services &services, Actions actions,
                         const ScreenContext &context, QWidget *parent = nullptr);
    ~NewMatterWizardSheet() override;

    NewMatterViewModel &model() const { return *m_model; }
    QWidget *stepView() const { return m_stepView; }
    QLabel *subtitleLabel() const { return m_subtitle; }
    QWidget *progressBar() const { return m_progress; }
    QWidget *banner() const { return m_banner; }

    // The step table: the breadcrumb's step, the subtitle, the lit progress segments (of 4), the
    // Back label (none where there is no Back) and the primary button's label.
    static QString breadcrumbStep(Step step);
    static QString subtitle(Step step, qsizetype clientCount);
    static int progressValue(Step step);
    static std::optional<QString> backLabel(Step step);
    static QString primaryLabel(Step step);
    static bool offersCancel(Step step) { return step != Step::creating && step != Step::complete; }

    // Cancel, Escape and the breadcrumb's exit: asks first when there is input to lose.
    void requestCancel();
    void goBack();
    void goForward();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildStep();
    void refreshHeader();
    void refreshBar();
    void refreshBanner();
    void orderFocus();
    // Gives the focus to where the shown step is read from.
    void focusStep();
    void leave(bool cancelled);
    void noticeCreatedMatter();

    NewMatterViewModel *m_model;
    Services m_services;
    Actions m_actions;
    const ScreenContext &m_context;
    QBoxLayout *m_breadcrumbSlot;
    QWidget *m_breadcrumb = nullptr;
    QLabel *m_subtitle;
    QWidget *m_progress;
    QBoxLayout *m_stepSlot;
    QWidget *m_stepView = nullptr;
    std::optional<Step> m_builtStep;
    QBoxLayout *m_bannerSlot;
    QWidget *m_banner = nullptr;
    QPushButton *m_cancel;
    QPushButton *m_back;
    QWidget *m_creatingClient;
    QLabel *m_blockedReason;
    QPushButton *m_next;
    QPushButton *m_done;
    bool m_started = false;
    bool m_leaving = false;
    bool m_clientWarningDismissed = false;
    qsizetype m_localOnlyCount = 0;
    qsizetype m_clientsBeforeForm = 0; // the clients selected as the client form opened
    std::optional<QString> m_notifiedNumber;
};
