#pragma once

#include "ui/onboarding/OnboardingParts.h"

#include <QList>

class EngineSetupModel;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTimer;
class SymbolLabel;
struct ScreenContext;

// The document engine's setup sheet: the check's progress (message, bar, percentage and the three
// activity rows), the ready view with Continue, or the failure with its message, the troubleshooting
// lines, Reset & Retry and Continue Anyway. Its buttons register as "engine_setup.continue",
// "engine_setup.retry" and "engine_setup.continue_anyway".
class EngineSetupSheet final : public StartupSheet
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EngineSetupSheet)

public:
    // Takes `model`; the check starts when the sheet shows.
    EngineSetupSheet(EngineSetupModel *model, const ScreenContext &screen, QWidget *parent = nullptr);
    ~EngineSetupSheet() override;

    EngineSetupModel &model() const { return *m_model; }
    QLabel *percentLabel() const { return m_percent; }
    QLabel *messageLabel() const { return m_message; }
    QLabel *failureTitle() const { return m_failureTitle; }
    QLabel *failureMessage() const { return m_failure; }
    const QList<QLabel *> &progressRowLabels() const { return m_rowTexts; }
    QPushButton *continueButton() const { return m_continue; }
    QPushButton *retryButton() const { return m_retry; }
    QPushButton *continueAnywayButton() const { return m_continueAnyway; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildProgress();
    QWidget *buildReady();
    QWidget *buildFailed();
    void refresh();

    EngineSetupModel *m_model;
    const ScreenContext &m_screen;
    QStackedWidget *m_views;
    SymbolLabel *m_turning = nullptr;
    QTimer *m_turn = nullptr;
    int m_angle = 0;
    QLabel *m_message = nullptr;
    QProgressBar *m_bar = nullptr;
    QLabel *m_percent = nullptr;
    QList<SymbolLabel *> m_rowSymbols;
    QList<QLabel *> m_rowTexts;
    QLabel *m_failureTitle = nullptr;
    QLabel *m_failure = nullptr;
    QPushButton *m_retry;
    QPushButton *m_wait;
    QPushButton *m_continue;
    QPushButton *m_continueAnyway;
    bool m_started = false;
};
