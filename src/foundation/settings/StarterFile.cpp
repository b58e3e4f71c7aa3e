#include "foundation/settings/StarterFile.h"

StarterFile StarterFile::make(const QString &sourcePath, const QString &destinationFolder,
                              std::optional<QString> description)
{
    return StarterFile{QUuid::createUuid(), sourcePath, destinationFolder, std::move(description)};
}

const QList<StarterFile> &StarterFile::defaultStarterFiles()
{
    static const QList<StarterFile> defaults{make(QStringLiteral("000 General/Office_Accounting.xlsx"),
                                                  QStringLiteral("Accounts"),
                                                  QStringLiteral("Office accounting spreadsheet"))};
    return defaults;
}

QJsonObject StarterFile::toJson() const
{
    QJsonObject object{{QStringLiteral("id"), id.toString(QUuid::WithoutBraces).toUpper()},
                       {QStringLiteral("sourcePath"), sourcePath},
                       {QStringLiteral("destinationFolder"), destinationFolder}};
    if (description)
        object.insert(QStringLiteral("description"), *description);
    return object;
}

std::optional<StarterFile> StarterFile::fromJson(const QJsonObject &object)
{
    const QJsonValue id = object.value(QStringLiteral("id"));
    const QJsonValue source = object.value(QStringLiteral("sourcePath"));
    const QJsonValue destination = object.value(QStringLiteral("destinationFolder"));
    const QJsonValue description = object.value(QStringLiteral("description"));
    if (!id.isString() || !source.isString() || !destination.isString())
        return std::nullopt;
    const QUuid uuid = QUuid::fromString(id.toString());
    if (uuid.isNull())
        return std::nullopt;
    StarterFile file{uuid, source.toString(), destination.toString(), std::nullopt};
    if (description.isString())
        file.description = description.toString();
    else if (!description.isUndefined() && !description.isNull())
        return std::nullopt;
    return file;
}
