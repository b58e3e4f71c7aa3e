#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>

// Result codes of a secret store. 0 is success. The numbers are internal: messages name the case in
// words, never by its number.
namespace SecretStatus {
constexpr qint32 Success = 0;
constexpr qint32 ItemNotFound = -25300;
constexpr qint32 NotAvailable = -25291; // no secret service, or it cannot be reached
constexpr qint32 Locked = -25292;       // the keyring holding the items is locked
constexpr qint32 AuthFailed = -25293;   // access refused
constexpr qint32 UserCanceled = -128;   // the user dismissed the unlock prompt
constexpr qint32 Unimplemented = -4;
constexpr qint32 InternalComponent = -2070; // any other failure of the store
constexpr qint32 InvalidEncoding = -67671;  // the secret cannot be encoded
} // namespace SecretStatus

struct SecretReadResult
{
    qint32 status = SecretStatus::Success;
    QByteArray data; // only meaningful when status is Success
};

// A per-user store of small secrets, each named by a service and an account. Every operation is
// asynchronous: it returns at once and its future finishes on the calling (main) thread.
// Operations issued on one store run in the order they were issued.
class SecretStore
{
public:
    virtual ~SecretStore() = default;

    virtual QFuture<SecretReadResult> read(const QString &service, const QString &account) = 0;
    // Adds the item, replacing any item of the same service and account.
    virtual QFuture<qint32> write(const QString &service, const QString &account, const QByteArray &data) = 0;
    // Removes the item; ItemNotFound when there was none.
    virtual QFuture<qint32> remove(const QString &service, const QString &account) = 0;
};
