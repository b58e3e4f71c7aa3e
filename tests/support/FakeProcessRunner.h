#pragma once

#include "foundation/process/ProcessRunner.h"

#include <QList>
#include <QPromise>

#include <functional>
#include <memory>
#include <vector>

// A process runner that starts nothing: it records every request and answers with what the handler
// returns (by default exit status 0 and no output). Its futures are finished when run() returns,
// unless the runner holds them: then they finish on releaseHeld().
class FakeProcessRunner final : public ProcessRunner
{
public:
    using Handler = std::function<ProcessRunResult(const ProcessSpec &request)>;

    explicit FakeProcessRunner(Handler handler = {});

    QFuture<ProcessRunResult> run(const ProcessSpec &request, const CancellationToken &cancellation = {}) override;

    void setHandler(Handler handler) { m_handler = std::move(handler); }
    void setHolding(bool holding) { m_holding = holding; }
    // Answers every held run, in the order they came.
    void releaseHeld();
    qsizetype heldCount() const { return qsizetype(m_held.size()); }
    const QList<ProcessSpec> &requests() const { return m_requests; }
    qsizetype runCount() const { return m_requests.size(); }

    // A handler answering every run with this exit status and output.
    static Handler exitingWith(int status, const QByteArray &stdoutData = {}, const QByteArray &stderrData = {});
    // A handler answering every run with this error.
    static Handler failingWith(const ProcessRunnerError &error);

private:
    struct Held
    {
        ProcessSpec request;
        std::shared_ptr<QPromise<ProcessRunResult>> promise;
    };
    Handler m_handler;
    bool m_holding = false;
    std::vector<Held> m_held;
    QList<ProcessSpec> m_requests;
};
