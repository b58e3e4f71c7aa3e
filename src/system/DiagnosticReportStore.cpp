#include "system/DiagnosticReportStore.h"

#include "foundation/files/AtomicFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

UserFacingError fileError(const QString &message, const QString &path)
{
    return UserFacingError{message + QStringLiteral(": ") + QDir::toNativeSeparators(path), {}};
}

std::filesystem::path fsPath(const QString &path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

} // namespace

QString diagnosticReportKindName(DiagnosticReportKind kind)
{
    switch (kind) {
    case DiagnosticReportKind::diagnostic:
        return QStringLiteral("diagnostic");
    case DiagnosticReportKind::metric:
        return QStringLiteral("metric");
    }
    return {};
}

DiagnosticReportStore::DiagnosticReportStore(const QString &applicationFolder)
    : m_root(QDir(applicationFolder).filePath(QStringLiteral("Diagnostics/MetricKit")))
{ }

DiagnosticReportStore::~DiagnosticReportStore() = default;

QString DiagnosticReportStore::fileNameFor(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex())
        + QStringLiteral(".json");
}

QString DiagnosticReportStore::kindFolder(DiagnosticReportKind kind) const
{
    return QDir(m_root).filePath(diagnosticReportKindName(kind));
}

QFuture<tl::expected<bool, UserFacingError>> DiagnosticReportStore::save(const QByteArray &bytes,
                                                                         DiagnosticReportKind kind)
{
    return m_queue.run([this, bytes, kind] { return saveNow(bytes, kind); });
}

QFuture<DiagnosticReportInventory> DiagnosticReportStore::inventory()
{
    return m_queue.run([this] { return inventoryNow(); });
}

QFuture<tl::expected<void, UserFacingError>> DiagnosticReportStore::copyReports(const QString &destination)
{
    return m_queue.run([this, destination] { return copyReportsNow(destination); });
}

QFuture<QList<DiagnosticReportStore::ReportFile>> DiagnosticReportStore::reportFiles(DiagnosticReportKind kind)
{
    return m_queue.run([this, kind] { return reportFilesNow(kind); });
}

tl::expected<bool, UserFacingError> DiagnosticReportStore::saveNow(const QByteArray &bytes,
                                                                   DiagnosticReportKind kind) const
{
    const QString folder = kindFolder(kind);
    if (!QDir().mkpath(folder))
        return tl::unexpected(fileError(QStringLiteral("Couldn't create the reports folder"), folder));
    const QString path = QDir(folder).filePath(fileNameFor(bytes));
    if (QFileInfo::exists(path))
        return false;
    if (auto written = writeFileAtomically(path, bytes); !written)
        return tl::unexpected(written.error());
    if (auto pruned = pruneNow(kind); !pruned)
        return tl::unexpected(pruned.error());
    return true;
}

tl::expected<void, UserFacingError> DiagnosticReportStore::pruneNow(DiagnosticReportKind kind) const
{
    const int limit = kind == DiagnosticReportKind::diagnostic ? kMaxDiagnosticReports : kMaxMetricReports;
    const QList<ReportFile> files = reportFilesNow(kind);
    for (qsizetype i = limit; i < files.size(); ++i) {
        if (!QFile::remove(files.at(i).path))
            return tl::unexpected(fileError(QStringLiteral("Couldn't remove an old report"), files.at(i).path));
    }
    return {};
}

QList<DiagnosticReportStore::ReportFile> DiagnosticReportStore::reportFilesNow(DiagnosticReportKind kind) const
{
    QList<ReportFile> files;
    const QFileInfoList entries = QDir(kindFolder(kind)).entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        // Only regular files named *.json (in lower case) count; links are not followed.
        if (entry.isSymLink() || !entry.isFile() || entry.suffix() != QLatin1String("json")
            || entry.completeBaseName().isEmpty())
            continue;
        const QDateTime modified = entry.lastModified().toUTC();
        files.append(ReportFile{entry.absoluteFilePath(),
                                modified.isValid() ? std::optional<QDateTime>(modified) : std::nullopt,
                                quint64(std::max<qint64>(entry.size(), 0))});
    }
    std::stable_sort(files.begin(), files.end(), [](const ReportFile &a, const ReportFile &b) {
        if (a.date.has_value() != b.date.has_value())
            return a.date.has_value();
        return a.date && *a.date > *b.date;
    });
    return files;
}

DiagnosticReportInventory DiagnosticReportStore::inventoryNow() const
{
    DiagnosticReportInventory inventory;
    for (const DiagnosticReportKind kind : {DiagnosticReportKind::diagnostic, DiagnosticReportKind::metric}) {
        const QList<ReportFile> files = reportFilesNow(kind);
        (kind == DiagnosticReportKind::diagnostic ? inventory.diagnosticCount : inventory.metricCount) =
            int(files.size());
        for (const ReportFile &file : files) {
            inventory.totalBytes += file.size;
            if (file.date && (!inventory.mostRecentReportDate || *inventory.mostRecentReportDate < *file.date))
                inventory.mostRecentReportDate = file.date;
        }
    }
    return inventory;
}

tl::expected<void, UserFacingError> DiagnosticReportStore::copyReportsNow(const QString &destination) const
{
    if (!QDir().mkpath(destination))
        return tl::unexpected(fileError(QStringLiteral("Couldn't create the folder"), destination));
    for (const DiagnosticReportKind kind : {DiagnosticReportKind::diagnostic, DiagnosticReportKind::metric}) {
        const QString source = kindFolder(kind);
        if (!QFileInfo(source).isDir())
            continue;
        const QString target = QDir(destination).filePath(diagnosticReportKindName(kind));
        std::error_code error;
        std::filesystem::remove_all(fsPath(target), error);
        if (error)
            return tl::unexpected(fileError(QString::fromStdString(error.message()), target));
        std::filesystem::copy(fsPath(source), fsPath(target), std::filesystem::copy_options::recursive, error);
        if (error)
            return tl::unexpected(fileError(QString::fromStdString(error.message()), target));
    }
    return {};
}
