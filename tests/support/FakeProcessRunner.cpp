#include "FakeProcessRunner.h"

FakeProcessRunner::FakeProcessRunner(Handler handler) : m_handler(std::move(handler))
{
    if (!m_handler)
        m_handler = exitingWith(0);
}

QFuture<ProcessRunResult> FakeProcessRunner::run(const ProcessSpec &request, const CancellationToken &cancellation)
{
    m_requests.append(request);
    if (cancellation.isCancelled())
        return QtFuture::makeReadyFuture(ProcessRunResult(tl::make_unexpected(ProcessRunnerError::cancelled())));
    if (m_holding) {
        auto promise = std::make_shared<QPromise<ProcessRunResult>>();
        promise->start();
        m_held.push_back(Held{request, promise});
        return promise->future();
    }
    return QtFuture::makeReadyFuture(m_handler(request));
}

void FakeProcessRunner::releaseHeld()
{
    std::vector<Held> held = std::exchange(m_held, {});
    for (Held &run : held) {
        run.promise->addResult(m_handler(run.request));
        run.promise->finish();
    }
}

FakeProcessRunner::Handler FakeProcessRunner::exitingWith(int status, const QByteArray &stdoutData,
                                                          const QByteArray &stderrData)
{
    return [=](const ProcessSpec &) { return ProcessRunResult(ProcessResult{stdoutData, stderrData, status}); };
}

FakeProcessRunner::Handler FakeProcessRunner::failingWith(const ProcessRunnerError &error)
{
    return [=](const ProcessSpec &) { return ProcessRunResult(tl::make_unexpected(error)); };
}
