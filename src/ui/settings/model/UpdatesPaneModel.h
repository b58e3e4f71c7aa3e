#pragma once

#include "foundation/viewmodel/ViewModel.h"

#include <QDateTime>
#include <QString>

#include <optional>

class UpdaterController;
enum class UpdatePhase;

// The Updates pane: the running version and build, the updater's state in one line, its three
// switches, when the last checks ran and the next is due, and the button that checks, restarts into
// a downloaded update or retries. Keeps nothing of its own: every value is the updater's, every
// switch and button calls it, and a switch shows what the updater publishes after the call. An
// installation the package manager owns only checks: the downloads switch is off and disabled and
// the pane says so. Main thread.
class UpdatesPaneModel final : public ViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UpdatesPaneModel)

public:
    struct Services
    {
        UpdaterController &updater;
        QString version; // empty: "Unknown"
        QString build;   // empty: "Unknown"
        bool packageManaged = false;
        // Installed by the system's package manager: until a check has found nothing new, the status
        // says where updates come from instead of "Up to date".
        bool packaged = false;
    };

    // The status row: its text, symbol and tone.
    struct Status
    {
        enum class Tone {
            secondary,
            success,
            accent,
            warning,
        };
        QString text;
        QString symbol;
        Tone tone = Tone::secondary;

        bool operator==(const Status &) const = default;
    };

    // The button beside "Check Now".
    enum class Action {
        none,
        restart,
        retry,
    };

    // A Schedule row's value: a date, or a placeholder shown in the secondary colour.
    struct When
    {
        QString text;
        bool placeholder = false;

        bool operator==(const When &) const = default;
    };

    static constexpr auto kPackageManagedNote = "Updates are managed by your package manager.";
    static constexpr auto kFromPackageManager = "Updates come from your package manager";

    explicit UpdatesPaneModel(const Services &services, QObject *parent = nullptr);
    ~UpdatesPaneModel() override;

    QString version() const;
    QString build() const;
    bool isPackageManaged() const { return m_services.packageManaged; }

    // Idle before any check has answered (`checked` false): the updater's own line, not "Up to date".
    static Status status(UpdatePhase phase, const QString &statusText, bool checked = true);
    Status status() const;
    Action action() const;
    bool canCheck() const;

    bool automaticChecks() const;
    bool automaticDownloads() const;
    bool includeBeta() const;
    // Downloads follow the checks, and a package-managed installation never downloads.
    bool canChangeAutomaticDownloads() const;

    When lastSuccessfulCheck() const;
    When lastAttempt() const;
    // Shown only while automatic checks are on.
    bool showsNextCheck() const;
    When nextCheck() const;

    // "Version 2.0 is downloaded. …" while its reminder is snoozed; empty otherwise.
    QString snoozeNote() const;
    // The updater's last error; empty: none.
    QString errorText() const;

    void setAutomaticChecks(bool on);
    void setAutomaticDownloads(bool on);
    void setIncludeBeta(bool on);
    void checkNow();
    // Restarts into the update when one is ready, retries after a failure; nothing otherwise.
    void runAction();

signals:
    // The updater published a change.
    void changed();

private:
    static When when(const std::optional<QDateTime> &instant, const QString &placeholder);

    Services m_services;
};
