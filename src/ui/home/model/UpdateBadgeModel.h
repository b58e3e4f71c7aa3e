#pragma once

#include "system/UpdaterController.h"
#include "system/WhatsNewStore.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class Clipboard;
class NotificationHub;
class UserDefaults;

// The update badge's state and actions over the updater: which of its eight faces it shows, its
// title, help and accessible texts, the popover's texts, the notes of the version just installed,
// and what each popover button does. Main thread.
class UpdateBadgeModel final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UpdateBadgeModel)

public:
    enum class DisplayState {
        hidden,
        downloading,
        preparing,
        ready,
        saving,
        installing,
        error,
        updated
    };

    struct Services
    {
        UpdaterController &updater;
        // The release notes: the installed version's are shown, and Done marks them seen.
        WhatsNewStore &whatsNew;
        UserDefaults &defaults;
        NotificationHub &hub;
        Clipboard &clipboard;
        // Opens or raises the settings window.
        std::function<void()> openSettings;
    };

    static constexpr auto kDiagnosticsSection = "Diagnostics";

    explicit UpdateBadgeModel(const Services &services, QObject *parent = nullptr);
    ~UpdateBadgeModel() override;

    // The face for a state of the updater.
    static DisplayState displayState(UpdatePhase phase, bool reminderIsSnoozed, bool isCritical, bool recentlyUpdated);
    DisplayState displayState() const;
    bool isCritical() const;

    QString badgeTitle() const;
    QString helpText() const;
    QString accessibilityText() const;
    // The popover's title and detail for the progress faces (downloading, preparing, saving, installing).
    QString progressTitle() const;
    QString progressDetail() const;
    // "Critical update 2.0" or "Update 2.0 is ready".
    QString readyTitle() const;
    // The updater's message, or "An unknown update error occurred.".
    QString errorText() const;
    std::optional<QString> summary() const;
    // The first what's-new entry whose version is exactly the version just installed.
    std::optional<WhatsNewEntry> matchingNote() const;

    // Popover actions.
    void later();
    void restartToUpdate();
    void retry();
    void openDiagnostics();
    void copyError();
    void done();

signals:
    void changed();

private:
    QString pendingVersion() const;
    QString updatedVersion() const;

    Services m_services;
};
