#include "foundation/files/IntakeFileTypes.h"

#include <QFileInfo>

const QStringList &intakeImageExtensions()
{
    static const QStringList extensions{
        QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("png"),
        QStringLiteral("heic"), QStringLiteral("heif"), QStringLiteral("tiff"),
    };
    return extensions;
}

bool isIntakeFile(const QString &path)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    return extension == QLatin1String("pdf") || intakeImageExtensions().contains(extension);
}
