#pragma once

#include "foundation/concurrency/FutureSynchronizer.h"
#include "foundation/viewmodel/ViewModel.h"

#include <QString>

#include <optional>

class Clock;
class DialogService;
class SetupPackInstaller;

// The welcome step of the onboarding and its Setup Pack import: a pack found in the user's Dropbox
// folders (searched off the main thread each visit) is offered, another can be chosen with a file
// panel; the passphrase (asked by the sheet, passphraseRequested()) unlocks it and the installer
// applies it. The file read (20 seconds, an empty file counting as not yet downloaded) and the
// unlock (30 seconds) run off the main thread. An unlock that has started runs to its end even
// when the step is left; a later visit starts afresh and does not show its outcome. packApplied()
// tells the onboarding that the settings changed. Main thread.
class WelcomeStepModel final : public ViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WelcomeStepModel)

public:
    struct Services
    {
        SetupPackInstaller &installer;
        DialogService &dialogs;
        Clock &clock;
        // Where the Dropbox folders are looked for.
        QString homeFolder;
    };

    static constexpr auto kStillDownloading = "That pack is still downloading from Dropbox. In Files, right-click it "
                                              "\u2192 \u201cMake Available Offline\u201d, then try again.";
    static constexpr auto kWrongPassphrase = "That passphrase didn't unlock the pack \u2014 try again.";
    static constexpr auto kCouldNotRead = "Couldn't read the pack: ";
    static constexpr auto kNoPackHint = "Already set up on another computer? Import your firm's Setup Pack to "
                                        "configure everything with one passphrase.";

    explicit WelcomeStepModel(const Services &services, QObject *parent = nullptr);
    // Waits for a search still running.
    ~WelcomeStepModel() override;

    const std::optional<QString> &discoveredPack() const { return m_discoveredPack; }
    // "Found <file> in <folder> — one passphrase configures everything."; empty without a pack.
    QString foundLine() const;
    const std::optional<QString> &pendingPack() const { return m_pendingPack; }
    const std::optional<QString> &applySummary() const { return m_applySummary; }
    const std::optional<QString> &applyError() const { return m_applyError; }
    bool isUnlocking() const { return m_isUnlocking; }

    // The step came on screen: forgets the last visit and searches the Dropbox folders again.
    void appear();
    // "Set up from your firm's Setup Pack".
    void useDiscoveredPack();
    // "Import a Setup Pack…", "Import a different pack…".
    void choosePack();
    // Asks for the passphrase of `path`.
    void requestPassphrase(const QString &path);
    // The passphrase sheet's answer for the pending pack.
    void submitPassphrase(const QString &passphrase);
    void cancelPassphrase();

signals:
    void stateChanged();
    void passphraseRequested();
    // A pack was applied to this computer's settings.
    void packApplied();

private:
    void finishUnlock(int visit, std::optional<QString> summary, std::optional<QString> error);

    Services m_services;
    std::optional<QString> m_discoveredPack;
    std::optional<QString> m_pendingPack;
    std::optional<QString> m_applySummary;
    std::optional<QString> m_applyError;
    bool m_isUnlocking = false;
    int m_visit = 0;
    FutureSynchronizer m_work;
};
