#pragma once

#include "foundation/viewmodel/ViewModel.h"
#include "platform/DialogService.h"
#include "system/DiagnosticsBundleService.h"
#include "ui/settings/model/SettingsFriendlyError.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Clock;
class FolderRevealer;
class UpdaterController;

// The Diagnostics pane: how many log files and stored reports this machine keeps, how the updater is
// doing, and two actions: export the diagnostics bundle to a ZIP chosen in a save panel (written off
// the main thread by the bundle service, then shown in the file manager) and open the logs folder.
// The counts are read when refresh() is called and again after every successful export, at no
// other time; the updater's rows follow the updater. A message stays until the next action clears
// it: an export clears both, opening the logs folder only the error. Main thread.
class DiagnosticsPaneModel final : public ViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DiagnosticsPaneModel)

public:
    struct Services
    {
        DiagnosticsBundleService &bundle;
        UpdaterController &updater;
        DialogService &dialogs;
        FolderRevealer &revealer;
        Clock &clock;
    };

    // One line of the Status section.
    struct StatusRow
    {
        QString label;
        QString value;

        bool operator==(const StatusRow &) const = default;
    };

    // Every Status label, in order; statusRows() holds those shown.
    static const QStringList &statusLabels();

    static constexpr auto kExportHeadline = "Couldn't export the diagnostics bundle \u2014 check you can write to the "
                                            "chosen location, then try again.";
    static constexpr auto kLogsHeadline =
        "Couldn't open the logs folder \u2014 it may not exist yet or isn't accessible.";

    explicit DiagnosticsPaneModel(const Services &services, QObject *parent = nullptr);
    ~DiagnosticsPaneModel() override;

    const DiagnosticsInventory &inventory() const { return m_inventory; }
    bool isExporting() const { return m_exporting; }
    const std::optional<QString> &successMessage() const { return m_success; }
    const std::optional<SettingsFriendlyError> &errorMessage() const { return m_error; }

    // The Status section's rows in order; the dated rows only once their date is known.
    QList<StatusRow> statusRows() const;

    // "1 file", "0 files", "3 files".
    static QString fileCountText(int count);
    // A byte count in decimal units ("1.5 kB"); zero is "Zero bytes".
    static QString byteCountText(quint64 bytes);
    // The save panel the export asks for a destination with, proposing today's (UTC) bundle name.
    static FilePanelRequest exportPanel(const QDateTime &now);

    // Counts the logs and reports again.
    void refresh();
    // Asks where to write the bundle, then writes it there.
    void exportDiagnostics();
    // Creates the logs folder when needed and shows it in the file manager.
    void openLogsFolder();

signals:
    // Anything the pane shows changed.
    void changed();
    // A count the pane asked for has arrived.
    void refreshed();

private:
    void setExporting(bool exporting);
    void setMessages(std::optional<QString> success, std::optional<SettingsFriendlyError> error);
    void exportTo(const QString &destination);

    Services m_services;
    DiagnosticsInventory m_inventory;
    bool m_exporting = false;
    std::optional<QString> m_success;
    std::optional<SettingsFriendlyError> m_error;
};
