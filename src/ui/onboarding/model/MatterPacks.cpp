#include "ui/onboarding/model/MatterPacks.h"

#include <QDir>
#include <QFileInfo>

int countMatterPacks(const QString &templatesFolder)
{
    const QDir folder(templatesFolder);
    if (templatesFolder.isEmpty() || !folder.exists())
        return 0;
    int count = 0;
    for (const QFileInfo &entry : folder.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (QFileInfo::exists(QDir(entry.filePath()).filePath(QStringLiteral("matter.json"))))
            ++count;
    }
    return count;
}

QString matterTypesFoundText(int count)
{
    return QStringLiteral("Found %1 matter type%2").arg(count).arg(count == 1 ? QString() : QStringLiteral("s"));
}
