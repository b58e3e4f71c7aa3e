#pragma once

#include "foundation/concurrency/FutureContinuation.h"
#include "notion/NotionFailure.h"

#include <QFuture>
#include <QObject>

#include <tl/expected.hpp>

#include <type_traits>

// Every Notion operation answers with a future of a value or a NotionFailure.
template <typename T>
using NotionResult = tl::expected<T, NotionFailure>;
template <typename T>
using NotionFuture = QFuture<NotionResult<T>>;

namespace notion {

template <typename T>
NotionFuture<T> ready(NotionResult<T> result)
{
    return QtFuture::makeReadyFuture(std::move(result));
}

template <typename T>
NotionFuture<T> failed(NotionFailure failure)
{
    return QtFuture::makeReadyFuture(NotionResult<T>(tl::unexpected(std::move(failure))));
}

namespace detail {
template <typename>
struct FutureValue;
template <typename U>
struct FutureValue<NotionFuture<U>>
{
    using type = U;
};
template <typename>
struct ResultValue;
template <typename U>
struct ResultValue<NotionResult<U>>
{
    using type = U;
};
} // namespace detail

// Runs `next` (value -> NotionFuture<U>) on `context`'s thread once `future` succeeds; a failure
// passes through without calling it.
template <typename T, typename Fn>
auto then(const NotionFuture<T> &future, QObject *context, Fn next)
{
    using Next = std::invoke_result_t<Fn &, const T &>;
    using U = typename detail::FutureValue<Next>::type;
    return chainOnContext(context, future,
                          [next = std::move(next)](const NotionResult<T> &result) mutable -> NotionFuture<U> {
                              if (!result)
                                  return failed<U>(result.error());
                              return next(*result);
                          });
}

// Maps a successful value with `fn` (value -> NotionResult<U>) on `context`'s thread.
template <typename T, typename Fn>
auto map(const NotionFuture<T> &future, QObject *context, Fn fn)
{
    using Mapped = std::invoke_result_t<Fn &, const T &>;
    using U = typename detail::ResultValue<Mapped>::type;
    return continueOnContext(context, future,
                             [fn = std::move(fn)](const NotionResult<T> &result) mutable -> NotionResult<U> {
                                 if (!result)
                                     return tl::unexpected(result.error());
                                 return fn(*result);
                             });
}

} // namespace notion
