#pragma once

#include "estate/InvoiceScreedLibrary.h"
#include "foundation/concurrency/SerialExecutor.h"

#include <QFuture>
#include <QString>

#include <tl/expected.hpp>

#include <memory>
#include <optional>

// The wording in force and, when the firm's file could not be used, why.
struct ScreedLoadResult
{
    InvoiceScreedLibrary library;
    std::optional<QString> overrideProblem;

    bool operator==(const ScreedLoadResult &) const = default;
};

// Loads the firm's invoice wording, falling back to the built-in copy, and keeps the result until
// invalidate(). Requests run one at a time on the store's own worker; each invoice composer owns
// one store. The destructor waits for the requests queued.
class InvoiceScreedStore final
{
public:
    struct LoadError
    {
        enum class Kind {
            notFound,
            builtInUndecodable
        };
        Kind kind = Kind::notFound;
        QString description;
    };
    using Result = tl::expected<ScreedLoadResult, LoadError>;

    // `builtInPath`: the built-in copy (empty when the resources hold none).
    explicit InvoiceScreedStore(QString builtInPath);
    ~InvoiceScreedStore();
    InvoiceScreedStore(const InvoiceScreedStore &) = delete;
    InvoiceScreedStore &operator=(const InvoiceScreedStore &) = delete;

    // The built-in copy among the shipped resources.
    static QString bundledDefaultPath();
    // <templatesRoot>/_Invoicing/invoice_screeds.json; none without a root.
    static std::optional<QString> overrideURL(const std::optional<QString> &templatesRoot);
    // "The firm invoice wording file (_Invoicing/invoice_screeds.json) couldn't be used — <problem>.
    // Bills will use the built-in wording until it's fixed."
    static QString overrideProblemMessage(const QString &problem);

    // The cached result, or the firm's file when it reads, decodes and validates, else the built-in
    // copy with the reason in overrideProblem.
    QFuture<Result> load(const std::optional<QString> &templatesRoot);
    QFuture<void> invalidate();

private:
    struct State
    {
        QString builtInPath;
        std::optional<ScreedLoadResult> cached; // touched only by the store's worker
    };
    static Result loadOn(State &state, const std::optional<QString> &templatesRoot);

    std::shared_ptr<State> m_state;
    SerialExecutor m_worker;
};
