#pragma once

#include "ui/onboarding/OnboardingParts.h"

#include <QPointer>

class ConfigurationService;
class OnboardingModel;
class OnboardingStepIndicator;
class PassphraseSheet;
class QPushButton;
class QScrollArea;
class WelcomeStepModel;
struct ScreenContext;

// The onboarding at the first start: a header with the step's subtitle, the step indicator, the
// current step in a scroll area (each step's view made when it becomes current) and the footer with
// the save error and the step's buttons ("onboarding.skip_for_now", ".start_setup", ".back",
// ".skip_step", ".continue", ".get_started"). The welcome step's Setup Pack asks for its passphrase
// with the passphrase sheet.
class OnboardingSheet final : public StartupSheet
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OnboardingSheet)

public:
    // Takes both models; the welcome step's model lives as long as the sheet, so an unlock that has
    // started finishes even when the step is left.
    OnboardingSheet(OnboardingModel *model, WelcomeStepModel *welcome, ConfigurationService &configuration,
                    const ScreenContext &screen, QWidget *parent = nullptr);
    ~OnboardingSheet() override;

    OnboardingModel &model() const { return *m_model; }
    WelcomeStepModel &welcome() const { return *m_welcome; }
    QWidget *stepView() const { return m_stepView; }
    // The passphrase sheet while it is open.
    PassphraseSheet *passphraseSheet() const;
    QPushButton *continueButton() const { return m_continue; }

private:
    void showStep();
    void refresh();
    void askPassphrase();

    OnboardingModel *m_model;
    WelcomeStepModel *m_welcome;
    ConfigurationService &m_configuration;
    const ScreenContext &m_screen;
    QLabel *m_subtitle;
    OnboardingStepIndicator *m_indicator;
    QScrollArea *m_scroll;
    QWidget *m_stepView = nullptr;
    QWidget *m_saveError;
    QLabel *m_saveErrorText;
    QPushButton *m_skipForNow;
    QPushButton *m_back;
    QPushButton *m_skip;
    QPushButton *m_continue;
    QPushButton *m_startSetup;
    QPushButton *m_getStarted;
    QPointer<PassphraseSheet> m_passphrase;
};
