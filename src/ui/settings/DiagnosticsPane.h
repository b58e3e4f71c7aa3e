#pragma once

#include "ui/settings/model/DiagnosticsPaneModel.h"

#include <QHash>
#include <QWidget>

class BusySpinner;
class QLabel;
class QPushButton;
class SettingsErrorText;
class SymbolText;
struct ScreenContext;

// The Diagnostics pane: the Status rows (log and report counts, the updater's health), the support
// bundle's export and "Open Logs Folder" with the privacy notice and the outcome of the last action,
// and how long logs and reports are kept. The counts are read again each time the pane is shown.
class DiagnosticsPane final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DiagnosticsPane)

public:
    static constexpr auto kExportId = "prefs.diagnostics.export";
    static constexpr auto kOpenLogsId = "prefs.diagnostics.open_logs";

    // Takes ownership of `model`.
    DiagnosticsPane(DiagnosticsPaneModel *model, const ScreenContext &screen, QWidget *parent = nullptr);
    ~DiagnosticsPane() override;

    DiagnosticsPaneModel &model() const { return *m_model; }
    // The value shown beside a Status label; null when that row is not shown.
    QLabel *statusValue(const QString &label) const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct StatusLine
    {
        QWidget *row = nullptr;
        QLabel *value = nullptr;
    };

    void showState();

    DiagnosticsPaneModel *m_model;
    QHash<QString, StatusLine> m_status;
    QPushButton *m_export;
    BusySpinner *m_spinner;
    SymbolText *m_success;
    QWidget *m_error;
    SettingsErrorText *m_errorText;
};
