/*
 * Lets a test decide when and with what a place search or a resolve is answered. complete() and
 * resolve() record their argument and hand back the future of an unfinished promise; answer() and
 * answerResolve() later finish the promise at a given index. Queries and resolves are numbered
 * separately, in the order they were asked.
 */
#pragma once

#include "address/AddressCompletionProvider.h"

#include <QFuture>
#include <QList>
#include <QPromise>
#include <QString>

#include <memory>

// A completion source whose answers the test gives, in any order: each query waits until answered.
class FakeAddressCompletionProvider final : public AddressCompletionProvider
{
public:
    QFuture<AddressCompletionAnswer> complete(const QString &query) override
    {
        // Held by shared pointer because QPromise cannot be copied, and kept because dropping it
        // unfinished would cancel the future.
        auto promise = std::make_shared<QPromise<AddressCompletionAnswer>>();
        promise->start();
        queries.append(query);
        m_pending.append(promise);
        return promise->future();
    }

    QFuture<AddressResolveAnswer> resolve(const AddressCompletion &completion) override
    {
        resolved.append(completion);
        auto promise = std::make_shared<QPromise<AddressResolveAnswer>>();
        promise->start();
        m_resolves.append(promise);
        return promise->future();
    }

    // Answers query number `index` (0 is the first asked).
    void answer(qsizetype index, const AddressCompletionAnswer &answer)
    {
        // The query must already have been asked, and can be answered only once.
        m_pending.at(index)->addResult(answer);
        m_pending.at(index)->finish();
    }
    void answerResolve(qsizetype index, const AddressResolveAnswer &answer)
    {
        m_resolves.at(index)->addResult(answer);
        m_resolves.at(index)->finish();
    }

    static AddressCompletion completion(const QString &title, const QString &subtitle = {}, ResolvedPlace place = {})
    {
        // The place travels behind the handle, so completions with equal texts can still be told
        // apart.
        return {title, subtitle, std::make_shared<const ResolvedPlace>(std::move(place))};
    }

    QStringList queries;
    QList<AddressCompletion> resolved;

private:
    QList<std::shared_ptr<QPromise<AddressCompletionAnswer>>> m_pending;
    QList<std::shared_ptr<QPromise<AddressResolveAnswer>>> m_resolves;
};
