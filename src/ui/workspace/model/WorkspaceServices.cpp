#include "ui/workspace/model/WorkspaceServices.h"

#include "foundation/concurrency/WorkerPool.h"
#include "foundation/settings/ConfigurationService.h"
#include "records/MatterMetadata.h"

#include <QDir>
#include <QFileInfo>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <optional>

namespace {

bool isInside(const QString &folder, const std::optional<QString> &root)
{
    if (!root || root->isEmpty())
        return false;
    const QString rootPath = QDir::cleanPath(QFileInfo(*root).absoluteFilePath());
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath()).startsWith(rootPath + QLatin1Char('/'));
}

} // namespace

WorkspaceServices::MetadataWriter WorkspaceServices::backgroundWriter(ConfigurationService &configuration)
{
    return [&configuration](const MatterMetadata &metadata, const QString &folder,
                            const std::optional<QByteArray> &expected) {
        const QString root = writeRoot(configuration, folder);
        return QtConcurrent::run(&workerPool(), [metadata, folder, root, expected]() -> WriteResult {
            return metadata.saveIfUnchanged(folder, root, expected);
        });
    };
}

QString WorkspaceServices::writeRoot(ConfigurationService &configuration, const QString &folder)
{
    if (isInside(folder, configuration.mattersRootPath()))
        return *configuration.mattersRootPath();
    if (isInside(folder, configuration.finalisedMattersRootPath()))
        return *configuration.finalisedMattersRootPath();
    return QFileInfo(QDir::cleanPath(folder)).absolutePath();
}
