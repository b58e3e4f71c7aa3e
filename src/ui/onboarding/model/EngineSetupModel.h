#pragma once

#include "foundation/process/PythonEnvironmentManager.h"
#include "foundation/viewmodel/ViewModel.h"

#include <QString>
#include <QStringList>

// The document engine's setup sheet: it starts the environment manager's check when the sheet
// shows (or, with the environment already set up, shows it ready at once), follows the manager's
// state, progress and message, and after a failure offers Reset & Retry and Continue Anyway. It
// runs no checks of its own. finished() asks the presenter to go on with start-up. Main thread.
class EngineSetupModel final : public ViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EngineSetupModel)

public:
    enum class View {
        inProgress,
        ready,
        failed,
    };

    static constexpr auto kSetupComplete = "Setup complete!";
    // The activity rows of the progress view, and the progress from which the last one is lit.
    static constexpr double kConfiguringFrom = 0.95;

    explicit EngineSetupModel(PythonEnvironmentManager &manager, QObject *parent = nullptr);
    ~EngineSetupModel() override;

    View view() const;
    QString message() const { return m_manager.setupMessage(); }
    double progress() const { return m_manager.setupProgress(); }
    // The progress in whole percent, cut toward zero: 0.999 is "99%".
    QString percentText() const;
    static QString percentText(double progress);
    // The failure's own message (failed view only).
    QString failureMessage() const { return m_manager.setupState().failureMessage(); }
    // Whether the manager is verifying the libraries (the progress symbol turns then).
    bool isInstalling() const;

    // The three rows of the progress view with whether each is lit.
    static QStringList progressRows();
    QList<bool> progressRowsActive() const;
    static QStringList readyRows();
    static QStringList troubleshootingLines();

    // The sheet came into view.
    void appear();
    // "Reset & Retry" (failed view only): removes the setup record, whatever that gives, and runs
    // the check again.
    void resetAndRetry();
    // "Continue" or "Continue Anyway".
    void continueStartup();

signals:
    void stateChanged();
    void finished();

private:
    PythonEnvironmentManager &m_manager;
    bool m_retrying = false;
};
