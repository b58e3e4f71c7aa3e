#pragma once

#include "engine/DocumentEngine.h"
#include "engine/TemplateValidationResult.h"

#include <QFuture>
#include <QMap>
#include <QStringList>

#include <functional>
#include <optional>

// Checks template packs before use: each names an existing precedents folder holding precedents,
// each precedent is readable, the document engine accepts the placeholders of every Word and Excel
// precedent (all templates' files in one engine run), and the named matter workbook exists.
// Findings are values with a severity, never failures. Main thread; the engine runs in the
// background and the results are built, and progress reported, back on the calling thread; the
// results arrive even when the validator that started the run is gone by then.
class TemplateValidator final
{
public:
    // Called with a template label, a status text, the number of templates completed and the
    // number of precedent files the engine has validated.
    using ProgressHandler =
        std::function<void(const QString &label, const QString &status, int completed, int validated)>;

    // The engine's messages per precedent path, or why the engine run gave none; the paths refused
    // before the run (outside the templates root, through a symbolic link...) with the reason.
    struct EngineOutcome
    {
        QMap<QString, QStringList> messages;
        std::optional<QString> failure;
        QMap<QString, QString> refused;
    };

    // The bridge is made over these services and locations.
    TemplateValidator(ProcessRunner &runner, ConfigurationService &configuration,
                      DocumentEngine::Dependencies engineDependencies = {});

    // One result per template, in order.
    QFuture<QList<TemplateValidationResult>> validateAllTemplates(const QList<MatterTemplate> &templates,
                                                                  const ProgressHandler &progressHandler = {});
    // One engine run over the files that pass the engine's path check, one by one; a refused file
    // is left out (and named in the outcome) without costing the others their check. No run when
    // nothing is left.
    QFuture<EngineOutcome> batchValidateWithPython(const QStringList &files);
    // The findings of one template over its files and the engine's outcome.
    static TemplateValidationResult validateTemplate(const MatterTemplate &matterTemplate,
                                                     const QStringList &precedentFiles, const EngineOutcome &engine);
    // The precedent files below a folder (docx, xlsx, rtf, doc, pdf; not hidden, not superseded),
    // sorted by path, as the precedent listing finds them; empty when the folder cannot be walked.
    QStringList collectPrecedentFiles(const QString &folder) const;

private:
    ProcessRunner *m_runner;
    ConfigurationService *m_configuration;
    DocumentEngine::Dependencies m_engineDependencies;
};
