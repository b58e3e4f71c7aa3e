#pragma once

#include "foundation/concurrency/SerialExecutor.h"
#include "screening/ScreeningDatasets.h"
#include "screening/ScreeningFailure.h"
#include "screening/ScreeningSearchEngine.h"

#include <QFuture>
#include <QString>

#include <memory>

class QJSEngine;

// The search engine of the screening scripts: "fuse.min.js", "search.js", "pep-search.js" and
// "screening-bridge.js", read from the resources' "Screening" folder or, failing that, from the
// resources' top level, evaluated in one script engine that lives on the engine's own thread. The
// scripts get both list files' texts once (`screeningInit`) and then one name per search
// (`screeningSearch`, answering with the JSON text of both lists' results).
class JsScreeningEngine final : public ScreeningSearchEngine
{
public:
    ~JsScreeningEngine() override;
    JsScreeningEngine(const JsScreeningEngine &) = delete;
    JsScreeningEngine &operator=(const JsScreeningEngine &) = delete;

    // Loads the scripts from `resourcesDirectory` and hands them the lists; blocks until they are
    // ready. Call it off the main thread.
    static ScreeningResult<std::shared_ptr<ScreeningSearchEngine>> make(const ScreeningDatasets &datasets,
                                                                        const QString &resourcesDirectory);

    QFuture<ScreeningResult<PartyScreeningResult>> search(const QString &name) override;

private:
    JsScreeningEngine();

    // Touched only on m_thread.
    std::unique_ptr<QJSEngine> m_script;
    SerialExecutor m_thread;
};
