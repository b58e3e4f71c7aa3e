#pragma once

#include "foundation/concurrency/FutureSynchronizer.h"
#include "foundation/security/PackError.h"
#include "foundation/time/Clock.h"
#include "foundation/viewmodel/ViewModel.h"
#include "ui/settings/model/PassphraseSheetModel.h"
#include "ui/settings/model/SettingsFriendlyError.h"

#include <QByteArray>
#include <QString>

#include <optional>

class ConfigurationService;
class DialogService;
class SetupPackInstaller;
class UserDefaults;

// The Firm Setup pane: carries the firm's configuration to another computer as an encrypted Setup
// Pack (export, import; an older plain settings export imports too), re-arms the first-run
// onboarding and resets every setting of this computer. It keeps screen state only: sealing,
// opening and applying packs, importing settings and the reset are the foundation's. The pack's
// key derivation, the file read and the export's write run off the main thread. Main thread.
class FirmSetupPaneModel final : public ViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FirmSetupPaneModel)

public:
    struct Services
    {
        ConfigurationService &configuration;
        UserDefaults &defaults;
        SetupPackInstaller &installer;
        DialogService &dialogs;
        Clock &clock;
    };

    static constexpr auto kPackFilter = "Vellox Setup Pack (*.velloxsetup)";
    static constexpr auto kImportFilter = "Vellox Setup Pack or settings (*.velloxsetup *.json)";
    static constexpr auto kExported = "Setup Pack exported";
    static constexpr auto kExportFailed =
        "Couldn't export the Setup Pack \u2014 check you can write to the chosen folder, then try again.";
    static constexpr auto kStillDownloading = "That file is still downloading from Dropbox. In Files, make sure "
                                              "Dropbox has finished downloading it, then try again.";
    static constexpr auto kSettingsImportFailed = "Couldn't import the settings file \u2014 check it's a Vellox "
                                                  "settings export (a Setup Pack or settings JSON).";
    static constexpr auto kWrongPassphrase =
        "That passphrase didn't unlock the pack \u2014 check it with whoever exported it, then try again.";
    static constexpr auto kPackUnreadable =
        "Couldn't read the Setup Pack \u2014 the file may be damaged or not a Vellox Setup Pack.";
    static constexpr auto kResetFailed =
        "Couldn't reset all settings \u2014 some may still be in place. Try again, or quit and relaunch first.";
    static constexpr auto kOnboardingReset = "Onboarding will run next time you launch the app.";
    static constexpr auto kSettingsReset = "Settings reset. Quit and relaunch to see the first-run flow.";

    static constexpr std::chrono::milliseconds kExportedFor{3000};
    static constexpr std::chrono::milliseconds kImportResultFor{8000};
    static constexpr std::chrono::milliseconds kOnboardingResetFor{3000};

    explicit FirmSetupPaneModel(const Services &services, QObject *parent = nullptr);
    // Waits for an export still sealing or writing.
    ~FirmSetupPaneModel() override;

    bool isImporting() const { return m_isImporting; }
    bool showingExportSuccess() const { return m_showingExportSuccess; }
    const std::optional<QString> &importResult() const { return m_importResult; }
    // The last failure of an export or an import.
    const std::optional<SettingsFriendlyError> &importError() const { return m_importError; }
    const std::optional<SettingsFriendlyError> &resetError() const { return m_resetError; }
    const std::optional<QString> &resetSuccessMessage() const { return m_resetSuccessMessage; }
    bool showQuitAfterReset() const { return m_showQuitAfterReset; }
    // A pack read from disk waits for its passphrase.
    bool hasPendingImport() const { return m_pendingImport.has_value(); }

    // "Export Setup Pack…": asks for a passphrase (passphraseRequested).
    void exportSetupPack();
    // The export sheet's passphrase: asks where to save, then seals and writes the pack there in
    // one step (an earlier file there is replaced whole, or kept as it was when the write fails).
    void submitExportPassphrase(const QString &passphrase);

    // "Import…": asks for a file and reads it; a pack then asks for its passphrase, a settings
    // export is imported at once. A file chosen while one is being read is ignored.
    void importFile();
    // Reads and imports `path` as importFile() does once the file is chosen.
    void importPath(const QString &path);
    // The import sheet's passphrase: opens the pending pack and applies it.
    void submitImportPassphrase(const QString &passphrase);
    // The import sheet closed without a passphrase: the pack is dropped.
    void cancelImportPassphrase();

    // "Reset": the onboarding runs again at the next launch.
    void resetOnboarding();
    // "Reset All Settings": asks first, then resets.
    void requestFactoryReset();
    void confirmFactoryReset();
    // "Quit Vellox Devoz" (quitRequested).
    void quit();

    // The technical detail shown under a pack failure.
    static QString describe(const PackError &error);

signals:
    void stateChanged();
    // The passphrase sheet is to be shown in `mode`.
    void passphraseRequested(PassphraseSheetModel::Mode mode);
    void quitRequested();

private:
    struct PendingImport
    {
        QString path;
        QByteArray data;
    };

    void setImporting(bool importing);
    void setImportError(std::optional<SettingsFriendlyError> error);
    void setImportResult(std::optional<QString> result);
    void showExported();
    void readChosenFile(const QString &path);
    void exportTo(const QString &path, const QString &passphrase);
    void setResetMessage(std::optional<QString> message, bool offerQuit);

    Services m_services;
    bool m_isImporting = false;
    bool m_showingExportSuccess = false;
    std::optional<QString> m_importResult;
    std::optional<SettingsFriendlyError> m_importError;
    std::optional<SettingsFriendlyError> m_resetError;
    std::optional<QString> m_resetSuccessMessage;
    bool m_showQuitAfterReset = false;
    std::optional<PendingImport> m_pendingImport;
    ScheduledCallPtr m_exportedHide;
    ScheduledCallPtr m_importResultHide;
    ScheduledCallPtr m_resetMessageHide;
    // Last: the seal and write of an export finish before anything above goes.
    FutureSynchronizer m_work;
};
