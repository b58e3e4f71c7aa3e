/*
 * Finds a letter's template by testing paths on disk from the most specific to the most general
 * and returning the first that exists. resolveTemplate settles on one root folder, then joins the
 * type's raw value, the name from safeFolderName and the file name from templateFileName. No
 * result is kept between calls, and the template itself is not opened.
 */
#include "estate/InstitutionTemplateResolver.h"

#include "foundation/logging/Logger.h"

#include <QDir>
#include <QFileInfo>

namespace {

// True for a folder as well as a file, so it serves both the root and the templates.
bool exists(const QString &path)
{
    return QFileInfo::exists(path);
}

} // namespace

QString InstitutionTemplateResolver::templateFileName(NotificationKind kind)
{
    // Without a default label the compiler can warn when a new kind has no case. accountClosure
    // leaves the switch for the return below it.
    switch (kind) {
    case NotificationKind::noticeOfDeath:
        return QStringLiteral("Notice of Death.docx");
    case NotificationKind::grantLetter:
        return QStringLiteral("Grant Letter.docx");
    case NotificationKind::followUp:
        return QStringLiteral("Follow Up.docx");
    case NotificationKind::assetCollection:
        return QStringLiteral("Asset Collection.docx");
    case NotificationKind::accountClosure:
        break;
    }
    return QStringLiteral("Account Closure.docx");
}

QString InstitutionTemplateResolver::safeFolderName(const QString &institutionName)
{
    QString name = institutionName;
    // Two names can share a folder: "A/B" and "A:B" both become "A-B".
    return name.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char(':'), QLatin1Char('-'));
}

std::optional<QString> InstitutionTemplateResolver::resolveTemplate(const MatterInstitution &institution,
                                                                    NotificationKind kind,
                                                                    const std::optional<QString> &templateDirectory)
{
    // An empty path must stop here, because QDir would take it for the current directory.
    if (!templateDirectory || templateDirectory->isEmpty()) {
        Logger::shared().warning(QStringLiteral("No template directory for institution template resolution"));
        return std::nullopt;
    }
    const QDir pack(*templateDirectory);
    QString root = pack.filePath(QStringLiteral("precedents/institution-templates"));
    // The first root found is the only one searched: a template missing under "precedents" is not
    // looked for in the other folder.
    if (!exists(root)) {
        root = pack.filePath(QStringLiteral("institution-templates"));
        if (!exists(root)) {
            Logger::shared().warning(QStringLiteral("No institution-templates folder found in ")
                                     + QFileInfo(*templateDirectory).fileName());
            return std::nullopt;
        }
    }
    const QString fileName = templateFileName(kind);
    const QString type = rawValue(institution.type);
    const QDir rootDir(root);
    // The safe name has no "/" left, so it cannot climb out of the type folder; "." and ".." are
    // never institution folders.
    const QString safeName = safeFolderName(institution.name);
    if (!safeName.isEmpty() && safeName != QLatin1String(".") && safeName != QLatin1String("..")) {
        // For a follow-up to "A/B" this is the type's folder, then "A-B/Follow Up.docx".
        const QString specific = rootDir.filePath(type + QLatin1Char('/') + safeName + QLatin1Char('/') + fileName);
        if (exists(specific)) {
            Logger::shared().debug(QStringLiteral("Resolved institution-specific template: ") + fileName);
            return specific;
        }
    }
    const QString typeDefault = rootDir.filePath(type + QLatin1Char('/') + fileName);
    if (exists(typeDefault)) {
        Logger::shared().debug(QStringLiteral("Resolved type default template: ") + type + QLatin1Char('/') + fileName);
        return typeDefault;
    }
    // The generic file lies directly in the root, beside the type folders.
    const QString generic = rootDir.filePath(fileName);
    if (exists(generic)) {
        Logger::shared().debug(QStringLiteral("Resolved generic fallback template: ") + fileName);
        return generic;
    }
    Logger::shared().warning(QStringLiteral("No institution template found for ") + institution.name
                             + QStringLiteral(" (") + type + QStringLiteral(") kind: ") + rawValue(kind));
    return std::nullopt;
}
