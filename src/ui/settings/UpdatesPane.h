#pragma once

#include "ui/settings/model/UpdatesPaneModel.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class SettingsForm;
class SymbolText;
struct ScreenContext;

// The Updates pane: the version, build and update status, the three update switches with their
// note, the Schedule rows, and "Check Now" beside "Restart to Update" or "Retry", then the snooze
// note and the last error. Redrawn whenever the updater publishes a change.
class UpdatesPane final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UpdatesPane)

public:
    static constexpr auto kAutomaticChecksId = "prefs.updates.toggle_automatic_checks";
    static constexpr auto kAutomaticDownloadsId = "prefs.updates.toggle_automatic_downloads";
    static constexpr auto kBetaId = "prefs.updates.toggle_beta";
    static constexpr auto kCheckNowId = "prefs.updates.check_now";
    static constexpr auto kRestartId = "prefs.updates.restart";
    static constexpr auto kRetryId = "prefs.updates.retry";

    // Takes ownership of `model`.
    UpdatesPane(UpdatesPaneModel *model, const ScreenContext &screen, QWidget *parent = nullptr);
    ~UpdatesPane() override;

    UpdatesPaneModel &model() const { return *m_model; }

private:
    QCheckBox *addSwitch(SettingsForm &form, const QString &label, const char *id,
                         void (UpdatesPaneModel::*apply)(bool), const ScreenContext &screen);
    void showState();

    UpdatesPaneModel *m_model;
    SymbolText *m_status = nullptr;
    QCheckBox *m_checks = nullptr;
    QCheckBox *m_downloads = nullptr;
    QCheckBox *m_beta = nullptr;
    QLabel *m_lastSuccess = nullptr;
    QLabel *m_lastAttempt = nullptr;
    QWidget *m_nextRow = nullptr;
    QLabel *m_next = nullptr;
    QPushButton *m_checkNow = nullptr;
    QPushButton *m_restart = nullptr;
    QPushButton *m_retry = nullptr;
    SymbolText *m_snooze = nullptr;
    SymbolText *m_error = nullptr;
};
