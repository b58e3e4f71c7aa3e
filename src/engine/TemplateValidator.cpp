#include "engine/TemplateValidator.h"

#include "foundation/logging/Logger.h"
#include "templates/PrecedentListing.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

namespace {

bool isEngineChecked(const QString &file)
{
    const QString extension = QFileInfo(file).suffix().toLower();
    return extension == QLatin1String("docx") || extension == QLatin1String("xlsx");
}

} // namespace

TemplateValidator::TemplateValidator(ProcessRunner &runner, ConfigurationService &configuration,
                                     DocumentEngine::Dependencies engineDependencies)
    : m_runner(&runner), m_configuration(&configuration), m_engineDependencies(std::move(engineDependencies))
{ }

QStringList TemplateValidator::collectPrecedentFiles(const QString &folder) const
{
    return PrecedentListing::scanPrecedentFiles(folder);
}

QFuture<TemplateValidator::EngineOutcome> TemplateValidator::batchValidateWithPython(const QStringList &files)
{
    if (files.isEmpty())
        return QtFuture::makeReadyFuture(EngineOutcome{});
    // The bridge's answer arrives on this thread; the bridge itself may go as soon as the run is started.
    DocumentEngine engine(*m_runner, *m_configuration, m_engineDependencies);
    // The engine refuses a whole list for one bad path, so each path is checked here first.
    QMap<QString, QString> refused;
    QStringList checked;
    for (const QString &file : files) {
        if (auto valid = engine.checkTemplatePath(file); !valid) {
            const QString reason = PathSecurityValidator::description(valid.error());
            Logger::shared().warning(QStringLiteral("Batch validation skipped ") + file + QStringLiteral(": ")
                                     + reason);
            refused.insert(file, reason);
        } else {
            checked.append(file);
        }
    }
    if (checked.isEmpty())
        return QtFuture::makeReadyFuture(EngineOutcome{{}, std::nullopt, refused});
    return engine.validateDocuments(checked).then(
        [refused](const DocumentEngine::Result<QMap<QString, QStringList>> &result) {
            if (result)
                return EngineOutcome{*result, std::nullopt, refused};
            Logger::shared().error(QStringLiteral("Batch validation failed: ") + result.error().description());
            return EngineOutcome{{}, result.error().description(), refused};
        });
}

TemplateValidationResult TemplateValidator::validateTemplate(const MatterTemplate &matterTemplate,
                                                             const QStringList &precedentFiles,
                                                             const EngineOutcome &engine)
{
    TemplateValidationResult result;
    result.matterTemplate = matterTemplate;

    const std::optional<QString> precedentsFolder = matterTemplate.precedentsURL();
    const QString precedentsPath = matterTemplate.precedentsPath.value_or(QString());
    if (!precedentsFolder) {
        result.issues.append(ValidationIssue::make(
            ValidationSeverity::warning, QStringLiteral("No precedents path specified in template"), std::nullopt,
            QStringLiteral("Add a 'precedentsPath' field to matter.json")));
    } else if (!QFileInfo(*precedentsFolder).isDir()) {
        result.issues.append(ValidationIssue::make(
            ValidationSeverity::error, QStringLiteral("Precedents directory not found"), precedentsPath,
            QStringLiteral("Create a '") + precedentsPath + QStringLiteral("' folder in the template directory")));
    } else if (precedentFiles.isEmpty()) {
        result.issues.append(ValidationIssue::make(
            ValidationSeverity::warning, QStringLiteral("No precedent files found in precedents directory"),
            std::nullopt,
            QStringLiteral(
                "Add .docx, .rtf, or .xlsx template files to the precedents folder (subfolders are supported)")));
    }

    // When the engine run failed, nothing of this template's Word and Excel precedents was checked:
    // say so rather than pass them as valid.
    const auto sentToEngine = [&engine](const QString &file) {
        return isEngineChecked(file) && !engine.refused.contains(file);
    };
    if (engine.failure && std::any_of(precedentFiles.begin(), precedentFiles.end(), sentToEngine)) {
        result.issues.append(ValidationIssue::make(
            ValidationSeverity::warning,
            QStringLiteral("The document engine could not check this template's precedents: ") + *engine.failure,
            std::nullopt, QStringLiteral("Check the logs for details, then validate the templates again")));
    }

    for (const QString &file : precedentFiles) {
        const QFileInfo info(file);
        QList<ValidationIssue> issues;
        if (!info.isReadable()) {
            issues.append(ValidationIssue::make(ValidationSeverity::error, QStringLiteral("File is not readable"),
                                                info.fileName(), QStringLiteral("Check file permissions")));
        }
        if (const auto refused = engine.refused.constFind(file); refused != engine.refused.cend()) {
            issues.append(ValidationIssue::make(
                ValidationSeverity::warning,
                QStringLiteral("The document engine could not check this file: ") + *refused, info.fileName(),
                QStringLiteral("Keep precedents inside the templates folder, not behind a symbolic link")));
        }
        for (const QString &message : engine.messages.value(file)) {
            const ValidationSeverity severity = message.toLower().contains(QLatin1String("syntax"))
                ? ValidationSeverity::error
                : ValidationSeverity::warning;
            issues.append(ValidationIssue::make(severity, message, info.fileName(),
                                                QStringLiteral("Check the template syntax in the document")));
        }
        result.precedentResults.append(PrecedentValidationResult{
            info.fileName(), file, precedentFileTypeFromPathExtension(info.suffix()), statusOf(issues), issues});
        result.issues.append(issues);
    }

    if (matterTemplate.matterWorkbookPath && matterTemplate.templateDirectory) {
        const QString workbook = QDir(*matterTemplate.templateDirectory).filePath(*matterTemplate.matterWorkbookPath);
        if (!QFileInfo::exists(workbook)) {
            result.issues.append(ValidationIssue::make(
                ValidationSeverity::warning,
                QStringLiteral("Matter workbook template not found: ") + *matterTemplate.matterWorkbookPath,
                *matterTemplate.matterWorkbookPath,
                QStringLiteral(
                    "Create the workbook template or remove the 'matterWorkbookPath' field from matter.json")));
        }
    }

    result.status = statusOf(result.issues);
    return result;
}

QFuture<QList<TemplateValidationResult>> TemplateValidator::validateAllTemplates(const QList<MatterTemplate> &templates,
                                                                                 const ProgressHandler &progressHandler)
{
    Logger::shared().info(QStringLiteral("Starting batch validation of %1 templates").arg(templates.size()));
    QList<QStringList> filesPerTemplate;
    QStringList engineFiles;
    for (const MatterTemplate &matterTemplate : templates) {
        QStringList files;
        const std::optional<QString> folder = matterTemplate.precedentsURL();
        if (folder && QFileInfo(*folder).isDir())
            files = collectPrecedentFiles(*folder);
        for (const QString &file : std::as_const(files)) {
            if (isEngineChecked(file))
                engineFiles.append(file);
        }
        filesPerTemplate.append(files);
    }
    Logger::shared().info(QStringLiteral("Found %1 files to validate with Python").arg(engineFiles.size()));
    const auto report = [progressHandler](const QString &label, const QString &status, int completed, int validated) {
        if (progressHandler)
            progressHandler(label, status, completed, validated);
    };
    report(QStringLiteral("All Templates"), QStringLiteral("Starting batch validation..."), 0, 0);

    const int validated = int(engineFiles.size());
    // The engine's outcome arrives on this (the caller's) thread, and the results are built there, where the
    // screens read the progress. The continuation holds values only: the validator may be gone by then.
    return batchValidateWithPython(engineFiles)
        .then([templates, filesPerTemplate, report, validated](const EngineOutcome &engine) {
            report(QStringLiteral("All Templates"), QStringLiteral("Building results..."), 0, validated);
            QList<TemplateValidationResult> results;
            for (qsizetype i = 0; i < templates.size(); ++i) {
                results.append(validateTemplate(templates[i], filesPerTemplate[i], engine));
                report(templates[i].name, QString(), int(i + 1), validated);
            }
            Logger::shared().info(QStringLiteral("Completed validation of %1 templates").arg(results.size()));
            return results;
        });
}
