/*
 * Lets a test decide when a render ends and with what result. Each render becomes a list entry
 * holding its arguments and a promise, and the caller gets that promise's future. A test ends a
 * render by its position in the list, counted from 0 in call order: succeed builds a one-document
 * success and passes it to finish, which also takes a result of the test's own.
 */
#pragma once

#include "engine/DocumentEngine.h"

#include <QList>
#include <QPromise>

#include <memory>

// A document engine that runs nothing: a scan answers with the fields it is given, and each render
// waits until the test finishes it, recording what it was asked.
class FakeDocumentEngine final : public DocumentEngine
{
public:
    using DocumentEngine::DocumentEngine;

    struct RenderCall
    {
        QJsonObject context;
        QStringList templatePaths;
        QString outputDirectory;
        CancellationToken cancellation;
        // QPromise can only be moved, so the shared pointer keeps the record copyable and the
        // promise alive after renderDocuments returns.
        std::shared_ptr<QPromise<Result<RenderResult>>> promise;
    };

    QList<MissingField> scanAnswer;

    QFuture<Result<ScanResponse>> scanDocuments(const QJsonObject &, const QStringList &,
                                                const CancellationToken &) override
    {
        ScanResponse response;
        response.missingFields = scanAnswer;
        return QtFuture::makeReadyFuture(Result<ScanResponse>(response));
    }

    QFuture<Result<RenderResult>> renderDocuments(const QJsonObject &context, const QStringList &templatePaths,
                                                  const QString &outputDirectory, const std::optional<QString> &,
                                                  const std::function<void()> &,
                                                  const CancellationToken &cancellation) override
    {
        auto promise = std::make_shared<QPromise<Result<RenderResult>>>();
        promise->start();
        renders.append({context, templatePaths, outputDirectory, cancellation, promise});
        return promise->future();
    }

    // Finishes the render call `index` with a document written to `output`.
    void succeed(qsizetype index, const QString &output)
    {
        GeneratedDocument document;
        // Only the first template asked for is reported; without one, value(0) gives an empty
        // path.
        document.templatePath = renders.at(index).templatePaths.value(0);
        document.output = output;
        document.success = true;
        RenderResult result;
        result.success = true;
        result.generated = {document};
        finish(index, result);
    }

    void finish(qsizetype index, const Result<RenderResult> &result)
    {
        // The result goes in before finish, because a finished promise drops later results.
        renders.at(index).promise->addResult(result);
        renders.at(index).promise->finish();
    }

    QList<RenderCall> renders;
};
