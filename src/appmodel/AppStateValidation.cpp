// The template validation run.
#include "appmodel/AppState.h"

#include "appmodel/AppStateServices.h"
#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/files/PrecedentExclusion.h"
#include "foundation/logging/Logger.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QPromise>
#include <QSet>

#include <memory>
#include <source_location>

namespace {

// Tests each component of a path relative to the search root, so a file inside a dot folder counts
// as hidden too: "a/.old/x.pdf" is hidden, "a/x.pdf" is not. The root's own components aren't seen
// here, so a root that lies under a dot folder hides nothing.
bool isHiddenBelow(const QString &relativePath)
{
    for (const QString &component : relativePath.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (component.startsWith(QLatin1Char('.')))
            return true;
    }
    return false;
}

} // namespace

// Walks the whole tree below the folder and counts what passes three filters: not hidden, a known
// extension, not excluded. An empty, missing or unreadable folder counts as 0. It uses no member
// state, which lets the validation run call it from a worker.
int AppState::countPrecedentFiles(const QString &folder)
{
    static const QSet<QString> kExtensions{QStringLiteral("docx"), QStringLiteral("xlsx"), QStringLiteral("rtf"),
                                           QStringLiteral("doc"), QStringLiteral("pdf")};
    const QDir root(folder);
    // The empty test is needed because QDir takes an empty path as the current directory, which
    // would then be counted.
    if (folder.isEmpty() || !root.exists() || !root.isReadable())
        return 0;
    int count = 0;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (isHiddenBelow(root.relativeFilePath(path)))
            continue;
        // suffix() is the text after the last dot, so "Letter.DOCX" counts and "letter.docx.bak"
        // doesn't.
        if (!kExtensions.contains(QFileInfo(path).suffix().toLower()))
            continue;
        if (PrecedentExclusion::isExcludedWithin(path, folder))
            continue;
        ++count;
    }
    return count;
}

// Chains three asynchronous stages, each started from the continuation of the one before: load the
// templates, count their precedent files, validate. The returned future finishes only in the last
// continuation. If the chain is dropped earlier, destroying the last copy of the promise cancels
// the future.
QFuture<void> AppState::validateTemplates()
{
    // Taken here because current() inside a continuation would name the lambda; the final log line
    // is given this place instead.
    const std::source_location where = std::source_location::current();
    // Shared because QPromise can't be copied, while the nested continuations each hold it after
    // this method has returned.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    const QFuture<void> done = promise->future();

    setIsValidatingTemplates(true);
    setValidationProgress(ValidationProgress{});
    Logger::shared().info(QStringLiteral("Starting template validation..."));

    whenFinished(this, m_services.loadTemplates(), [this, promise, where](const QFuture<void> &) {
        const QList<MatterTemplate> templates = m_services.availableTemplates();
        // The setter takes the whole struct, so each stage copies the current progress and changes
        // its own field; the others keep their values.
        ValidationProgress progress = m_validationProgress;
        progress.totalTemplates = int(templates.size());
        setValidationProgress(progress);

        QStringList folders;
        // A template adds a folder only when it has both paths. "/t/will" with "precedents" gives
        // "/t/will/precedents"; an absolute precedents path is used as it stands. A folder shared
        // by two templates is counted twice.
        for (const MatterTemplate &matterTemplate : templates) {
            if (matterTemplate.templateDirectory && matterTemplate.precedentsPath)
                folders.append(QDir(*matterTemplate.templateDirectory).filePath(*matterTemplate.precedentsPath));
        }
        // The count reads the disk, so it runs on the workers. The lambda captures the folder list
        // by value and not the object.
        const QFuture<int> counted = m_workers.run([folders] {
            int total = 0;
            for (const QString &folder : folders)
                total += countPrecedentFiles(folder);
            return total;
        });

        whenFinished(this, counted, [this, promise, templates, where](const QFuture<int> &sum) {
            ValidationProgress withFiles = m_validationProgress;
            // A cancelled or failed count holds no result, and result() must not be asked for one;
            // the total is then 0.
            withFiles.totalFiles = sum.resultCount() > 0 ? sum.result() : 0;
            setValidationProgress(withFiles);

            QPointer<AppState> guarded(this);
            const auto report = [guarded](const QString &templateLabel, const QString &fileLabel,
                                          int completedTemplates, int completedFiles) {
                // Reports may come from any thread; each reaches the progress on the main thread, as
                // four separate changes.
                if (!guarded)
                    return;
                QMetaObject::invokeMethod(
                    guarded.data(),
                    [guarded, templateLabel, fileLabel, completedTemplates, completedFiles] {
                        if (!guarded)
                            return;
                        // Read on delivery and not when the report was made, so the totals set by
                        // the earlier stages are kept.
                        ValidationProgress next = guarded->m_validationProgress;
                        next.currentTemplate = templateLabel;
                        guarded->setValidationProgress(next);
                        next.currentFile = fileLabel;
                        guarded->setValidationProgress(next);
                        next.completedTemplates = completedTemplates;
                        guarded->setValidationProgress(next);
                        next.completedFiles = completedFiles;
                        guarded->setValidationProgress(next);
                    },
                    Qt::QueuedConnection);
            };

            whenFinished(this, m_services.validateAllTemplates(templates, report),
                         [this, promise, where](const QFuture<QList<TemplateValidationResult>> &checked) {
                             // A run without a result is treated as an empty list: the three
                             // counts stay 0 and no sheet is presented.
                             const QList<TemplateValidationResult> results =
                                 checked.resultCount() > 0 ? checked.result() : QList<TemplateValidationResult>();
                             setValidationResults(results);
                             int valid = 0;
                             int warnings = 0;
                             int errors = 0;
                             for (const TemplateValidationResult &result : results) {
                                 switch (result.status) {
                                 case ValidationStatus::valid:
                                     ++valid;
                                     break;
                                 case ValidationStatus::warning:
                                     ++warnings;
                                     break;
                                 case ValidationStatus::error:
                                     ++errors;
                                     break;
                                 }
                             }
                             Logger::shared().info(
                                 QStringLiteral("Template validation complete: %1 valid, %2 warnings, %3 errors")
                                     .arg(valid)
                                     .arg(warnings)
                                     .arg(errors),
                                 where);
                             // One warning or error is enough to present the sheet. The results
                             // were stored above, so they are in place before it appears.
                             if (warnings > 0 || errors > 0)
                                 m_router.present(AppRouter::Sheet::validationResults());
                             // The flag and the progress are reset before the promise finishes, so
                             // code waiting on the future finds the run already closed.
                             setIsValidatingTemplates(false);
                             setValidationProgress(ValidationProgress{});
                             promise->finish();
                         });
        });
    });
    return done;
}
