#include "address/NoAddressCompletion.h"

QFuture<AddressCompletionAnswer> NoAddressCompletion::complete(const QString &)
{
    return QtFuture::makeReadyFuture(AddressCompletionAnswer(tl::unexpected(
        AddressCompletionError{AddressCompletionError::kPlaceNotFound, QStringLiteral("No address search service")})));
}

QFuture<AddressResolveAnswer> NoAddressCompletion::resolve(const AddressCompletion &)
{
    return QtFuture::makeReadyFuture(AddressResolveAnswer(QList<ResolvedPlace>()));
}
