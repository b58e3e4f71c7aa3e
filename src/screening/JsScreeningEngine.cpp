/*
 * Runs JavaScript search code in a QJSEngine confined to one worker thread and turns its JSON
 * answers into typed results. make() has to come first: it evaluates the scripts, passes both list
 * texts to `screeningInit`, and stores the script engine only once all of that has succeeded. Each
 * search() then queues a call to `screeningSearch` and decodes the text it returns through
 * BridgePayload. Script exceptions, unusable return values and decode errors come back as engine
 * failures rather than as C++ exceptions.
 */
#include "screening/JsScreeningEngine.h"

#include "foundation/json/JsonObjectReader.h"
#include "foundation/logging/Logger.h"
#include "screening/ScreeningError.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJSEngine>
#include <QJSValue>
#include <QJSValueList>
#include <QJsonValue>
#include <QStringConverter>
#include <QStringDecoder>

#include <array>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Evaluated in this order into the one global scope.
constexpr std::array kScripts{"fuse.min"_L1, "search"_L1, "pep-search"_L1, "screening-bridge"_L1};

using Failed = tl::unexpected<ScreeningFailure>;

Failed engineFailure(const QString &message)
{
    return Failed(ScreeningFailure::of(ScreeningError::engineError(message)));
}

// The text of a script file: from the "Screening" folder of the resources, else from their top
// level; none when it is in neither or is not UTF-8.
std::optional<QString> scriptText(const QString &resourcesDirectory, QLatin1StringView name)
{
    const QString fileName = name + ".js"_L1;
    const QDir resources(resourcesDirectory);
    // The first path that opens decides. If its text is not UTF-8 the function gives up there,
    // without trying the top-level copy.
    for (const QString &path : {resources.filePath("Screening/"_L1 + fileName), resources.filePath(fileName)}) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // Stateless makes a character cut off at the end of the file an error, instead of a state
        // kept for further input.
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        QString text = decoder(file.readAll());
        if (decoder.hasError())
            return std::nullopt;
        return text;
    }
    return std::nullopt;
}

// The exception `result` holds or the engine has pending, cleared from the engine; none when the
// last evaluation or call went through.
std::optional<QString> takeException(QJSEngine &engine, const QJSValue &result)
{
    if (engine.hasError())
        return engine.catchError().toString();
    // Also treats an Error object that a script merely returns, without throwing it, as a failure.
    if (result.isError())
        return result.toString();
    return std::nullopt;
}

QString quoted(const QString &term)
{
    return u'"' + term + u'"';
}

// The two halves of a search's answer; other keys are ignored.
struct BridgePayload final
{
    SanctionsSearchResult sanctions;
    PEPSearchResult pep;

    static tl::expected<BridgePayload, JsonDecodeError> fromJson(const QJsonValue &value)
    {
        // The reads are not checked one by one; finish() hands back either the payload or the
        // decode error. Both halves are required, so an answer with only one of them fails.
        JsonObjectReader reader(value, {});
        BridgePayload payload;
        payload.sanctions = reader.required("sanctions"_L1, &SanctionsSearchResult::fromJson);
        payload.pep = reader.required("pep"_L1, &PEPSearchResult::fromJson);
        return reader.finish(std::move(payload));
    }
};

} // namespace

JsScreeningEngine::JsScreeningEngine() = default;

JsScreeningEngine::~JsScreeningEngine()
{
    // The script engine goes on the thread it was made and used on.
    QJSEngine *const script = m_script.release();
    // Queued behind the searches already posted, so the raw pointer they hold stays valid until
    // they have run. After a failed make() the pointer is null, and deleting it does nothing.
    m_thread.post([script] { delete script; });
    m_thread.waitForDone();
}

ScreeningResult<std::shared_ptr<ScreeningSearchEngine>> JsScreeningEngine::make(const ScreeningDatasets &datasets,
                                                                                const QString &resourcesDirectory)
{
    std::shared_ptr<JsScreeningEngine> engine(new JsScreeningEngine());
    JsScreeningEngine *const target = engine.get();
    // The task gets its own copy of the lists. `target` can be a plain pointer because this
    // function keeps `engine` alive until the task has finished.
    QFuture<ScreeningResult<void>> ready = engine->m_thread.run([target, datasets, resourcesDirectory] {
        // Held locally until the last step, so an early return destroys the half-prepared script
        // engine on the thread that made it.
        auto script = std::make_unique<QJSEngine>();
        for (const QLatin1StringView name : kScripts) {
            const std::optional<QString> text = scriptText(resourcesDirectory, name);
            if (!text) {
                Logger::shared().error("JScreeningEngine: missing bundled script "_L1 + name + ".js"_L1);
                return ScreeningResult<void>(Failed(ScreeningFailure::of(ScreeningError::engineResourcesMissing())));
            }
            const QString fileName = name + ".js"_L1;
            const QJSValue evaluated = script->evaluate(*text, fileName);
            if (const std::optional<QString> exception = takeException(*script, evaluated))
                return ScreeningResult<void>(engineFailure("evaluating "_L1 + fileName + ": "_L1 + *exception));
        }
        const QJSValue init = script->globalObject().property("screeningInit"_L1);
        // Scripts can evaluate without an error and still not define this function, so it needs a
        // check of its own.
        if (!init.isCallable())
            return ScreeningResult<void>(engineFailure(u"screeningInit is not defined after loading scripts"_s));
        const QJSValue summary = init.call({datasets.sanctionsRawJSON, datasets.pepRawJSON});
        if (const std::optional<QString> exception = takeException(*script, summary))
            return ScreeningResult<void>(engineFailure("screeningInit failed: "_L1 + *exception));
        if (!summary.isString())
            return ScreeningResult<void>(engineFailure(u"screeningInit returned no summary"_s));
        Logger::shared().info(u"JScreeningEngine: initialised — "_s + summary.toString());
        target->m_script = std::move(script);
        return ScreeningResult<void>();
    });
    // Waiting here also means that `m_script` is set before the caller can start a search.
    ready.waitForFinished();
    if (const ScreeningResult<void> result = ready.result(); !result)
        return Failed(result.error());
    return std::shared_ptr<ScreeningSearchEngine>(std::move(engine));
}

QFuture<ScreeningResult<PartyScreeningResult>> JsScreeningEngine::search(const QString &name)
{
    QJSEngine *const script = m_script.get();
    return m_thread.run([script, name]() -> ScreeningResult<PartyScreeningResult> {
        const QJSValue search = script->globalObject().property("screeningSearch"_L1);
        if (!search.isCallable())
            return engineFailure(u"screeningSearch is not defined"_s);
        const QJSValue answer = search.call({name});
        if (const std::optional<QString> exception = takeException(*script, answer))
            return engineFailure("screeningSearch("_L1 + name + "): "_L1 + *exception);
        // Has to come before toString(), which would turn these values into the texts "undefined"
        // and "null".
        if (answer.isUndefined() || answer.isNull())
            return engineFailure("screeningSearch returned no JSON for term "_L1 + quoted(name));
        // and_then runs the decoder only when the text parses, so malformed JSON and a missing
        // half end in the same branch below.
        const auto payload = JsonObjectReader::parse(answer.toString().toUtf8()).and_then(&BridgePayload::fromJson);
        if (!payload) {
            return engineFailure("decoding result for "_L1 + quoted(name) + ": "_L1 + payload.error().description());
        }
        return PartyScreeningResult{name, payload->sanctions, payload->pep};
    });
}
