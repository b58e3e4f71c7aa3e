#include "ui/settings/model/DiagnosticsPaneModel.h"

#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/time/Clock.h"
#include "foundation/time/SharedFormatters.h"
#include "matters/FolderRevealer.h"
#include "system/UpdaterController.h"

#include <QLocale>

#include <array>

DiagnosticsPaneModel::DiagnosticsPaneModel(const Services &services, QObject *parent)
    : ViewModel(parent), m_services(services)
{
    connect(&services.updater, &UpdaterController::changed, this, &DiagnosticsPaneModel::changed);
}

DiagnosticsPaneModel::~DiagnosticsPaneModel() = default;

QString DiagnosticsPaneModel::fileCountText(int count)
{
    return count == 1 ? QStringLiteral("1 file") : QString::number(count) + QStringLiteral(" files");
}

QString DiagnosticsPaneModel::byteCountText(quint64 bytes)
{
    if (bytes == 0)
        return QStringLiteral("Zero bytes");
    return QLocale().formattedDataSize(qint64(bytes), 1, QLocale::DataSizeSIFormat);
}

const QStringList &DiagnosticsPaneModel::statusLabels()
{
    static const QStringList labels{
        QStringLiteral("Application logs"),
        QStringLiteral("Log storage"),
        QStringLiteral("System diagnostics"),
        QStringLiteral("Daily metric reports"),
        QStringLiteral("Updater"),
        QStringLiteral("Consecutive update failures"),
        QStringLiteral("Last successful update check"),
        QStringLiteral("Latest system report"),
    };
    return labels;
}

QList<DiagnosticsPaneModel::StatusRow> DiagnosticsPaneModel::statusRows() const
{
    const UpdaterController &updater = m_services.updater;
    const auto retained = [](int count) -> QString { return QString::number(count) + QStringLiteral(" retained"); };
    const auto dated = [](const std::optional<QDateTime> &date) {
        return date ? std::optional(SharedFormatters::mediumDateTime().string(*date)) : std::nullopt;
    };
    const std::array<std::optional<QString>, 8> values{
        fileCountText(m_inventory.logFileCount),
        byteCountText(m_inventory.logBytes),
        retained(m_inventory.reports.diagnosticCount),
        retained(m_inventory.reports.metricCount),
        updater.statusText(),
        QString::number(updater.consecutiveFailureCount()),
        dated(updater.lastSuccessfulCheckDate()),
        dated(m_inventory.reports.mostRecentReportDate),
    };
    QList<StatusRow> rows;
    for (qsizetype at = 0; at < statusLabels().size(); ++at) {
        if (const std::optional<QString> &value = values.at(std::size_t(at)))
            rows.append({statusLabels().at(at), *value});
    }
    return rows;
}

FilePanelRequest DiagnosticsPaneModel::exportPanel(const QDateTime &now)
{
    FilePanelRequest request;
    request.mode = FilePanelRequest::Mode::saveFile;
    request.title = QStringLiteral("Export Diagnostics");
    request.prompt = QStringLiteral("Export");
    request.nameFieldLabel = QStringLiteral("File name:");
    request.suggestedName = DiagnosticsBundleService::proposedFileName(now);
    request.nameFilters = {QStringLiteral("ZIP archives (*.zip)")};
    return request;
}

void DiagnosticsPaneModel::refresh()
{
    continueOnContext(this, m_services.bundle.inventory(), [this](const DiagnosticsInventory &inventory) {
        if (inventory != m_inventory) {
            m_inventory = inventory;
            emit changed();
        }
        emit refreshed();
    });
}

void DiagnosticsPaneModel::exportDiagnostics()
{
    if (m_exporting)
        return;
    m_services.dialogs.choosePath(exportPanel(m_services.clock.now()), this,
                                  [this](const std::optional<QString> &chosen) {
                                      // A second answer while the first export runs starts nothing.
                                      if (chosen && !chosen->isEmpty() && !m_exporting)
                                          exportTo(*chosen);
                                  });
}

void DiagnosticsPaneModel::exportTo(const QString &destination)
{
    setExporting(true);
    setMessages(std::nullopt, std::nullopt);
    continueOnContext(
        this, m_services.bundle.exportBundle(destination),
        [this, destination](const tl::expected<void, DiagnosticsExportError> &exported) {
            if (!exported) {
                setMessages(std::nullopt,
                            SettingsFriendlyError{QString::fromUtf8(kExportHeadline), exported.error().description()});
                setExporting(false);
                return;
            }
            setMessages(QStringLiteral("Diagnostics exported"), std::nullopt);
            m_services.revealer.revealItems({destination});
            continueOnContext(this, m_services.bundle.inventory(), [this](const DiagnosticsInventory &inventory) {
                m_inventory = inventory;
                setExporting(false);
                emit changed();
                emit refreshed();
            });
        });
}

void DiagnosticsPaneModel::openLogsFolder()
{
    setMessages(m_success, std::nullopt);
    const tl::expected<void, UserFacingError> created = m_services.bundle.ensureLogsDirectory();
    if (!created) {
        setMessages(m_success, SettingsFriendlyError{QString::fromUtf8(kLogsHeadline), created.error().text()});
        return;
    }
    m_services.revealer.reveal(m_services.bundle.logsDirectory());
}

void DiagnosticsPaneModel::setExporting(bool exporting)
{
    if (m_exporting == exporting)
        return;
    m_exporting = exporting;
    setBusy(exporting);
    emit changed();
}

void DiagnosticsPaneModel::setMessages(std::optional<QString> success, std::optional<SettingsFriendlyError> error)
{
    if (success == m_success && error == m_error)
        return;
    m_success = std::move(success);
    m_error = std::move(error);
    emit changed();
}
